#include "engine/backend/Host.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/platform/DataFolder.h"
#include "engine/automation/Driver.h"
#include "engine/input/Input.h"
#include "engine/core/Log.h"
#include "engine/input/PointerEvents.h"
#include "engine/backend/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/core/Screen.h"
#include "engine/platform/Services.h"
#include "engine/content/FieldJson.h"
#include "engine/content/Template.h"

namespace engine {

const char* HostUsage() {
    return "usage: tobbi-mini [--fullscreen] [--seed N] [--data-dir DIR] [--scene FILE]\n"
           "       tobbi-mini --headless [--size WxH] [--seed N] [--data-dir DIR] (--control | --script FILE)\n";
}

std::optional<HostOptions> ParseHostOptions(int argc, const char* const* argv, std::string& error) {
    HostOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--control") {
            o.control = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--size") {
            const char* v = next("WxH");
            if (!v) return std::nullopt;
            int w = 0, h = 0;
            char x = 0;
            if (std::sscanf(v, "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 16 || h < 16 || w > 8192 ||
                h > 8192) {
                error = std::string("bad --size: ") + v + " (expected WxH, e.g. 1280x720)";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--seed") {
            const char* v = next("a number");
            if (!v) return std::nullopt;
            char* end = nullptr;
            const unsigned long s = std::strtoul(v, &end, 10);
            if (!end || *end || s > 0xFFFFFFFFul) {
                error = std::string("bad --seed: ") + v;
                return std::nullopt;
            }
            o.seed = static_cast<uint32_t>(s);
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            const char* v = next("a folder");
            if (!v) return std::nullopt;
            if (const auto bad = datafolder::CheckOverride(v)) {
                error = "bad --data-dir: " + *bad;
                return std::nullopt;
            }
            o.dataDir = v;
        } else if (a == "--scene") {
            const char* v = next("a scene file");
            if (!v) return std::nullopt;
            o.startScene = v;
        } else if (a == "--script") {
            const char* v = next("a file");
            if (!v) return std::nullopt;
            o.scriptFile = v;
        } else {
            error = "unknown argument: " + a;
            return std::nullopt;
        }
    }
    if ((o.control || !o.scriptFile.empty()) && !o.headless) {
        error = "--control and --script need --headless";
        return std::nullopt;
    }
    if (o.control && !o.scriptFile.empty()) {
        error = "choose one of --control and --script";
        return std::nullopt;
    }
    return o;
}

Host::Host(HostOptions options) : options_(std::move(options)) {
    if (!options_.dataDir.empty()) datafolder::SetOverride(options_.dataDir);
    uint32_t seed = options_.seed;
    if (!options_.seedGiven)
        seed = options_.headless ? 12345u : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Screen::SetSize(options_.width, options_.height);
    engine_ = std::make_unique<Engine>(EngineConfig{.seed = seed, .headless = options_.headless});

    RendererConfig rc;
    rc.headless = options_.headless;
    rc.width = options_.width;
    rc.height = options_.height;
    rc.fullscreen = options_.fullscreen;
    renderer_ = Renderer::Create(rc);
    fullscreen_ = options_.fullscreen;
    if (renderer_) {
        const Vec2 size = renderer_->OutputSize();
        Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    } else {
        log::Error("No renderer: the game runs without pictures");
    }
    // `tree` shows each component's authored fields as a template would hold them.
    Driver::dumpFields = [](Component& c) { return WriteFields([&c](FieldVisitor& v) { c.Fields(v); }); };
    // Frame order: input, then pointer events, then the rest.
    Input();
    Events();
    engine_->Module<ColliderRaycaster>();
    engine_->Module<AudioSystem>();
    SceneRenderer& sr = engine_->Module<SceneRenderer>();
    sr.SetRenderer(renderer_.get());
    // Headless runs draw only when a screenshot asks for a frame.
    sr.drawEveryFrame = !options_.headless;
    if (!options_.headless) {
        SDL_DisableScreenSaver();  // a child's game must not go dark mid-play
        Screen::sleepNever = true;
    }
}

Host::~Host() {
    engine_.reset();
    renderer_.reset();
}

void Host::StepFrame() { engine_->Step(1.0 / 60.0); }

bool Host::Screenshot(const std::string& path) {
    if (!renderer_) return false;
    SceneRenderer& sr = engine_->Module<SceneRenderer>();
    if (!sr.DrawNow()) return false;
    return renderer_->Screenshot(path);
}

int Host::Run() {
    if (!options_.headless) return RunDesktop();
    Driver driver(*this);
    if (options_.control) return driver.RunControl(std::cin, std::cout);
    if (!options_.scriptFile.empty()) {
        std::ifstream in(options_.scriptFile);
        if (!in) {
            log::Error("Cannot read the script " + options_.scriptFile);
            return 1;
        }
        return driver.RunScript(in, std::cout);
    }
    // Headless without commands: a few seconds of the app, then out (a smoke run).
    for (int i = 0; i < 300; ++i) StepFrame();
    return 0;
}

void Host::HandleEvents(bool& quit) {
    InputSystem& input = Input();
    SDL_Event ev;
    const Vec2 out = renderer_ ? renderer_->OutputSize() : Vec2{static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    int winW = 1, winH = 1;
    if (renderer_ && renderer_->Window()) SDL_GetWindowSize(renderer_->Window(), &winW, &winH);
    // Window coordinates may differ from drawing pixels on high-density screens.
    const float sx = out.x / static_cast<float>(std::max(winW, 1));
    const float sy = out.y / static_cast<float>(std::max(winH, 1));
    auto toScreen = [&](float x, float y) { return Vec2{x * sx, out.y - y * sy}; };
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer_) {
                    const Vec2 size = renderer_->OutputSize();
                    Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    engine_->Module<AudioSystem>().PauseAll(true);
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    engine_->Module<AudioSystem>().PauseAll(false);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    input.Push({RawTouchKind::Down, 0, toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))});
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    input.Push({RawTouchKind::Up, 0, toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))});
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID)
                    input.Push({RawTouchKind::Move, 0, toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y))});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Fingers get ids of their own, after the mouse's 0.
                const int id = 1 + static_cast<int>(ev.tfinger.fingerId & 0xFFFF);
                const Vec2 p{ev.tfinger.x * out.x, out.y - ev.tfinger.y * out.y};
                const RawTouchKind k = ev.type == SDL_FINGERDOWN ? RawTouchKind::Down
                                       : ev.type == SDL_FINGERUP ? RawTouchKind::Up
                                                                 : RawTouchKind::Move;
                input.Push({k, id, p});
                break;
            }
            case SDL_KEYDOWN:
                if (ev.key.keysym.sym == SDLK_F11 && renderer_) {
                    fullscreen_ = !fullscreen_;
                    renderer_->SetFullscreen(fullscreen_);
                } else if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) {
                    input.backKeyDown = true;
                }
                break;
            case SDL_KEYUP:
                if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) input.backKeyDown = false;
                break;
            default: break;
        }
    }
}

int Host::RunDesktop() {
    if (!renderer_) return 1;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool quit = false;
    while (!quit) {
        HandleEvents(quit);
        if (quit) break;
        const auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (dt > 0.25) dt = 0.25;  // after a stall, do not leap
        engine_->Step(dt);
        renderer_->Present();
        // The frame cap: vsync usually sets the pace; this keeps a window without vsync polite.
        const int target = Screen::targetFrameRate > 0 ? std::min(Screen::targetFrameRate, 240) : 240;
        const auto frameEnd = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
        if (Clock::now() < frameEnd) std::this_thread::sleep_until(frameEnd);
    }
    return 0;
}

}  // namespace engine
