#include "engine/platform/Services.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>
#include <thread>

#include "engine/platform/DataFolder.h"
#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {
bool SpawnOpener(const std::string& url) {
    // The link is one argument of the opener; nothing passes through a shell. The opener gets
    // neither our standard input nor output (under automation those carry the driver's commands).
    std::string program = "xdg-open";
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        log::Error("Could not start the link opener (xdg-open) for " + url);
        return false;
    }
    // The opener may take its time (or start the browser in its place); the game never waits for
    // it. A thread of its own reaps it, so no zombie stays behind.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        log::Error("Could not start a thread to reap the link opener; it stays a zombie until the game ends");
    }
    return true;
}

// Headless runs (automation, tests) never leave the app: the link is only written to the log.
bool LogOpener(const std::string& url) {
    log::Info("Open link: " + url);
    return true;
}
}  // namespace

Services::Services(Engine& engine) : linkOpener(engine.config().headless ? LogOpener : SpawnOpener) {}
Services::~Services() = default;

Services& Platform() { return Engine::Current().Module<Services>(); }

Prefs& Services::prefs() {
    if (!prefs_) prefs_ = std::make_unique<Prefs>(datafolder::ConfigDir() / "prefs.json");
    return *prefs_;
}

Analytics& Services::analytics() {
    if (!analytics_) analytics_ = std::make_unique<Analytics>(datafolder::DataDir() / "analytics.jsonl");
    return *analytics_;
}

bool Services::IsAllowedLink(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "https" && scheme != "http" && scheme != "mailto") return false;
    // No control characters: a link is one clean argument.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool Services::OpenLink(const std::string& url) {
    if (!IsAllowedLink(url)) {
        log::Error("Refused to open a link that is not https, http or mailto: " + url);
        return false;
    }
    return linkOpener ? linkOpener(url) : false;
}

}  // namespace engine
