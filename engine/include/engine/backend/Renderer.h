#pragma once
// Draws a DrawList with SDL's 2D renderer, into a window on the desktop or into SDL's "offscreen"
// video driver for headless runs. Headless prefers SDL's OpenGL renderer (Mesa's software GL
// where there is no GPU) and falls back to SDL's software renderer, so a headless screenshot
// shows what the window would show.
//
// GPU copies of textures are made on first draw and refreshed from the dirty rectangle; they are
// released when their Texture dies, or all at once when the Renderer dies (whichever is first).
#include <filesystem>
#include <memory>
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
};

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
    void Draw(const DrawList& list, Color clearColor, const Texture* target);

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
    bool pauseLeakChecks_ = false;  // sanitizer builds: see LeakCheckPause in the backend  // a failing draw call would fail every frame: say it once

    // Reused every frame, so drawing allocates nothing once a scene has settled.
    std::vector<uint32_t> order_;
    std::vector<SDL_Texture*> resolved_;  // per item
    std::vector<int> batch_;
};

}  // namespace engine
