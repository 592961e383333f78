#include "engine/backend/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/platform/SafeFile.h"
#include "engine/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#define TOBBI_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOBBI_LEAK_CHECKS 1
#endif
#endif
#ifndef TOBBI_LEAK_CHECKS
#define TOBBI_LEAK_CHECKS 0
#endif
#if TOBBI_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {
namespace {

// Mesa's GL driver never frees some of what its set-up and shader compiler allocate, and the
// libraries holding the last pointers are unloaded by SDL before the leak check runs. Sanitizer
// builds therefore pause leak checking while SDL works on a GL renderer; the software renderer
// is checked throughout.
class LeakCheckPause {
public:
    explicit LeakCheckPause(bool pause) : paused_(pause && TOBBI_LEAK_CHECKS) {
#if TOBBI_LEAK_CHECKS
        if (paused_) __lsan_disable();
#endif
    }
    ~LeakCheckPause() {
#if TOBBI_LEAK_CHECKS
        if (paused_) __lsan_enable();
#endif
    }
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;

private:
    bool paused_;
};

}  // namespace

struct RendererCore {
    SDL_Renderer* renderer = nullptr;
    explicit RendererCore(SDL_Renderer* r) : renderer(r) {}
    RendererCore(const RendererCore&) = delete;
    RendererCore& operator=(const RendererCore&) = delete;
    // Destroying the SDL renderer frees every texture it made, so GPU textures outliving it
    // must not free theirs again: they see `owner` expire first.
    ~RendererCore() { SDL_DestroyRenderer(renderer); }
};

struct GpuTexture {
    std::weak_ptr<RendererCore> owner;
    const RendererCore* ownerId = nullptr;  // which renderer, while `owner` is alive
    SDL_Texture* texture = nullptr;         // nullptr: creating it failed, and we said so
    FilterMode filter = FilterMode::Linear;
    bool target = false;

    GpuTexture(const std::shared_ptr<RendererCore>& core, SDL_Texture* t, FilterMode f, bool isTarget)
        : owner(core), ownerId(core.get()), texture(t), filter(f), target(isTarget) {}
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;
    ~GpuTexture() {
        if (texture && !owner.expired()) SDL_DestroyTexture(texture);
    }
};

namespace {

// The vertex buffer goes to SDL as it is, read through strides; these make sure it can be.
static_assert(sizeof(Rgba8) == sizeof(SDL_Color) && alignof(Rgba8) == alignof(SDL_Color));
static_assert(offsetof(Vertex, position) == 0 && offsetof(Vec2, y) == sizeof(float));
static_assert(offsetof(Vec2, x) == 0);

// Bytes R, G, B, A in memory, like Texture's pixels, whatever the machine's byte order.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_RGBA32;

SDL_BlendMode ToSdl(BlendMode mode) {
    switch (mode) {
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply: return SDL_BLENDMODE_MUL;
        default: return SDL_BLENDMODE_BLEND;
    }
}

SDL_ScaleMode ToSdl(FilterMode mode) { return mode == FilterMode::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear; }

SDL_Rect ToSdl(PixelRect r) { return {r.x, r.y, r.w, r.h}; }

#ifndef __EMSCRIPTEN__
// What the current GL context says draws for it ("llvmpipe (LLVM 15.0.6, 256 bits)", a GPU's
// name); empty when GL cannot be asked.
std::string GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString || !SDL_GL_GetCurrentContext()) return {};
    const unsigned char* name = getString(kGlRenderer);
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

bool IsSoftwareRasteriser(const std::string& glRenderer) {
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (glRenderer.find(soft) != std::string::npos) return true;
    return false;
}
#endif

constexpr std::string_view kSoftwareGlWord = "software-gl";

void WriteSoftwareGlNote(const std::filesystem::path& note, const std::string& glRenderer) {
    if (note.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(note.parent_path(), ec);
    const std::string text = std::string(kSoftwareGlWord) + "\n" + glRenderer + "\n";
    const std::string why =
        WriteRegularFile(note, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    if (!why.empty()) log::Info("Renderer: cannot note the software GL in " + note.string() + ": " + why);
}

int FindRenderDriver(const std::string& name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
    }
    return -1;
}

}  // namespace

