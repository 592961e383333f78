#include "engine/platform/Analytics.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/SafeFile.h"

namespace engine {
namespace {

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

Analytics::Analytics(std::filesystem::path file) : file_(std::move(file)) {}

void Analytics::LogEvent(std::string name, std::vector<std::pair<std::string, std::string>> params) {
    // Ordered, so the line reads event, params, time with the parameters as given.
    nlohmann::ordered_json line;
    line["event"] = name;
    line["params"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) line["params"][key] = value;
    line["time"] = UtcNow();
    // Bad UTF-8 from a caller becomes U+FFFD rather than an exception.
    const std::string error = Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");

    // One line per run of failures, not one per event.
    if (!error.empty() && !writeFailing_)
        log::Error("Could not write analytics to '" + file_.string() + "': " + error + "; keeping events in memory");
    writeFailing_ = !error.empty();

    events_.push_back({std::move(name), std::move(params)});
    // A listener may log events or add and remove listeners while being called: it gets its own
    // copy of the event, and the loop walks a snapshot, skipping anyone removed meanwhile.
    const AnalyticsEvent event = events_.back();
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) {
        const bool stillThere =
            std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& x) { return x.token == l.token; });
        if (stillThere && l.fn) l.fn(event);
    }
}

std::string Analytics::Append(const std::string& line) {
    // No folder to write in (reported by whoever looked for one): the events stay in memory.
    if (!file_.is_absolute()) return "";
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) return "cannot create its folder (" + ec.message() + ")";
    const std::string error = AppendToRegularFile(file_, line);
    return error.empty() ? "" : "the file " + error;
}

int Analytics::AddListener(std::function<void(const AnalyticsEvent&)> listener) {
    listeners_.push_back({nextToken_, std::move(listener)});
    return nextToken_++;
}

void Analytics::RemoveListener(int token) {
    std::erase_if(listeners_, [token](const Listener& l) { return l.token == token; });
}

}  // namespace engine
