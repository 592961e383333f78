/*
 * Sends each log line to stderr and to the registered listeners, all through Write. One static
 * State holds the listeners, the echo switch and the echo threshold, so a change to them affects
 * the whole process. The threshold filters stderr only: listeners receive lines of every level.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/StaticState.h"

namespace engine::log {
namespace {
struct Listener {
    int token;
    std::function<void(const LogLine&)> fn;
};
struct State {
    std::vector<Listener> listeners;
    int nextToken = 1;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Info;
};
// Built on first use, so code that logs during static initialization finds it ready.
State& state() {
    static State s;
    return s;
}
const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "[warn] ";
        case LogLevel::Error: return "[error] ";
        default: return "";
    }
}
}  // namespace

void Write(LogLevel level, std::string_view text) {
    State& s = state();
    // A string_view need not end in a zero byte, so the length is passed along with the text.
    if (s.echo && level >= s.echoLevel) std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    if (s.listeners.empty()) return;
    LogLine line{level, std::string(text)};
    // A listener may add or remove listeners while being called: walk a copy, and skip the removed.
    const std::vector<Listener> snapshot = s.listeners;
    for (const Listener& l : snapshot) {
        // If listener 1 removes listener 2, then 2 no longer gets this line; a listener added
        // meanwhile is not in the copy and misses it too.
        const bool stillThere = std::any_of(s.listeners.begin(), s.listeners.end(),
                                            [&](const Listener& x) { return x.token == l.token; });
        if (stillThere && l.fn) l.fn(line);
    }
}

void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

int AddListener(std::function<void(const LogLine&)> listener) {
    State& s = state();
    s.listeners.push_back({s.nextToken, std::move(listener)});
    return s.nextToken++;
}

void RemoveListener(int token) {
    auto& ls = state().listeners;
    std::erase_if(ls, [token](const Listener& l) { return l.token == token; });
}

void SetEchoToStderr(bool echo) { state().echo = echo; }
void SetEchoLevel(LogLevel minimum) { state().echoLevel = minimum; }
// Only the terminal's threshold: listeners belong to whoever added them.
TOBBI_STATIC_RESET(LogEchoLevel, [] { SetEchoLevel(LogLevel::Info); });

// nextToken keeps counting, so a token handed out earlier cannot remove a listener added
// afterwards.
void Reset() {
    State& s = state();
    s.listeners.clear();
    s.echo = true;
    s.echoLevel = LogLevel::Info;
}

}  // namespace engine::log
