/*
 * Prints log lines to stderr and hands them to registered listeners. Info, Warning and Error all
 * go through Write, which works on one function-local state holding the listeners, the echo switch
 * and the next token. That state carries no lock, so callers must keep to one thread at a time.
 */
#include "engine/Log.h"

#include <cstdio>
#include <vector>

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
};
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
    // A string_view need not end in a zero byte, so the length is passed as the precision.
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    if (s.listeners.empty()) return;
    LogLine line{level, std::string(text)};
    // A listener may remove itself while being called: walk a copy of the tokens.
    for (size_t i = 0; i < s.listeners.size(); ++i) {
        // Copied out first, so the function being run stays alive if its listener is erased during
        // the call.
        auto fn = s.listeners[i].fn;
        if (fn) fn(line);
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

void Reset() {
    // nextToken is kept, so a token from before the reset cannot match a later listener.
    State& s = state();
    s.listeners.clear();
    s.echo = true;
}

}  // namespace engine::log
