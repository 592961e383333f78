// The program's command line, its frame pacing, and how the engine answers a request to close.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/backend/Host.h"

namespace host_test {

using namespace engine;

namespace {

// Runs the parser on a command line built the way main receives it. The arguments are taken by
// value because the program name is put in front of them, so an empty list still gives an argc of
// 1.
std::optional<HostOptions> Parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "tobbi-mini");
    std::vector<const char*> argv;
    // The loop variable must be a reference: a pointer into a copy would dangle after each pass.
    // The pointers hold because args isn't changed again before the parse.
    for (auto& a : args) argv.push_back(a.c_str());
    // argv ends with a null pointer that argc doesn't count, as for main: two arguments give an
    // argc of 3 and four entries in argv.
    argv.push_back(nullptr);
    return ParseHostOptions(static_cast<int>(args.size()), argv.data(), error);
}

}  // namespace

TEST(HostOptions, EveryOptionIsReadWithItsValue) {
    std::string error;
    // The seed is 2^32 - 1, the largest 32-bit unsigned value; the refused cases below use the
    // next number up. --scene takes its value after an equals sign, the other options as the next
    // argument.
    auto o = Parse({"--headless", "--size", "640x360", "--seed", "4294967295", "--data-dir", "/tmp/d", "--script",
                    "s.txt", "--scene=scenes/X.scene.json", "--nosound", "--allow-quit", "--kiosk", "-v"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->width, 640);
    EXPECT_EQ(o->height, 360);
    EXPECT_TRUE(o->seedGiven);
    EXPECT_EQ(o->seed, 4294967295u);
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->scriptFile, "s.txt");
    EXPECT_EQ(o->startScene, "scenes/X.scene.json");
    EXPECT_FALSE(o->sound);
    EXPECT_TRUE(o->allowQuit);
    EXPECT_TRUE(o->kiosk);
    EXPECT_TRUE(o->verbose);

    o = Parse({}, error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->seedGiven);
    EXPECT_TRUE(o->sound);
    EXPECT_FALSE(o->fullscreen || o->kiosk || o->allowQuit || o->verbose || o->headless);

    // The later of --fullscreen and --windowed wins; the program's own switches stand alone.
    o = Parse({"--fullscreen", "--windowed"}, error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->fullscreen);
    o = Parse({"--windowed", "--fullscreen"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->fullscreen);
    // These dereference the result unchecked, so they rely on version and help parsing without an
    // error.
    EXPECT_TRUE(Parse({"--version"}, error)->version);
    EXPECT_TRUE(Parse({"-h"}, error)->help);
    EXPECT_TRUE(Parse({"--help"}, error)->help);
}

TEST(HostOptions, SafeAreaInsetsAreReadAndOddValuesRefused) {
    std::string error;
    auto o = Parse({"--headless", "--safe-area", "80,40,60,20"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->safeInsets, (std::array<int, 4>{80, 40, 60, 20}));
    EXPECT_EQ(Parse({}, error)->safeInsets, (std::array<int, 4>{0, 0, 0, 0}));
    // In turn: too few numbers, too many, no digits, a negative inset, one that is too large, the
    // wrong separator and an empty value.
    for (const char* bad : {"80,40,60", "80,40,60,20,1", "a,b,c,d", "-1,0,0,0", "0,0,0,5000", "80;40;60;20", ""}) {
        SCOPED_TRACE(bad);
        // Without this, the message left by the previous case could satisfy the check on the
        // option's name.
        error.clear();
        EXPECT_FALSE(Parse({"--safe-area", bad}, error));
        EXPECT_NE(error.find("--safe-area"), std::string::npos);
    }
}

TEST(HostOptions, BadCommandLinesAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // A value that starts with a dash is still taken as the value, so "--seed -1" is a bad seed
    // and not a missing one. The case with both --control and --script also passes --headless,
    // since otherwise the complaint about --headless would apply as well.
    const std::vector<Case> cases = {
        {{"--frobnicate"}, "unknown option: --frobnicate"},
        {{"-x"}, "unknown option: -x"},
        {{"--help=yes"}, "this option takes no value: --help=yes"},
        {{"--seed"}, "--seed needs a number"},
        {{"--data-dir"}, "--data-dir needs a folder"},
        {{"--seed", "-1"}, "bad --seed: -1"},
        {{"--seed", "4294967296"}, "bad --seed: 4294967296"},
        {{"--seed", "12abc"}, "bad --seed: 12abc"},
        {{"--size", "640"}, "bad --size: 640"},
        {{"--size", "640x360x2"}, "bad --size: 640x360x2"},
        {{"--size", "8x8"}, "bad --size: 8x8"},
        {{"stray"}, "unexpected argument: stray"},
        {{"--control"}, "--control and --script need --headless"},
        {{"--headless", "--control", "--script", "f"}, "choose one of --control and --script"},
        {{"--kiosk", "--windowed"}, "choose one of --kiosk and --windowed"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.args[0];
        // rfind from position 0 matches only at the start, so the message must begin with the
        // expected text but may go on after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(HostOptions, TheHelpHasALineForEveryOption) {
    const std::string usage = HostUsage();
    for (const char* option : {"--fullscreen", "--windowed", "--kiosk", "--allow-quit", "--nosound", "--data-dir",
                               "--seed", "--verbose", "--scene", "--size", "--headless", "--control", "--script",
                               "--version", "--help", "F11", ".config/tobbi-mini", "Pictures", "TOBBI_MINI_CONTENT"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(FramePacing, FollowsTheDisplayWithVsyncSixtyWithoutAndNeverOutrunsTheApp) {
    struct Case {
        int target;
        bool vsync;
        int displayHz;
        double period;
    };
    // The base rate is the display's with vsync, and 60 without vsync or when the display rate is
    // 0. A positive target below that rate lowers it: 30 on a 60 Hz display gives 1/30 s, while
    // 300 on 144 Hz stays at 1/144 s. A target of 0 or -1 sets no limit.
    for (Case c : {Case{300, true, 60, 1.0 / 60}, Case{300, true, 144, 1.0 / 144}, Case{300, false, 144, 1.0 / 60},
                   Case{300, true, 0, 1.0 / 60}, Case{30, true, 60, 1.0 / 30}, Case{0, true, 75, 1.0 / 75},
                   Case{-1, false, 0, 1.0 / 60}})
        EXPECT_DOUBLE_EQ(FramePeriod(c.target, c.vsync, c.displayHz), c.period)
            << c.target << " " << c.vsync << " " << c.displayHz;
}

using CloseRequest = TestWorld;

// No frame runs here: with no handler set, the request itself must set the quit flag.
TEST_F(CloseRequest, WithoutAHandlerQuitsAtOnce) {
    EXPECT_FALSE(E().QuitRequested());
    E().RequestClose();
    EXPECT_TRUE(E().QuitRequested());
}

TEST_F(CloseRequest, AHandlerHearsOfRequestsOnceAtTheNextFrameAndDecidesWhenToQuit) {
    int asked = 0;
    E().SetCloseRequestHandler([&] { ++asked; });
    E().RequestClose();
    E().RequestClose();  // the window's close and the session's quit arrive together
    // The handler isn't called from inside RequestClose; the request waits for the frame.
    EXPECT_EQ(asked, 0);
    Frames(1);
    EXPECT_EQ(asked, 1);
    // A second frame without a new request shows that the first one used the request up.
    Frames(1);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(E().QuitRequested());
    E().SetCloseRequestHandler([&] { E().Quit(); });
    E().RequestClose();
    Frames(1);
    EXPECT_TRUE(E().QuitRequested());
}

TEST_F(CloseRequest, AHandlerRemovedBeforeTheFrameLeavesTheDefault) {
    // This handler does nothing, so a quit can only come from the default. The request made while
    // it was set stays pending after its removal, and the next frame turns it into a quit.
    E().SetCloseRequestHandler([] {});
    E().RequestClose();
    E().SetCloseRequestHandler(nullptr);
    Frames(1);
    EXPECT_TRUE(E().QuitRequested());
}

}  // namespace host_test
