// The browser build has no HTTP client: the page's own origin serves the content, and nothing the
// game fetches from elsewhere (the maker's other apps) is needed there. Every request ends on its
// first Poll() with a clear reason, so the callers take their usual offline path.
#include <algorithm>
#include <cctype>

#include "engine/platform/Http.h"

namespace engine::http {

struct Get::Curl {};

std::string HostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    const size_t start = scheme + 3;
    std::string host = url.substr(start, url.find_first_of("/?#", start) - start);
    if (const size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    if (!host.empty() && host.front() != '[') host = host.substr(0, host.find(':'));
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return host;
}

std::string UrlProblem(const std::string&) { return "cannot be fetched: the browser build has no HTTP client"; }

Get::Get(std::string url, Limits limits) : url_(std::move(url)), current_(url_), limits_(limits) {}
Get::~Get() = default;

bool Get::Poll() {
    if (!finished_) Finish(UrlProblem(url_));
    return true;
}

void Get::Finish(std::string error) {
    error_ = std::move(error);
    finished_ = true;
}

bool Get::Start(const std::string&) { return false; }
bool Get::FollowOrFinish() { return false; }
std::size_t Get::OnBytes(char*, std::size_t, std::size_t, void*) { return 0; }

}  // namespace engine::http
