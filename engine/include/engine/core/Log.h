#pragma once
// The log sink: every line the engine and the game write goes through here. By default lines go
// to standard error; a test or the automation driver may add a capture. Listeners see every line;
// what reaches the terminal can be limited to warnings and errors (the program's default).
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// A listener sees every line after it is written. Returns a token for RemoveListener.
int AddListener(std::function<void(const LogLine&)> listener);
void RemoveListener(int token);
// Whether lines are also echoed to standard error (on by default).
void SetEchoToStderr(bool echo);
// The least level echoed to standard error (Info by default: every line).
void SetEchoLevel(LogLevel minimum);
// Back to the initial state: no listeners, echo on for every level.
void Reset();
}  // namespace log

}  // namespace engine
