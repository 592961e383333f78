#pragma once
// What the child and the parent did (a game opened, a picture saved), written as one JSON line per
// event to a local file. Nothing leaves the machine. The events of this run are also kept in memory
// so the parent area and tests can read them.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct AnalyticsEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> params;
};

class Analytics {
public:
    // A relative `file` means there was no folder to write in: events are then kept in memory only.
    explicit Analytics(std::filesystem::path file);

    // Appends `{"event":...,"params":{...},"time":"...Z"}` to the file, parameters in the given
    // order. A write failure is logged once until writing works again; the event is kept anyway.
    void LogEvent(std::string name, std::vector<std::pair<std::string, std::string>> params = {});

    const std::vector<AnalyticsEvent>& Events() const { return events_; }

    // A listener sees every event after it is recorded. Returns a token for RemoveListener.
    int AddListener(std::function<void(const AnalyticsEvent&)> listener);
    void RemoveListener(int token);

    const std::filesystem::path& File() const { return file_; }

private:
    // Returns why the line could not be written, or an empty text on success.
    std::string Append(const std::string& line);

    struct Listener {
        int token;
        std::function<void(const AnalyticsEvent&)> fn;
    };

    std::filesystem::path file_;
    std::vector<AnalyticsEvent> events_;
    std::vector<Listener> listeners_;
    int nextToken_ = 1;
    bool writeFailing_ = false;
};

}  // namespace engine
