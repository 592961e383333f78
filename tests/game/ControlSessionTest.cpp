// The end-to-end harness itself: a program that never answers, or never ends, is killed once its
// limit passes and the test fails saying why, instead of hanging the run.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "ControlSession.h"

namespace control_session_test {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path LogFile() { return fs::temp_directory_path() / ("tobbi-harness-" + std::to_string(::getpid()) + ".log"); }

// Failures reported while a capture is in scope, kept out of the test's own result.
struct Failures {
    ::testing::TestPartResultArray results;
    std::string Text() const {
        std::string all;
        for (int i = 0; i < results.size(); ++i) all += std::string(results.GetTestPartResult(i).message()) + "\n";
        return all;
    }
};

bool Gone(pid_t pid) { return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

TEST(ControlSessionTest, AProgramThatHangsIsKilledOnceItsLimitPassesAndTheTestFailsSayingSo) {
    struct Case {
        const char* command;  // none: the session only ends, with `quit`
        const char* message;
    };
    for (const Case& c : {Case{"scene", "no reply to 'scene' within 0.3 s and was killed"},
                          Case{nullptr, "did not end within 0.3 s of 'quit' and was killed"}}) {
        SCOPED_TRACE(c.message);
        Failures f;
        pid_t pid = -1;
        {
            ::testing::ScopedFakeTestPartResultReporter capture(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &f.results);
            ControlSession hanging({"/bin/sleep", "600"}, LogFile().string(), {.reply = 300ms, .exit = 300ms});
            EXPECT_TRUE(hanging.Ok());
            pid = hanging.Pid();
            if (c.command) {
                EXPECT_EQ(hanging.Send(c.command)["ok"], false);
                EXPECT_TRUE(Gone(pid));
                EXPECT_FALSE(hanging.Ok());
                EXPECT_EQ(hanging.Send(c.command)["error"], "no game");  // nothing more to wait for
            }
        }
        EXPECT_TRUE(Gone(pid));
        EXPECT_EQ(f.results.size(), 1) << f.Text();
        EXPECT_NE(f.Text().find(c.message), std::string::npos) << f.Text();
    }
    fs::remove(LogFile());
}

}  // namespace control_session_test
