#pragma once
// Draws a DrawList with SDL's 2D renderer, into a window on the desktop or into SDL's "offscreen"
// video driver for headless runs. Headless prefers SDL's OpenGL renderer (Mesa's software GL
// where there is no GPU) and falls back to SDL's software renderer, so a headless screenshot
// shows what the window would show.
//
// On the desktop, an OpenGL renderer that turns out to be a software rasteriser (Mesa's llvmpipe
// on a machine without a GPU) is swapped for SDL's software renderer: that one draws straight into
// the window's picture, which keeps its pixels between frames, so a frame where a few balloons
// moved redraws and sends only those places instead of rasterising the whole screen again.
//
// GPU copies of textures are made on first draw and refreshed from the dirty rectangle; they are
// released when their Texture dies, or all at once when the Renderer dies (whichever is first).
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/FrameOutput.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

struct RendererConfig {
    bool headless = false;
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;  // desktop only; headless frames never wait
    std::string title = "Tobbi Mini";
    bool resizable = true;
    // On SDL's software renderer, frames that changed little redraw and show only what changed.
    bool partialRedraw = true;
    // Desktop: where to note that OpenGL here is a software rasteriser, so that the next starts go
    // straight to SDL's software renderer without starting GL first (about 60 MB and 100 ms on
    // Mesa's). Empty: GL is asked every time.
    std::filesystem::path softwareGlNote;
};

// Whether `note` (written by a start that found OpenGL to be a software rasteriser) still stands:
// it says so and is younger than kSoftwareGlNoteDays, after which GL is asked again (a driver for
// a real GPU may have come since).
inline constexpr int kSoftwareGlNoteDays = 7;
bool SoftwareGlNoteHolds(const std::filesystem::path& note,
                         std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now());

struct RendererCore;  // owns the SDL renderer; GPU textures watch it to know whether it is alive

class Renderer : public FrameOutput {
    // Lets Create build one through make_unique while nobody else can.
    class Key {
        explicit Key() = default;
        friend class Renderer;
    };

public:
    // nullptr (and an error line) when SDL cannot give us a window and a renderer. Headless sets
    // SDL's video driver to "offscreen" unless the environment chose one. SDL_HINT_RENDER_DRIVER
    // (or SDL_RENDER_DRIVER in the environment) pins the render driver, as pixel tests do.
    static std::unique_ptr<Renderer> Create(const RendererConfig& config);
    explicit Renderer(Key) {}
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // "opengl", "software", ...: what SDL actually gave us.
    const std::string& DriverName() const { return driverName_; }
    bool Headless() const { return headless_; }
    // Pixels of the drawing area; follows window resizes.
    Vec2 OutputSize() const;

    // Clears to `clearColor` and draws the list sorted, uploading changed textures first.
    void Render(const DrawList& list, Color clearColor) override;
    bool KeepsFrame() const override { return keepsFrame_; }
    void RenderKeeping(const DrawList& list, Color clearColor, std::size_t backdrop) override;
    void RenderRegions(const DrawList& list, Color clearColor, std::span<const PixelRect> regions,
                       std::size_t backdrop) override;
    // Shows what Render and RenderRegions drew since the last Present; nothing when they drew
    // nothing. After regions alone, only those are sent to the window.
    void Present();

    // The frame the last Render drew. Call it before Present: a desktop window may drop the frame
    // once presented (the offscreen backend keeps it). nullptr and an error line on failure.
    std::shared_ptr<Texture> ReadPixels() override;
    bool Screenshot(const std::filesystem::path& path);

    // A texture to draw into with RenderToTexture; nullptr and an error line on failure.
    std::shared_ptr<Texture> CreateRenderTarget(int width, int height);
    // Draws the list into `target` (any texture; a plain one becomes a target on first use) and
    // reads the result back into its CPU pixels, which stay the source of truth. Items that
    // draw `target` itself are skipped.
    bool RenderToTexture(Texture& target, const DrawList& list, Color clearColor);

    // For the desktop event loop.
    SDL_Window* Window() const { return window_; }
    // The desktop's display mode over the whole display, or back to the window it was before.
    void SetFullscreen(bool fullscreen);
    // Full screen and over the whole display (a window manager can take a window out of full
    // screen without SDL noticing).
    bool CoversDisplay() const;

private:
    SDL_Renderer* Sdl() const;
    // The GPU texture for `texture`, created or refreshed as needed; nullptr if that failed.
    SDL_Texture* Prepare(const Texture& texture, bool asTarget = false);
    // Every item, or (with `regions`) each region cleared and redrawn from the items reaching it.
    // `backdrop`: whole frames keep a picture after that many items; regions start from it.
    void Draw(const DrawList& list, Color clearColor, const Texture* target, std::span<const PixelRect> regions = {},
              std::size_t backdrop = 0);
    // The items order_[from..] (those meeting `area`, when given), clipped to `area`.
    void DrawItems(const DrawList& list, const std::optional<PixelRect>& area, std::size_t from, std::size_t to);
    // Copies the picture drawn so far into backdrop_; false if it cannot.
    bool KeepBackdrop();

    SDL_Window* window_ = nullptr;
    struct WindowPlace {
        int x = 0, y = 0, w = 0, h = 0;
        bool framed = false;  // by a window manager, which restores it
    };
    WindowPlace windowed_;  // where the window goes when it leaves full screen
    std::shared_ptr<RendererCore> core_;  // the only owner
    std::string driverName_;
    // SDL's software renderer ignores the blend mode of untextured rectangles; it gets its
    // untextured non-alpha draws with this white pixel as the texture instead.
    SDL_Texture* whitePixel_ = nullptr;
    bool headless_ = false;
    bool videoInitialised_ = false;
    int maxTextureSide_ = 0;  // 0: no limit known
    bool drawErrorLogged_ = false;
    bool unpresented_ = false;  // Render drew a frame that Present has not shown yet
    bool keepsFrame_ = false;   // software renderer with partial redraws on
    bool presentWhole_ = false; // since the last Present: a whole frame was drawn
    std::vector<PixelRect> presentRegions_;  // otherwise: the regions drawn
    bool pauseLeakChecks_ = false;  // sanitizer builds: see LeakCheckPause in the backend  // a failing draw call would fail every frame: say it once

    // Reused every frame, so drawing allocates nothing once a scene has settled.
    std::vector<uint32_t> order_;
    std::vector<SDL_Texture*> resolved_;  // per item
    std::vector<int> batch_;
    std::vector<PixelRect> itemBounds_;  // per item, for region redraws
    SDL_Texture* backdrop_ = nullptr;   // the picture after the first backdropItems_ items
    std::size_t backdropItems_ = 0;     // 0: none kept
    std::vector<uint8_t> backdropPixels_;
};

}  // namespace engine