bool SoftwareGlNoteHolds(const std::filesystem::path& note, std::filesystem::file_time_type now) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(note, ec);
    if (ec || now - written > std::chrono::hours(24 * kSoftwareGlNoteDays) || written - now > std::chrono::hours(1))
        return false;
    const FileRead read = ReadRegularFile(note, 4096);
    return read.ok() && std::string_view(read.bytes).starts_with(std::string(kSoftwareGlWord) + "\n");
}

std::unique_ptr<Renderer> Renderer::Create(const RendererConfig& config) {
    if (config.headless) {
        if (!SDL_GetHint(SDL_HINT_VIDEODRIVER)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // Otherwise the offscreen driver backs a software renderer's window with a hidden GL one.
        if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // We only talk to SDL through its render calls, which is what batching needs; SDL turns it
    // off whenever a driver is chosen by name, as we do.
    if (!SDL_GetHint(SDL_HINT_RENDER_BATCHING)) SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::Error(std::string("Renderer: cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    auto self = std::make_unique<Renderer>(Key{});
    self->videoInitialised_ = true;
    self->headless_ = config.headless;

    int width = config.width, height = config.height;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log::Error("Renderer: window size " + std::to_string(width) + "x" + std::to_string(height) +
                   " makes no sense; using 1280x720");
        width = 1280;
        height = 720;
    }
    Uint32 windowFlags = config.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (config.resizable) windowFlags |= SDL_WINDOW_RESIZABLE;
    // Full screen is the desktop's own mode, and the window is made that size from the start:
    // without a window manager nobody else would resize it, and SDL would draw a display-sized
    // picture into a window-sized one.
    SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
    self->windowed_ = {place.x, place.y, width, height};
    if (config.fullscreen) {
        windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (SDL_Rect bounds; SDL_GetDisplayBounds(0, &bounds) == 0) place = bounds;
    }

    // Tests pin a driver for exact pixels; otherwise headless wants the GL renderer (fast on
    // Mesa's software GL) and the desktop whatever SDL finds best. Software is the last resort.
    std::vector<std::string> drivers;
    const char* pinned = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (pinned && *pinned) {
        drivers.emplace_back(pinned);
    } else if (config.headless) {
        drivers.emplace_back("opengl");
    } else if (!config.softwareGlNote.empty() && SoftwareGlNoteHolds(config.softwareGlNote)) {
        log::Info("Renderer: OpenGL was a software rasteriser at a recent start (" +
                  config.softwareGlNote.string() + "); using SDL's software renderer");
        drivers.emplace_back("software");
    } else {
        drivers.emplace_back("");  // SDL's choice among the accelerated ones
    }
    if (drivers.front() != "software") drivers.emplace_back("software");

    SDL_Renderer* sdlRenderer = nullptr;
    const LeakCheckPause pause(drivers.front() != "software");
    for (const std::string& driver : drivers) {
        const int index = driver.empty() ? -1 : FindRenderDriver(driver);
        if (!driver.empty() && index < 0) {
            log::Warning("Renderer: SDL has no render driver \"" + driver + "\"");
            continue;
        }
        // A fresh window per attempt: a failed GL set-up can leave a window unfit for the next.
        self->window_ = SDL_CreateWindow(config.title.c_str(), place.x, place.y, place.w, place.h, windowFlags);
        if (!self->window_) {
            log::Error(std::string("Renderer: cannot open a window: ") + SDL_GetError());
            return nullptr;
        }
        Uint32 flags = driver == "software" ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
        if (config.vsync && !config.headless) flags |= SDL_RENDERER_PRESENTVSYNC;
        flags |= SDL_RENDERER_TARGETTEXTURE;
        // The software renderer draws into the window's own picture; SDL would otherwise copy that
        // into a GL texture every frame, which on software GL costs more than the drawing.
        if (driver == "software" && !config.headless && !SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdlRenderer = SDL_CreateRenderer(self->window_, index, flags);
#ifndef __EMSCRIPTEN__
        if (sdlRenderer && driver.empty() && !config.headless) {
            // A software rasteriser behind GL redraws every pixel of every frame; SDL's software
            // renderer redraws only what changed, which costs a fraction of that.
            SDL_RendererInfo chosen;
            const std::string gl = SDL_GetRendererInfo(sdlRenderer, &chosen) == 0 &&
                                           std::string(chosen.name).starts_with("opengl")
                                       ? GlRendererName()
                                       : std::string();
            if (IsSoftwareRasteriser(gl)) {
                log::Info("Renderer: OpenGL here is " + gl + ", a software rasteriser; using SDL's software renderer");
                WriteSoftwareGlNote(config.softwareGlNote, gl);
                SDL_DestroyRenderer(sdlRenderer);
                sdlRenderer = nullptr;
                SDL_DestroyWindow(self->window_);
                self->window_ = nullptr;
                continue;
            }
        }
#endif
        if (sdlRenderer && driver.empty() && !config.softwareGlNote.empty()) {
            std::error_code ec;
            std::filesystem::remove(config.softwareGlNote, ec);  // GL here is a real GPU's now
        }
        if (sdlRenderer) break;
        log::Warning("Renderer: render driver \"" + (driver.empty() ? std::string("default") : driver) +
                     "\" failed: " + SDL_GetError());
        SDL_DestroyWindow(self->window_);
        self->window_ = nullptr;
    }
    if (!sdlRenderer) {
        log::Error("Renderer: no render driver works here");
        return nullptr;
    }
    self->core_ = std::make_shared<RendererCore>(sdlRenderer);

    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRenderer, &info) == 0) {
        self->driverName_ = info.name;
        self->maxTextureSide_ = std::min(info.max_texture_width, info.max_texture_height);
    }
    self->pauseLeakChecks_ = self->driverName_ != "software";
    self->keepsFrame_ = config.partialRedraw && self->driverName_ == "software";
    if (self->driverName_ == "software") {
        // Owned by the SDL renderer, which frees it with everything else it made.
        self->whitePixel_ = SDL_CreateTexture(sdlRenderer, kPixelFormat, SDL_TEXTUREACCESS_STATIC, 1, 1);
        const Uint32 white = 0xFFFFFFFF;
        if (self->whitePixel_) SDL_UpdateTexture(self->whitePixel_, nullptr, &white, 4);
    }
    if (!config.headless) SDL_DisableScreenSaver();  // a child watching should not see the screen go dark
    const Vec2 size = self->OutputSize();
    log::Info("Renderer: " + self->driverName_ + (config.headless ? " (headless) " : " ") +
              std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
    return self;
}

Renderer::~Renderer() {
    core_.reset();  // before the window it draws into
    if (window_) SDL_DestroyWindow(window_);
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Renderer* Renderer::Sdl() const { return core_->renderer; }

Vec2 Renderer::OutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(Sdl(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

SDL_Texture* Renderer::Prepare(const Texture& texture, bool asTarget) {
    GpuTexture* gpu = texture.gpu_.get();
    const bool ours = gpu && gpu->ownerId == core_.get() && !gpu->owner.expired();
    if (ours && (gpu->target || !asTarget)) {
        if (!gpu->texture) return nullptr;  // failed before, and said so then
        if (!texture.dirty_.Empty()) {
            texture.EnsurePixels();
            const PixelRect d = texture.dirty_;
            const SDL_Rect rect = ToSdl(d);
            const std::size_t first = (static_cast<std::size_t>(d.y) * texture.width_ + d.x) * 4;
            if (SDL_UpdateTexture(gpu->texture, &rect, texture.pixels_.data() + first, texture.width_ * 4) != 0)
                log::Error("Renderer: cannot upload " + texture.name_ + ": " + SDL_GetError());
            else if (!gpu->target)
                texture.LetPixelsGoAfterUpload();
            texture.dirty_ = {};
        }
        if (gpu->filter != texture.filter_) {
            SDL_SetTextureScaleMode(gpu->texture, ToSdl(texture.filter_));
            gpu->filter = texture.filter_;
        }
        return gpu->texture;
    }

    // New to this renderer (or needed as a target now): make the GPU copy and upload it whole.
    texture.gpu_.reset();
    const int w = texture.width_, h = texture.height_;
    std::string problem;
    SDL_Texture* made = nullptr;
    if (w == 0 || h == 0) {
        problem = "it is empty";
    } else if (maxTextureSide_ > 0 && (w > maxTextureSide_ || h > maxTextureSide_)) {
        problem = "it is larger than this renderer's " + std::to_string(maxTextureSide_) + " pixels";
    } else {
        made = SDL_CreateTexture(Sdl(), kPixelFormat, asTarget ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                                 w, h);
        if (!made) problem = SDL_GetError();
    }
    // A failed texture keeps an empty record so that it is reported once, not every frame.
    texture.gpu_ = std::make_shared<GpuTexture>(core_, made, texture.filter_, asTarget);
    if (!made) {
        log::Error("Renderer: cannot make a GPU texture for \"" + texture.name_ + "\" (" + std::to_string(w) + "x" +
                   std::to_string(h) + "): " + problem);
        return nullptr;
    }
    SDL_SetTextureScaleMode(made, ToSdl(texture.filter_));
    texture.EnsurePixels();
    // What is drawn into a target is read back into its pixels, which then exist nowhere else.
    if (asTarget) texture.KeepPixels();
    if (SDL_UpdateTexture(made, nullptr, texture.pixels_.data(), w * 4) != 0)
        log::Error("Renderer: cannot upload " + texture.name_ + ": " + SDL_GetError());
    else
        texture.LetPixelsGoAfterUpload();
    texture.dirty_ = {};
    return made;
}

void Renderer::Draw(const DrawList& list, Color clearColor, const Texture* target,
                    std::span<const PixelRect> regions, std::size_t backdrop) {
    SDL_Renderer* r = Sdl();
    const auto items = list.Items();
    list.SortedOrder(order_);

    // Uploads first, all together: an upload between draws would make SDL flush its batch.
    resolved_.assign(items.size(), nullptr);
    const Texture* previous = nullptr;
    SDL_Texture* previousSdl = nullptr;
    for (const uint32_t i : order_) {
        const Texture* texture = items[i].texture;
        if (!texture || texture == target) continue;
        if (texture != previous) {
            previous = texture;
            previousSdl = Prepare(*texture);
        }
        resolved_[i] = previousSdl;
    }

    SDL_RenderSetClipRect(r, nullptr);
    const Rgba8 clear = ToRgba8(clearColor);
    SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
    backdrop = std::min(backdrop, order_.size());
    if (regions.empty()) {
        SDL_RenderClear(r);
        DrawItems(list, std::nullopt, 0, backdrop);
        if (!target) {
            backdropItems_ = 0;
            if (backdrop > 0 && KeepBackdrop()) backdropItems_ = backdrop;
        }
        DrawItems(list, std::nullopt, backdrop, order_.size());
        SDL_RenderSetClipRect(r, nullptr);
        return;
    }
    const Vec2 size = OutputSize();
    const PixelRect screen{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    itemBounds_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) itemBounds_[i] = ItemBounds(list, items[i], screen);
    const bool fromBackdrop = backdrop > 0 && backdrop == backdropItems_ && backdrop_;
    if (!fromBackdrop) backdrop = 0;
    for (const PixelRect& region : regions) {
        const PixelRect area = PixelRect::Intersect(region, screen);
        if (area.Empty()) continue;
        const SDL_Rect rect = ToSdl(area);
        SDL_RenderSetClipRect(r, &rect);
        if (fromBackdrop) {
            // The very pixels the last whole frame had there: exact, and one plain copy.
            SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(r, backdrop_, &rect, &rect);
        } else {
            // A clear ignores the clip rectangle; a fill that replaces the pixels does not.
            SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(r, &rect);
        }
        DrawItems(list, area, backdrop, order_.size());
    }
    SDL_RenderSetClipRect(r, nullptr);
}

bool Renderer::KeepBackdrop() {
    SDL_Renderer* r = Sdl();
    const Vec2 size = OutputSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (w <= 0 || h <= 0) return false;
    int tw = 0, th = 0;
    if (backdrop_ && (SDL_QueryTexture(backdrop_, nullptr, nullptr, &tw, &th) != 0 || tw != w || th != h)) {
        SDL_DestroyTexture(backdrop_);
        backdrop_ = nullptr;
    }
    // Read and copied back in the frame's own format, so the copy is the same pixels.
    const Uint32 format = window_ ? SDL_GetWindowPixelFormat(window_) : kPixelFormat;
    const Uint32 kept = format == SDL_PIXELFORMAT_UNKNOWN ? kPixelFormat : format;
    if (!backdrop_) backdrop_ = SDL_CreateTexture(r, kept, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!backdrop_) return false;
    const int pitch = w * SDL_BYTESPERPIXEL(kept);
    backdropPixels_.resize(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h));
    SDL_RenderSetClipRect(r, nullptr);
    return SDL_RenderReadPixels(r, nullptr, kept, backdropPixels_.data(), pitch) == 0 &&
           SDL_UpdateTexture(backdrop_, nullptr, backdropPixels_.data(), pitch) == 0;
}

void Renderer::DrawItems(const DrawList& list, const std::optional<PixelRect>& area, std::size_t from,
                         std::size_t to) {
    SDL_Renderer* r = Sdl();
    const auto items = list.Items();
    const auto vertices = list.Vertices();
    const auto indices = list.Indices();
    if (vertices.empty()) return;
    const float* xy = &vertices[0].position.x;
    const auto* colors = reinterpret_cast<const SDL_Color*>(&vertices[0].color);
    const float* uv = &vertices[0].uv.x;
    constexpr int kStride = sizeof(Vertex);
    const auto reaches = [&](uint32_t item) {
        return !area || !PixelRect::Intersect(itemBounds_[item], *area).Empty();
    };

    // Within a region, each item's own clip is cut down to the region.
    const auto clipOf = [&](const DrawItem& item) -> std::optional<PixelRect> {
        if (!area) return item.clip;
        return item.clip ? PixelRect::Intersect(*item.clip, *area) : *area;
    };
    std::optional<PixelRect> clip = area;
    for (std::size_t i = from; i < to;) {
        if (!reaches(order_[i])) {
            ++i;
            continue;
        }
        const DrawItem& first = items[order_[i]];
        SDL_Texture* texture = resolved_[order_[i]];
        // One draw call for every following item that needs no change of state.
        batch_.clear();
        for (; i < to; ++i) {
            if (!reaches(order_[i])) continue;
            const DrawItem& item = items[order_[i]];
            if (item.texture != first.texture || item.blend != first.blend || item.clip != first.clip) break;
            const auto from = indices.begin() + item.firstIndex;
            batch_.insert(batch_.end(), from, from + item.indexCount);
        }
        const std::optional<PixelRect> itemClip = clipOf(first);
        const bool unusable = first.texture && !texture;  // failed upload, or the target itself
        if (unusable || batch_.empty() || (itemClip && itemClip->Empty())) continue;
        if (itemClip != clip) {
            const SDL_Rect rect = itemClip ? ToSdl(*itemClip) : SDL_Rect{};
            SDL_RenderSetClipRect(r, itemClip ? &rect : nullptr);
            clip = itemClip;
        }
        if (!texture && first.blend != BlendMode::Alpha) texture = whitePixel_;
        if (texture)
            SDL_SetTextureBlendMode(texture, ToSdl(first.blend));
        else
            SDL_SetRenderDrawBlendMode(r, ToSdl(first.blend));
        if (SDL_RenderGeometryRaw(r, texture, xy, kStride, colors, kStride, uv, kStride,
                                  static_cast<int>(vertices.size()), batch_.data(), static_cast<int>(batch_.size()),
                                  sizeof(int)) != 0 &&
            !drawErrorLogged_) {
            drawErrorLogged_ = true;
            log::Error(std::string("Renderer: drawing failed: ") + SDL_GetError());
        }
    }
}

void Renderer::Render(const DrawList& list, Color clearColor) { RenderKeeping(list, clearColor, 0); }

void Renderer::RenderKeeping(const DrawList& list, Color clearColor, std::size_t backdrop) {
    const LeakCheckPause pause(pauseLeakChecks_);
    Draw(list, clearColor, nullptr, {}, keepsFrame_ ? backdrop : 0);
    unpresented_ = true;
    presentWhole_ = true;
}

void Renderer::RenderRegions(const DrawList& list, Color clearColor, std::span<const PixelRect> regions,
                             std::size_t backdrop) {
    if (!keepsFrame_) {
        Render(list, clearColor);
        return;
    }
    if (regions.empty()) return;  // nothing changed: the picture on screen stays
    const LeakCheckPause pause(pauseLeakChecks_);
    Draw(list, clearColor, nullptr, regions, backdrop);
    unpresented_ = true;
    presentRegions_.insert(presentRegions_.end(), regions.begin(), regions.end());
    // Many region frames without a Present between them: show the whole picture then.
    if (presentRegions_.size() > 64) {
        presentRegions_.clear();
        presentWhole_ = true;
    }
}

void Renderer::Present() {
    // A frame that drew nothing new leaves the last picture on screen: presenting would only
    // show a back buffer whose contents are undefined after a swap.
    if (!unpresented_) return;
    unpresented_ = false;
    const LeakCheckPause pause(pauseLeakChecks_);
    const bool whole = presentWhole_ || !window_ || headless_;
    presentWhole_ = false;
    if (whole || presentRegions_.empty()) {
        presentRegions_.clear();
        SDL_RenderPresent(Sdl());
        return;
    }
    // The software renderer's present sends the whole window picture; only the redrawn regions
    // differ from what the window already shows.
    SDL_RenderFlush(Sdl());
    static std::vector<SDL_Rect> rects;  // reused: presenting allocates nothing once settled
    rects.clear();
    for (const PixelRect& region : presentRegions_) rects.push_back(ToSdl(region));
    presentRegions_.clear();
    if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0)
        SDL_RenderPresent(Sdl());
}

std::shared_ptr<Texture> Renderer::ReadPixels() {
    const LeakCheckPause pause(pauseLeakChecks_);
    const Vec2 size = OutputSize();
    auto frame = Texture::Create(static_cast<int>(size.x), static_cast<int>(size.y));
    if (frame->Width() == 0 || frame->Height() == 0) {
        log::Error("Renderer: there is no frame to read");
        return nullptr;
    }
    if (SDL_RenderReadPixels(Sdl(), nullptr, kPixelFormat, frame->pixels_.data(), frame->width_ * 4) != 0) {
        log::Error(std::string("Renderer: cannot read the frame back: ") + SDL_GetError());
        return nullptr;
    }
    frame->SetName("frame");
    return frame;
}

bool Renderer::Screenshot(const std::filesystem::path& path) {
    const auto frame = ReadPixels();
    if (!frame) return false;
    const std::vector<uint8_t> png = frame->EncodePng();
    if (png.empty()) return false;  // EncodePng said why
    // The name comes from a driver command: never a device, FIFO or link, only a plain file.
    if (const std::string why = WriteRegularFile(path, png); !why.empty()) {
        log::Error("Renderer: cannot write the screenshot " + path.string() + ": " + why);
        return false;
    }
    return true;
}

std::shared_ptr<Texture> Renderer::CreateRenderTarget(int width, int height) {
    const LeakCheckPause pause(pauseLeakChecks_);
    auto texture = Texture::Create(width, height);
    texture->SetName("render target");
    if (!Prepare(*texture, true)) return nullptr;  // Prepare said why
    return texture;
}

bool Renderer::RenderToTexture(Texture& target, const DrawList& list, Color clearColor) {
    const LeakCheckPause pause(pauseLeakChecks_);
    SDL_Texture* gpu = Prepare(target, true);
    if (!gpu) return false;
    SDL_Renderer* r = Sdl();
    if (SDL_SetRenderTarget(r, gpu) != 0) {
        log::Error("Renderer: cannot draw into \"" + target.name_ + "\": " + SDL_GetError());
        return false;
    }
    Draw(list, clearColor, &target);
    const bool read = SDL_RenderReadPixels(r, nullptr, kPixelFormat, target.pixels_.data(), target.width_ * 4) == 0;
    if (!read) log::Error("Renderer: cannot read \"" + target.name_ + "\" back: " + SDL_GetError());
    SDL_SetRenderTarget(r, nullptr);
    // Read back, the CPU pixels match the GPU copy; if not, they are still the truth to upload.
    if (read)
        target.dirty_ = {};
    else
        target.MarkAllDirty();
    return read;
}

bool Renderer::CoversDisplay() const {
    if (!window_ || !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) return false;
    // SDL reports a full-screen window at the display's origin whatever the truth; a frame the
    // window manager put back around it, or a smaller size, shows that it is not full screen.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 && (top | left | bottom | right) != 0)
        return false;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &bounds) != 0) return true;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w >= bounds.w && h >= bounds.h;
}

void Renderer::SetFullscreen(bool fullscreen) {
    if (!window_) return;
    bool now = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullscreen && now && !CoversDisplay()) {
        // The window manager took the window out of full screen behind SDL's back: SDL still
        // calls it full screen and would do nothing. Let it forget, then go full screen again.
        SDL_SetWindowFullscreen(window_, 0);
        now = false;
    }
    if (fullscreen && !now) {
        // A window manager that framed the window makes it full screen and puts it back by itself.
        // Without one, remember the window to come back to and cover the display first (see Create).
        int top = 0, left = 0, bottom = 0, right = 0;
        windowed_.framed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                           (top | left | bottom | right) != 0;
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_Rect bounds;
        if (!windowed_.framed &&
            SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &bounds) == 0) {
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        }
    }
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::Error(std::string("Renderer: cannot change full screen: ") + SDL_GetError());
        return;
    }
    if (!fullscreen && now && !windowed_.framed && windowed_.w > 0 && windowed_.h > 0) {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
}

}  // namespace engine
