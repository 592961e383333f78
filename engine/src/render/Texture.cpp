/*
 * Holds RGBA pictures, reads and writes them as PNG, and tracks the rectangle changed since it was
 * last taken. The pixels in memory may be absent: a deferred load starts without them, and
 * LetPixelsGoAfterUpload frees them. Restore then gets them back through the pixel source, which
 * for file textures decodes the file again. Changing the pixels sets keep_, which rules out a
 * later release, because the source would bring back the old picture.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <system_error>

#include <png.h>
#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/platform/SafeFile.h"

namespace engine {

Rgba8 ToRgba8(Color c) {
    // Rounds to the nearest step instead of cutting off: 0.5 becomes 127.5 and then 128. Values
    // outside 0 to 1 are clamped first, so the cast cannot wrap.
    const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Color ToColor(Rgba8 p) { return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f}; }

// 64-bit sums: a caller's rectangle may come from arithmetic near the int limits.
PixelRect PixelRect::Union(PixelRect a, PixelRect b) {
    // An empty rectangle adds nothing, wherever it lies. Otherwise a default one at the origin
    // would stretch the union to 0, 0.
    if (a.Empty()) return b.Empty() ? PixelRect{} : b;
    if (b.Empty()) return a;
    const long long x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const long long x1 = std::max(0LL + a.x + a.w, 0LL + b.x + b.w);
    const long long y1 = std::max(0LL + a.y + a.h, 0LL + b.y + b.h);
    // Two 1x1 rectangles at x -2000000000 and 2000000000 span 4000000001 pixels, more than an int
    // holds, so the width stops at INT_MAX.
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::min<long long>(x1 - x0, INT_MAX)),
            static_cast<int>(std::min<long long>(y1 - y0, INT_MAX))};
}

PixelRect PixelRect::Intersect(PixelRect a, PixelRect b) {
    if (a.Empty() || b.Empty()) return {};
    const long long x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const long long x1 = std::min(0LL + a.x + a.w, 0LL + b.x + b.w);
    const long long y1 = std::min(0LL + a.y + a.h, 0LL + b.y + b.h);
    // Touching edges do not overlap: spans 0 to 10 and 10 to 20 give x0 = x1 = 10 and an empty
    // result.
    if (x1 <= x0 || y1 <= y0) return {};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

namespace {

// Zero is allowed, so an empty texture is valid. Callers test this before they multiply the sides,
// which keeps negative numbers out of the unsigned arithmetic.
bool ValidSize(int width, int height) {
    return width >= 0 && height >= 0 && width <= Texture::kMaxSide && height <= Texture::kMaxSide;
}

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

Texture::Texture(int width, int height, Rgba8 fill) {
    // A constructor cannot return null, so a refused size leaves an empty texture behind.
    if (!ValidSize(width, height)) {
        log::Error("Texture: refusing size " + SizeText(width, height) + "; using 0x0");
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    FillPixels(fill);
    // A new picture is dirty as a whole, unless it has no area.
    dirty_ = width > 0 && height > 0 ? PixelRect{0, 0, width, height} : PixelRect{};
}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::Create(int width, int height, Rgba8 fill) {
    return std::make_shared<Texture>(width, height, fill);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
    // The byte count must match exactly: a 2x3 picture needs 24. Nothing is padded or cut.
    if (!ValidSize(width, height) ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log::Error("Texture: " + std::to_string(rgba.size()) + " bytes do not make an RGBA picture of " +
                   SizeText(width, height));
        return nullptr;
    }
    // Starts at 0x0 so that the constructor does not allocate and fill a buffer which the moved
    // one would replace at once.
    auto texture = std::make_shared<Texture>(0, 0);
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_ = std::move(rgba);
    texture->dirty_ = width > 0 && height > 0 ? PixelRect{0, 0, width, height} : PixelRect{};
    return texture;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& path) {
    const FileRead file = ReadRegularFile(path, kMaxMediaFileBytes);
    if (!file.ok()) {
        log::Error("Texture: " + path.string() + " " + file.error);
        return nullptr;
    }
    auto texture = LoadPngMemory(file.data(), path.string());
    // With a source the pixels can be let go later. LoadPngMemory sets none, so a texture made
    // from bytes alone holds on to its pixels.
    if (texture) texture->SetPixelSource(FileSource(path, texture->Width(), texture->Height()));
    return texture;
}

// The file is where the pixels come back from once the upload has let them go.
Texture::PixelSource Texture::FileSource(const std::filesystem::path& path, int width, int height) {
    // Captures copies, because the function runs long after this call has returned.
    return [path, width, height]() -> std::vector<uint8_t> {
        const auto again = LoadPng(path);
        // Size and file must still agree, as the texture's dimensions are already in use. The
        // empty result makes Restore fall back to a transparent picture.
        if (!again || again->Width() != width || again->Height() != height) return {};
        return std::move(again->pixels_);
    };
}

// Reads the file but decodes just the PNG header, so that the size is known at once and the pixels
// wait until they are needed.
std::shared_ptr<Texture> Texture::LoadPngDeferred(const std::filesystem::path& path) {
    const FileRead file = ReadRegularFile(path, kMaxMediaFileBytes);
    if (!file.ok()) {
        log::Error("Texture: " + path.string() + " " + file.error);
        return nullptr;
    }
    const auto bytes = file.data();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        log::Error("Texture: cannot decode " + path.string() + ": " + (bytes.empty() ? "it is empty" : image.message));
        return nullptr;
    }
    // PNG sizes are unsigned 32-bit and could turn negative in an int. Capped at INT_MAX, they go
    // to ValidSize as large positive numbers.
    const auto width = static_cast<int>(std::min<png_uint_32>(image.width, INT_MAX));
    const auto height = static_cast<int>(std::min<png_uint_32>(image.height, INT_MAX));
    // No finishing read follows here, so the state libpng took for the header has to be freed by
    // hand.
    png_image_free(&image);
    if (!ValidSize(width, height) || width == 0 || height == 0) {
        log::Error("Texture: " + path.string() + " is " + SizeText(width, height) + ", larger than we accept");
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(0, 0);
    texture->width_ = width;
    texture->height_ = height;
    texture->dirty_ = {0, 0, width, height};
    // Starts out as if the pixels had been let go, which sends the first use through Restore.
    // decoded_ stays false so that this first decode is not logged as a repeated one.
    texture->dropped_ = true;
    texture->decoded_ = false;
    texture->SetName(path.string());
    texture->SetPixelSource(FileSource(path, width, height));
    return texture;
}

std::shared_ptr<Texture> Texture::LoadPngMemory(std::span<const uint8_t> bytes, std::string name) {
    if (bytes.empty()) {
        log::Error("Texture: " + name + " is empty");
        return nullptr;
    }
    // libpng, made for files from anywhere: the header first, so that a lying one cannot make us
    // allocate gigabytes, then the pixels as straight RGBA.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        log::Error("Texture: cannot decode " + name + ": " + image.message);
        return nullptr;
    }
    const auto width = static_cast<int>(std::min<png_uint_32>(image.width, INT_MAX));
    const auto height = static_cast<int>(std::min<png_uint_32>(image.height, INT_MAX));
    if (!ValidSize(width, height)) {
        png_image_free(&image);
        log::Error("Texture: " + name + " is " + SizeText(width, height) + ", larger than we accept");
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    // The size depends on the format, so the format has to be set first. A row stride of 0 in the
    // read below means tightly packed rows.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // Frees what the header read took, whether or not it succeeds.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        log::Error("Texture: cannot decode " + name + ": " + image.message);
        return nullptr;
    }
    auto texture = FromPixels(width, height, std::move(pixels));
    if (texture) texture->SetName(std::move(name));
    return texture;
}

std::vector<uint8_t> Texture::EncodePng() const {
    Touch(false);
    std::vector<uint8_t> out;
    if (width_ == 0 || height_ == 0) {
        log::Error("Texture: cannot encode an empty texture " + name_);
        return out;
    }
    // stb hands over the encoded bytes in pieces; the context pointer carries the vector they are
    // added to.
    const auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
    };
    if (!stbi_write_png_to_func(append, &out, width_, height_, 4, pixels_.data(), width_ * 4)) {
        log::Error("Texture: PNG encoding failed for " + name_);
        // Drops any partial output, because SavePng takes an empty result as failure. The reason
        // is logged here, so it adds no message of its own.
        out.clear();
    }
    return out;
}

bool Texture::SavePng(const std::filesystem::path& path) const {
    const std::vector<uint8_t> png = EncodePng();
    if (png.empty()) return false;
    // Written whole beside the old file and renamed over it, and only ever over a regular file.
    if (std::string problem = WriteRegularFile(path, png); !problem.empty()) {
        log::Error("Texture: cannot write " + path.string() + ": " + problem);
        return false;
    }
    return true;
}

Rgba8 Texture::GetPixel(int x, int y) const {
    // Outside the picture the answer is a default colour, given before the pixels are touched.
    if (!InBounds(x, y)) return {};
    Touch(false);
    // Rows lie one after another at 4 bytes a pixel: in a texture 10 wide, x = 3, y = 2 starts at
    // byte (20 + 3) * 4 = 92.
    const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Texture::SetPixel(int x, int y, Rgba8 c) {
    if (!InBounds(x, y)) return false;
    Touch(true);
    uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
    MarkDirty({x, y, 1, 1});
    return true;
}

void Texture::Fill(Rgba8 c) {
    // Every pixel is written: a copy that was let go need not be read back first.
    if (dropped_) {
        pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
        dropped_ = false;
        decoded_ = true;
    }
    FillPixels(c);
    MarkAllDirty();
}

void Texture::FillPixels(Rgba8 c) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
}

// Grows one rectangle over all changes, so two distant pixels also mark what lies between them.
// Parts outside the texture are cut off.
void Texture::MarkDirty(PixelRect rect) {
    // The change exists just in memory; the file would bring back the picture from before it.
    keep_ = true;
    dirty_ = PixelRect::Union(dirty_, PixelRect::Intersect(rect, {0, 0, width_, height_}));
}

void Texture::MarkAllDirty() {
    keep_ = true;
    dirty_ = width_ > 0 && height_ > 0 ? PixelRect{0, 0, width_, height_} : PixelRect{};
}

void Texture::LetPixelsGoAfterUpload() const {
    // Without a source the pixels could not be recovered, so they stay.
    if (keep_ || dropped_ || !source_) return;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(pixels_);
    dropped_ = true;
}

// Brings the pixels back and leaves the texture holding a full-size buffer whether or not that
// works. Without forAccess a successful decode leaves keep_ as it was, so the pixels can be let go
// again.
void Texture::Restore(bool forAccess) const {
    // Saved before the flag is set below: it tells a repeated decode, worth a message, from the
    // first one after a deferred load.
    const bool again = decoded_;
    dropped_ = false;
    decoded_ = true;
    // Read by code: keep the pixels from now on rather than decode them at every read.
    if (forAccess) keep_ = true;
    std::vector<uint8_t> read = source_ ? source_() : std::vector<uint8_t>{};
    const std::size_t size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    if (read.size() == size) {
        pixels_ = std::move(read);
        if (forAccess && again)
            log::Info("Texture: " + name_ + " was read after its upload; decoded it again and keeps it now");
        return;
    }
    // Broken, or the file changed or went away since: say so, and go on with a transparent picture.
    log::Error("Texture: the pixels of " + name_ + " cannot be read from its file; it is transparent now");
    keep_ = true;  // once said: the transparent stand-in is not let go and looked for again
    pixels_.assign(size, 0);
    // Whatever was uploaded earlier no longer matches, so the whole picture counts as changed.
    dirty_ = PixelRect{0, 0, width_, height_};
}

}  // namespace engine
