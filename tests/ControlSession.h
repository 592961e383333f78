#pragma once
// Runs the game headless with `--control` and talks to it one command at a time, as automation does.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

class ControlSession {
public:
    explicit ControlSession(const std::filesystem::path& dataDir, std::vector<std::string> extra = {}) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        std::vector<std::string> args = {std::string(TOBBI_BINARY_DIR) + "/tobbi-mini", "--headless", "--control",
                                         "--seed", "11", "--data-dir", dataDir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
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
        posix_spawn_file_actions_addopen(&actions, 2, (dataDir.string() + ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        ok_ = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        in_ = fdopen(toChild[1], "w");
        out_ = fdopen(fromChild[0], "r");
    }
    ~ControlSession() {
        if (in_) {
            std::fputs("quit\n", in_);
            std::fclose(in_);
        }
        if (out_) std::fclose(out_);
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    bool Ok() const { return ok_ && in_ && out_; }

    // Sends one command and returns its reply (an object with "ok": false when the game is gone).
    nlohmann::json Send(const std::string& command) {
        if (!Ok()) return {{"ok", false}, {"error", "no game"}};
        std::fputs((command + "\n").c_str(), in_);
        std::fflush(in_);
        std::string line;
        for (int c; (c = std::fgetc(out_)) != EOF && c != '\n';) line += static_cast<char>(c);
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) return {{"ok", false}, {"error", "no reply"}};
        return j;
    }

private:
    pid_t pid_ = -1;
    bool ok_ = false;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};
