#pragma once
// A small HTTP GET that never blocks a frame: start it, then Poll() it once a frame until it has
// ended. Everything fetched comes from outside, so every request has limits: https only (plain http
// only to this machine, for tests), certificates checked, a size cap, connect and total time-outs,
// and a few redirects, each only to the same host and an allowed scheme.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace engine::http {

struct Limits {
    std::size_t maxBytes = std::size_t{1} << 20;
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{30000};  // from the start, redirects included
    int maxRedirects = 3;
};

// Why `url` may not be fetched ("" when it may): it must be an absolute https URL, or http to a
// loopback host (127.x.x.x, localhost, [::1]).
std::string UrlProblem(const std::string& url);
// The host part of an absolute URL, lower case; "" when it has none.
std::string HostOf(const std::string& url);

class Get {
public:
    // Starts at once; a URL that may not be fetched ends the request on its first Poll().
    explicit Get(std::string url, Limits limits = {});
    ~Get();
    Get(const Get&) = delete;
    Get& operator=(const Get&) = delete;

    // Moves the transfer on without waiting. True once it has ended, well or not.
    bool Poll();
    bool finished() const { return finished_; }
    // Ended with a complete 200 answer within the limits.
    bool ok() const { return finished_ && error_.empty(); }
    const std::string& body() const { return body_; }
    // What went wrong, as a sentence fragment: "answered 404", "is larger than 1048576 bytes".
    const std::string& error() const { return error_; }
    const std::string& url() const { return url_; }

private:
    struct Curl;
    bool Start(const std::string& url);
    void Finish(std::string error);
    // After an answer: follows a redirect (true) or ends the request.
    bool FollowOrFinish();
    static std::size_t OnBytes(char* data, std::size_t size, std::size_t count, void* user);

    std::string url_;
    std::string current_;  // the URL asked right now (after redirects)
    Limits limits_;
    std::unique_ptr<Curl> curl_;
    std::string body_;
    std::string error_;
    bool finished_ = false;
    bool tooLarge_ = false;
    int redirects_ = 0;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace engine::http
