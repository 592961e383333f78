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

#include "engine/Analytics.h"
#include "engine/Log.h"

namespace engine {

class Host;
class Component;

class Driver {
public:
    explicit Driver(Host& host);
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

    Host& host_;
    int logToken_ = 0;
    int eventToken_ = 0;
    std::vector<LogLine> logs_;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace engine
