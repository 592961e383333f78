#pragma once
// Runs the engine as a program: a desktop window with sound, mouse and touch, or headless on a
// virtual clock, driven by commands (`--control` on standard input, or `--script FILE`).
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
    uint32_t seed = 0;  // 0: from the clock (desktop) or 12345 (headless)
    bool seedGiven = false;
    std::string dataDir;
    bool control = false;
    std::string scriptFile;
    bool fullscreen = false;
    bool help = false;
    std::string startScene;  // a scene file to open instead of the first of the build
};

// Parses the command line; on a bad argument returns nullopt and sets `error`.
std::optional<HostOptions> ParseHostOptions(int argc, const char* const* argv, std::string& error);
const char* HostUsage();

class Host : public DriverHost {
public:
    explicit Host(HostOptions options);
    ~Host() override;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Engine& engine() override { return *engine_; }
    Renderer* renderer() { return renderer_.get(); }
    const HostOptions& options() const { return options_; }

    // Window loop, or the driver in headless mode. Returns the process exit status.
    int Run();

    // Headless: steps one frame of 1/60 s.
    void StepFrame() override;
    // Renders the current frame and writes it as PNG.
    bool Screenshot(const std::string& path) override;

private:
    int RunDesktop();
    void HandleEvents(bool& quit);

    HostOptions options_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Renderer> renderer_;
    bool fullscreen_ = false;
};

}  // namespace engine
