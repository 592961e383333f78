#pragma once
// A tiny HTTP server on 127.0.0.1 for tests of what the game fetches: each path answers with a
// fixed status, headers and body, optionally after a delay. It listens on a free port of its own,
// answers one request per connection, and stops by itself after `lifetime` if a test forgets it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::vector<std::string> headers;  // "Location: ..."
        std::chrono::milliseconds delay{0};
    };

    explicit LoopbackServer(std::chrono::seconds lifetime = std::chrono::seconds(60)) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 16) != 0) return;
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        const auto until = std::chrono::steady_clock::now() + lifetime;
        thread_ = std::thread([this, until] { Serve(until); });
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Stops listening: later requests find nobody there.
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    int port() const { return port_; }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void Set(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }
    int requests() const { return requests_; }

private:
    void Serve(std::chrono::steady_clock::time_point until) {
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            Handle(c);
            close(c);
        }
    }
    void Handle(int c) {
        std::string request;
        char buf[4096];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{c, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<size_t>(n));
        }
        ++requests_;
        const size_t sp = request.find(' ');
        std::string path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
        path = path.substr(0, path.find('?'));
        Answer a{404, "not here", {}, {}};
        {
            std::lock_guard lock(mutex_);
            if (auto it = answers_.find(path); it != answers_.end()) a = it->second;
        }
        // A slow answer waits in small steps, so that stopping the server is never held up long.
        const auto wake = std::chrono::steady_clock::now() + a.delay;
        while (!stop_ && std::chrono::steady_clock::now() < wake) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string head = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Length: " +
                           std::to_string(a.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& h : a.headers) head += h + "\r\n";
        const std::string out = head + "\r\n" + a.body;
        size_t sent = 0;
        while (sent < out.size()) {
            const ssize_t n = send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;  // the client gave up (a size cap, a time-out)
            sent += static_cast<size_t>(n);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::thread thread_;
};
