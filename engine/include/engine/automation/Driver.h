#pragma once
// The automation driver: one command a line, one JSON reply a line.
//
//   step SECONDS | frames N | tap X Y | down X Y | move X Y | up X Y | tree | find TYPE | find PATH |
//   tap-object PATH | screen X Y [Z] | world X Y | screenshot FILE | logs | events | sounds | scene |
//   prefs | quit
//
// Screen coordinates are pixels with the origin at the top-left, as in a screenshot. A PATH is
// written as `tree` and `find` print it: "A/B", "/A/B", "/A/B#Button" or "/A/B#Text:1" (the
// second Text of A/B), so a script can tap what it read.
//
// No input ends a run: any bytes get a reply that is valid JSON (bytes that are not UTF-8 are
// replaced), numbers that are not finite or out of range are refused, a command line above
// kMaxLineBytes is refused and skipped, and one command advances at most an hour of virtual time.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Analytics.h"
#include "engine/core/Log.h"

namespace engine {

class Component;
class Engine;

// What the driver drives: a program that can step one frame and draw the current one.
class DriverHost {
public:
    virtual ~DriverHost() = default;
    virtual Engine& engine() = 0;
    // One frame of 1/60 s on the virtual clock.
    virtual void StepFrame() = 0;
    // Renders the current frame and writes it as PNG, to a new or regular file only (see SafeFile.h).
    virtual bool Screenshot(const std::string& path) = 0;
};

class Driver {
public:
    static constexpr size_t kMaxLineBytes = 1u << 20;
    static constexpr double kMaxStepSeconds = 3600;
    static constexpr long kMaxFrames = 3600 * 60;
    // Screen pixels and world units beyond this come only from broken scripts.
    static constexpr double kMaxCoordinate = 1e6;

    explicit Driver(DriverHost& host);
    ~Driver();

    // Runs one command line; returns the reply. Sets `quit` on "quit". Strings in the reply may
    // hold the bytes of the command as given: write it with Dump.
    nlohmann::json Execute(const std::string& line, bool& quit);
    // One line of JSON, with bytes that are not UTF-8 replaced.
    static std::string Dump(const nlohmann::json& reply);

    // --control: until "quit" or the end of input. Returns the exit status (0).
    int RunControl(std::istream& in, std::ostream& out);
    // --script: stops with status 1 at the first failed command.
    int RunScript(std::istream& in, std::ostream& out);

    // How a component's authored fields appear in `tree`; set by the template system.
    static inline std::function<nlohmann::json(Component&)> dumpFields;

private:
    nlohmann::json Run(const std::vector<std::string>& words, const std::string& line, bool& quit);
    nlohmann::json Tree();
    nlohmann::json Find(const std::string& typeOrPath);
    nlohmann::json TapObject(const std::string& path);
    nlohmann::json ScreenPoint(const std::vector<std::string>& words);
    nlohmann::json WorldPoint(const std::vector<std::string>& words);
    nlohmann::json Screenshot(const std::string& file);
    void Tap(float x, float y);
    void Touch(int kind, float x, float y);

    DriverHost& host_;
    int logToken_ = 0;
    int eventToken_ = 0;
    std::vector<LogLine> logs_;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace engine
