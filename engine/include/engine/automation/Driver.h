#pragma once
// The automation driver: one command a line, one JSON reply a line.
//
//   step SECONDS | frames N | tap X Y | down X Y | move X Y | up X Y | tree | find TYPE |
//   tap-object PATH | screenshot FILE | logs | events | sounds | scene | prefs | quit
//
// Screen coordinates are pixels with the origin at the top-left, as in a screenshot.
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
    // Renders the current frame and writes it as PNG.
    virtual bool Screenshot(const std::string& path) = 0;
};

class Driver {
public:
    explicit Driver(DriverHost& host);
    ~Driver();

    // Runs one command line; returns the reply. Sets `quit` on "quit".
    nlohmann::json Execute(const std::string& line, bool& quit);

    // --control: until "quit" or the end of input. Returns the exit status (0).
    int RunControl(std::istream& in, std::ostream& out);
    // --script: stops with status 1 at the first failed command.
    int RunScript(std::istream& in, std::ostream& out);

    // How a component's authored fields appear in `tree`; set by the template system.
    static inline std::function<nlohmann::json(Component&)> dumpFields;

private:
    nlohmann::json Tree();
    nlohmann::json Find(const std::string& type);
    void Tap(float x, float y);
    void Touch(int kind, float x, float y);

    DriverHost& host_;
    int logToken_ = 0;
    int eventToken_ = 0;
    std::vector<LogLine> logs_;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace engine
