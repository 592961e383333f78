#include "engine/backend/HostWeb.h"

#include <emscripten.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/automation/Driver.h"
#include "engine/backend/Host.h"
#include "engine/backend/Renderer.h"
#include "engine/core/Log.h"
#include "engine/platform/Services.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

struct BrowserLoop {
    Host* host = nullptr;
    Clock::time_point last;
    std::unique_ptr<Driver> driver;
    std::string reply;
};
BrowserLoop g_loop;

// Lines reach the page as they are written, so that the page (and its tests) can follow the game.
EM_JS(void, PostLogLine, (int level, const char* text), {
    if (Module["onLogLine"]) Module["onLogLine"](level, UTF8ToString(text));
});

// A new tab, never this one: the game keeps running behind it. The link was checked by the engine
// (https, http or mailto) and the parental gate has been passed by the time this is called.
EM_JS(int, OpenInNewTab, (const char* url), {
    const tab = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return tab === null ? 0 : 1;
});

EM_JS(void, ShowQuit, (), {
    if (Module["onQuit"]) Module["onQuit"]();
});

void Frame(void*) {
    Host& host = *g_loop.host;
    if (!host.PumpEvents()) {
        // A tab cannot be closed by its page: the page offers to start again instead.
        emscripten_cancel_main_loop();
        ShowQuit();
        return;
    }
    const auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - g_loop.last).count();
    g_loop.last = now;
    if (dt > 0.25) dt = 0.25;  // a tab in the background gets no frames: do not leap on return
    host.engine().Step(dt);
    if (host.renderer()) host.renderer()->Present();
}

}  // namespace

// For the page's own tests: the driver's questions that only read (what is where, which scene, the
// stored preferences, the log), never its steps, taps or files; the page's real touches play.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tobbi_query(const char* line) {
    static const char* const kReadOnly[] = {"tree", "find", "scene", "prefs", "logs", "events", "sounds", "screen", "world"};
    const std::string text = line ? line : "";
    const std::string word = text.substr(0, text.find(' '));
    bool allowed = false;
    for (const char* w : kReadOnly) allowed = allowed || word == w;
    nlohmann::json reply;
    if (!g_loop.driver) {
        reply = {{"ok", false}, {"error", "the game has not started"}};
    } else if (!allowed) {
        reply = {{"ok", false}, {"error", "only questions that read are answered here: " + word}};
    } else {
        bool quit = false;
        reply = g_loop.driver->Execute(text, quit);
    }
    g_loop.reply = Driver::Dump(reply);
    return g_loop.reply.c_str();
}

int RunInBrowser(Host& host) {
    if (!host.renderer()) return 1;
    log::AddListener([](const LogLine& line) { PostLogLine(static_cast<int>(line.level), line.text.c_str()); });
    Platform().linkOpener = [](const std::string& url) {
        if (OpenInNewTab(url.c_str())) return true;
        log::Error("The browser did not open a tab for " + url);
        return false;
    };
    g_loop.host = &host;
    g_loop.driver = std::make_unique<Driver>(host);
    g_loop.last = Clock::now();
    // The browser paces frames to the display; main's stack (and the host on it) stays alive.
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 1);
    return 0;
}

}  // namespace engine
