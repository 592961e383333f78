#pragma once
// Runs the game headless with `--control` and talks to it one command at a time, as automation does.
// Nothing waits for ever: a reply that does not come in time, or a game that does not end after
// `quit`, kills the game and fails the test with a message saying so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

class ControlSession {
public:
    struct Limits {
        std::chrono::milliseconds reply{std::chrono::seconds(120)};  // per command
        std::chrono::milliseconds exit{std::chrono::seconds(30)};    // after `quit`
    };

    explicit ControlSession(const std::filesystem::path& dataDir, std::vector<std::string> extra = {})
        : ControlSession(GameCommand(dataDir, std::move(extra)), dataDir.string() + ".log", Limits{}) {}

    // Any program that speaks the protocol (or fails to), its standard error going to `logFile`.
    ControlSession(std::vector<std::string> args, std::string logFile, Limits limits)
        : limits_(limits), logFile_(std::move(logFile)) {
        // A game that is gone must fail the test, not end the test program when we write to it.
        signal(SIGPIPE, SIG_IGN);
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0) return;
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return;
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"};
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ok_ = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!ok_) pid_ = -1;
        close(toChild[0]);
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
    }
    ~ControlSession() {
        if (in_ >= 0) {
            WriteAll("quit\n");
            close(in_);
        }
        if (out_ >= 0) close(out_);
        if (pid_ > 0 && !Reaped(limits_.exit)) {
            Kill();
            ADD_FAILURE() << "The game did not end within " << Seconds(limits_.exit) << " s of 'quit' and was killed"
                          << " (its log: " << logFile_ << ")";
        }
    }
    ControlSession(const ControlSession&) = delete;
    ControlSession& operator=(const ControlSession&) = delete;

    bool Ok() const { return ok_ && pid_ > 0 && in_ >= 0 && out_ >= 0; }
    pid_t Pid() const { return pid_; }

    // Sends one command and returns its reply (an object with "ok": false when the game is gone).
    nlohmann::json Send(const std::string& command) {
        if (!Ok()) return {{"ok", false}, {"error", "no game"}};
        WriteAll(command + "\n");
        std::string line;
        if (!ReadLine(line)) {
            if (timedOut_) {
                Kill();
                ADD_FAILURE() << "The game sent no reply to '" << command << "' within " << Seconds(limits_.reply)
                              << " s and was killed (its log: " << logFile_ << ")";
                return {{"ok", false}, {"error", "no reply in time"}};
            }
            return {{"ok", false}, {"error", "no reply"}};
        }
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) return {{"ok", false}, {"error", "no reply"}};
        return j;
    }

private:
    static std::vector<std::string> GameCommand(const std::filesystem::path& dataDir, std::vector<std::string> extra) {
        std::vector<std::string> args = {std::string(TOBBI_BINARY_DIR) + "/tobbi-mini", "--headless", "--control",
                                         "--seed", "11", "--data-dir", dataDir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    static std::string Seconds(std::chrono::milliseconds ms) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(ms.count()) / 1000.0);
        return text;
    }

    void WriteAll(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(in_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // the game is gone; the read that follows says so
            done += static_cast<size_t>(n);
        }
    }
    // One line of the game's output, without its line break. False at the end of the output, or
    // with `timedOut_` set when the reply limit passed first.
    bool ReadLine(std::string& line) {
        const auto deadline = std::chrono::steady_clock::now() + limits_.reply;
        for (;;) {
            const size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                timedOut_ = true;
                return false;
            }
            pollfd p{out_, POLLIN, 0};
            const int ready = poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) return false;
            if (ready == 0) continue;  // the deadline check above ends it
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    // Whether the game has ended within `limit` (it is reaped then).
    bool Reaped(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_ || (r < 0 && errno != EINTR)) {
                pid_ = -1;
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

    Limits limits_;
    std::string logFile_;
    pid_t pid_ = -1;
    bool ok_ = false;
    bool timedOut_ = false;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};
