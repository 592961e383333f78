// Links that leave the app: a windowed run hands them to the opener without waiting for it and
// leaves no zombie behind; a headless run starts nothing and only logs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Services.h"

namespace link_opener_test {

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::string s;
    std::getline(in, s);
    return s;
}

// Polls `done` for up to `limit`; whether it came true.
bool Eventually(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The process state letter from /proc ('Z' for a zombie); 0 once the process is gone.
char ProcessState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return 0;
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : 0;
}

// A stand-in `xdg-open` first on PATH: it notes its argument and pid, then stays until released
// (or half a minute has passed).
class LinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tobbi-opener-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\n"
               << "echo $$ > '" << (dir / "pid").string() << "'\n"
               << "printf '%s\\n' \"$1\" > '" << (dir / "opened").string() << "'\n"
               << "i=0\n"
               << "while [ ! -e '" << (dir / "release").string() << "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n";
        script.close();
        fs::permissions(dir / "xdg-open", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
        logToken = engine::log::AddListener([this](const engine::LogLine& l) { logs.push_back(l.text); });
    }
    void TearDown() override {
        std::ofstream(dir / "release").close();
        engine::log::RemoveListener(logToken);
        setenv("PATH", oldPath.c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dir;
    std::string oldPath;
    std::vector<std::string> logs;
    int logToken = 0;
};

}  // namespace

TEST_F(LinkOpenerTest, AWindowedRunHandsTheLinkOverWithoutWaitingAndReapsTheOpener) {
    engine::Engine windowed(engine::EngineConfig{.headless = false});
    engine::Services services(windowed);
    const std::string link = "mailto:help@example.org?subject=FeedBack%20-%20Tobbi Mini;echo";
    ASSERT_TRUE(services.OpenLink(link));

    // The opener is still waiting for its release, yet the call has returned.
    ASSERT_TRUE(Eventually([&] { return fs::exists(dir / "opened") && !ReadFile(dir / "pid").empty(); }));
    const pid_t opener = static_cast<pid_t>(std::stol(ReadFile(dir / "pid")));
    EXPECT_EQ(ReadFile(dir / "opened"), link);  // one argument, untouched by any shell
    const char running = ProcessState(opener);
    EXPECT_NE(running, 0);
    EXPECT_NE(running, 'Z');

    // Once it ends, nobody has to ask: it is reaped and gone, not left as a zombie.
    std::ofstream(dir / "release").close();
    EXPECT_TRUE(Eventually([&] { return ProcessState(opener) == 0; })) << "state " << ProcessState(opener);
}

TEST_F(LinkOpenerTest, AHeadlessRunStartsNothingAndLogsEveryLinkThatWouldLeave) {
    engine::Engine headless(engine::EngineConfig{.headless = true});
    engine::Services services(headless);
    EXPECT_TRUE(services.OpenLink("https://example.org/privacy"));
    EXPECT_TRUE(services.OpenLink("mailto:help@example.org"));
    EXPECT_FALSE(services.OpenLink("file:///etc/passwd"));
    std::vector<std::string> opened;
    for (auto& l : logs)
        if (l.rfind("Open link: ", 0) == 0) opened.push_back(l);
    EXPECT_EQ(opened, (std::vector<std::string>{"Open link: https://example.org/privacy",
                                                "Open link: mailto:help@example.org"}));
    // A started opener notes its link within moments; give it ample time to show none was.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(dir / "opened"));
}

}  // namespace link_opener_test
