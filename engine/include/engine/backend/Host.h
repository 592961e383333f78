#pragma once
// Runs the engine as a program: a desktop window with sound, mouse and touch, or headless on a
// virtual clock, driven by commands (`--control` on standard input, or `--script FILE`).
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/automation/Driver.h"
#include "engine/core/Engine.h"

namespace engine {

class Renderer;

struct HostOptions {
    bool headless = false;
    int width = 1280;
    int height = 720;
    uint32_t seed = 0;  // used when seedGiven; otherwise each run draws one from the system's entropy
    bool seedGiven = false;
    std::string dataDir;
    bool control = false;
    std::string scriptFile;
    bool fullscreen = false;
    bool kiosk = false;      // full screen that stays full screen (F11 and the window manager cannot leave it)
    bool allowQuit = false;  // closing the window quits at once instead of asking for the parental gate
    bool sound = true;       // false: no sound card is opened at all
    bool verbose = false;    // every log line on the terminal, not only warnings and errors
    bool help = false;
    bool version = false;
    std::string startScene;  // a scene file to open instead of the first of the build
    std::string moreAppsUrl;  // where the list of the maker's other apps is fetched; "" keeps the build's
    std::array<int, 4> safeInsets{};  // left, top, right, bottom: a simulated notch or system bars
};

// The desktop window is never made smaller than this.
inline constexpr int kMinWindowWidth = 480;
inline constexpr int kMinWindowHeight = 400;

// Parses the command line; on a bad argument returns nullopt and sets `error`.
std::optional<HostOptions> ParseHostOptions(int argc, const char* const* argv, std::string& error);
const char* HostUsage();

// The pause between desktop frames: the display's refresh when vsync holds each frame to it, 60 per
// second where there is no vsync, and never faster than the app's own frame rate (<= 0: no limit).
double FramePeriod(int targetFrameRate, bool vsync, int displayRefreshRate);

// --nosound: from now on no sound card is opened; sound is mixed on the virtual clock and dropped.
void SetSoundCardAllowed(bool allowed);

class Host : public DriverHost {
public:
    explicit Host(HostOptions options);
    ~Host() override;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Engine& engine() override { return *engine_; }
    Renderer* renderer() { return renderer_.get(); }
    const HostOptions& options() const { return options_; }
    uint32_t seed() const { return seed_; }
    bool fullscreen() const { return fullscreen_; }

    // Window loop, or the driver in headless mode. Returns the process exit status.
    int Run();

    // Headless: steps one frame of 1/60 s.
    void StepFrame() override;
    // Renders the current frame and writes it as PNG.
    bool Screenshot(const std::string& path) override;

    // Takes the window system's pending events (input, close requests, F11, resizes); the desktop
    // loop calls it once a frame. Returns false once the program should end.
    bool PumpEvents();

private:
    int RunDesktop();
    void HandleWindowEvent(int windowEvent);
    void SetFullscreen(bool fullscreen);
    void KeepKiosk();

    HostOptions options_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Renderer> renderer_;
    uint32_t seed_ = 0;
    bool fullscreen_ = false;
    bool screenSaverOff_ = true;  // SDL keeps the screen awake unless told otherwise
    std::chrono::steady_clock::time_point lastKioskRepair_{};
};

}  // namespace engine
