/*
 * Fetches one http or https address into memory with libcurl, moving forward only when its owner
 * asks. The constructor vets the address and starts the transfer; the owner then calls Poll()
 * until it returns true. Redirects are not left to libcurl: each one ends its request, has its
 * target checked, and begins a fresh request from inside Poll(). The start time and the redirect
 * count carry over between those requests, so one time budget covers the whole chain.
 */
#include "engine/platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace engine::http {

namespace {

void GlobalInit() {
    // curl_global_init has to come before other libcurl calls and may not be safe to run from two
    // threads at once, so all Get objects share one guarded call.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

struct UrlParts {
    std::string scheme, host;
};

// No flag lets curl guess a scheme, so "example.com/a" fails here and UrlProblem() reports it as
// not absolute.
bool Split(const std::string& url, UrlParts& parts) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    ok = ok && curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    if (ok) parts.scheme = Lower(scheme);
    // A file: URL has no host; that is for the caller to judge by its scheme.
    if (ok && curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) parts.host = Lower(host);
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return ok;
}

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

std::string HostOf(const std::string& url) {
    UrlParts parts;
    return Split(url, parts) ? parts.host : std::string();
}

std::string UrlProblem(const std::string& url) {
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7F) return "has a space or a control character";
    UrlParts parts;
    if (!Split(url, parts)) return "is not an absolute URL";
    if (parts.scheme != "https" && parts.scheme != "http") return "is not https";
    if (parts.host.empty()) return "has no host";
    if (parts.scheme == "https" || IsLoopback(parts.host)) return "";
    return "is not https";
}

struct Get::Curl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool added = false;
    // The easy handle must leave the multi handle before either is cleaned up; `added` stays false
    // when Start() gave up before joining them.
    ~Curl() {
        if (added) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
    }
};

size_t Get::OnBytes(char* data, size_t size, size_t count, void* user) {
    Get& self = *static_cast<Get*>(user);
    const size_t n = size * count;
    // Tested before appending, so body_ never passes the limit: with maxBytes 10 and 8 bytes held,
    // a chunk of 3 is refused whole. The short return makes curl report a write error, and
    // tooLarge_ lets Poll() name the real cause.
    if (self.body_.size() + n > self.limits_.maxBytes) {
        self.tooLarge_ = true;
        return 0;  // ends the transfer
    }
    self.body_.append(data, n);
    return n;
}

Get::Get(std::string url, Limits limits) : url_(std::move(url)), limits_(limits) {
    GlobalInit();
    started_ = std::chrono::steady_clock::now();
    if (const std::string why = UrlProblem(url_); !why.empty()) {
        Finish(why);
        return;
    }
    Start(url_);
}

Get::~Get() = default;

bool Get::Start(const std::string& url) {
    current_ = url;
    body_.clear();
    curl_ = std::make_unique<Curl>();
    curl_->multi = curl_multi_init();
    curl_->easy = curl_easy_init();
    if (!curl_->multi || !curl_->easy) {
        Finish("could not be started");
        return false;
    }
    // Measured from the constructor, not from this request: with 10000 ms in total and 7000 spent
    // on earlier hops, this one gets 3000. Zero must not reach CURLOPT_TIMEOUT_MS, where it means
    // no timeout.
    const auto left = limits_.totalTimeout -
                      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    if (left.count() <= 0) {
        Finish("took longer than " + std::to_string(limits_.totalTimeout.count()) + " ms");
        return false;
    }
    CURL* e = curl_->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // each redirect is checked here first
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    // Ends the transfer early when the size is announced; OnBytes() covers bodies whose size is
    // not known beforehand.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
    curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBytes);
    // curl keeps this raw pointer, so the object must stay at the same address while a transfer
    // runs.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "tobbi-mini");
    if (curl_multi_add_handle(curl_->multi, e) != CURLM_OK) {
        Finish("could not be started");
        return false;
    }
    curl_->added = true;
    return true;
}

void Get::Finish(std::string error) {
    finished_ = true;
    error_ = std::move(error);
    if (!error_.empty()) body_.clear();
    curl_.reset();
}

bool Get::Poll() {
    if (finished_) return true;
    int running = 0;
    if (curl_multi_perform(curl_->multi, &running) != CURLM_OK) {
        Finish("failed in the transfer");
        return true;
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(curl_->multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Copied out because the branches below free the handles that own `msg`, which is also why
        // the loop returns straight after them.
        const CURLcode code = msg->data.result;
        if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
            Finish("is larger than " + std::to_string(limits_.maxBytes) + " bytes");
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            Finish("took too long (" + std::string(curl_easy_strerror(code)) + ")");
        } else if (code != CURLE_OK) {
            Finish(std::string("failed: ") + curl_easy_strerror(code));
        } else {
            FollowOrFinish();  // a redirect starts the next request
        }
        return finished_;
    }
    return finished_;
}

// True only when a next request was started. Poll() ignores the result and reads finished_
// instead.
bool Get::FollowOrFinish() {
    long status = 0;
    curl_easy_getinfo(curl_->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status < 400) {
        char* location = nullptr;
        curl_easy_getinfo(curl_->easy, CURLINFO_REDIRECT_URL, &location);
        // `location` belongs to the easy handle, which Start() destroys, so the text is copied
        // first.
        const std::string to = location ? location : "";
        // A 304 lands here too, since it is in the 3xx range but normally names no target.
        if (to.empty()) {
            Finish("answered " + std::to_string(status) + " without a place to go");
        } else if (++redirects_ > limits_.maxRedirects) {
            Finish("redirected more than " + std::to_string(limits_.maxRedirects) + " times");
        } else if (const std::string why = UrlProblem(to); !why.empty()) {
            Finish("redirected to a place that " + why);
        } else if (HostOf(to) != HostOf(current_)) {
            Finish("redirected to another host (" + HostOf(to) + ")");
        } else {
            return Start(to);
        }
        return false;
    }
    if (status != 200) {
        Finish("answered " + std::to_string(status));
        return false;
    }
    finished_ = true;
    curl_.reset();
    return false;
}

}  // namespace engine::http
