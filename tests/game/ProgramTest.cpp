// The program as people get and start it: `cmake --install` into a temporary prefix and the
// installed program run from there, finding its content beside itself and opening a game; and what
// a launch prints and which random seed it takes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Starts the real executable as a child process and judges it by exit status, by what it printed
// and by the files it leaves. Install tests first run the CMake install into a fresh folder, then
// look at the installed tree or start the program from it; launch tests start the program straight
// from the build tree. Both go through one spawning helper that sends the child's output to files,
// which are read back once the child has ended. A filtered copy of the environment keeps a content
// override set in the caller's shell from deciding the outcome.
extern char** environ;

namespace program_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs a program with standard output and error in files; returns its exit status (-1: not run).
int RunProgram(std::vector<std::string> args, const fs::path& out, const fs::path& err,
               const std::vector<std::string>& env) {
    // posix_spawn wants mutable, null-terminated pointer arrays. The pointers refer into args,
    // which is this function's own copy, so it must not be changed or resized before the spawn.
    // envCopy exists for the same reason, as env is const.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Input comes from /dev/null, so a child that reads it gets end of file at once instead of
    // waiting on the terminal. The two output files are truncated, so reusing a name leaves only
    // the last run's text.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // This call does not search PATH, so args[0] has to be a path to the program, and args must
    // not be empty.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    // Waits without a time limit, so a child that never ends holds up the test. Death by a signal
    // also gives -1, which cannot be mistaken for a real exit status because those run from 0 to
    // 255.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The environment of this test without a content override, plus the headless drivers.
std::vector<std::string> CleanEnvironment(std::vector<std::string> extra) {
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"};
    // Matching at position 0 with the equals sign drops exactly this variable and not one whose
    // name merely begins the same way. Anything in extra is added after the filter, so a test can
    // still set its own content folder.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TOBBI_MINI_CONTENT=", 0) != 0) env.emplace_back(*e);
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// A file that cannot be opened reads as an empty string, so a search in it simply finds nothing.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Width and height from a PNG's header; {0, 0} if it is none.
std::array<uint32_t, 2> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> h{};
    // A file shorter than 24 bytes fails the read and is reported like one without the PNG
    // letters.
    if (!in.read(reinterpret_cast<char*>(h.data()), h.size()) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    // PNG stores numbers with the highest byte first, width at offset 16 and height at 20. Bytes
    // 0, 0, 1, 0 give 1 << 8 = 256. Each shifted byte is widened to uint32_t first, so a high byte
    // never lands in a sign bit.
    auto be = [&](int at) { return uint32_t{h[at]} << 24 | uint32_t{h[at + 1]} << 16 | uint32_t{h[at + 2]} << 8 | h[at + 3]; };
    return {be(16), be(20)};
}

// The one file in `dir` whose name ends with `suffix` ("" if there is not exactly one).
fs::path OnlyFile(const fs::path& dir, const std::string& suffix) {
    std::vector<fs::path> found;
    std::error_code ec;
    // With the error code, a folder that does not exist yields no entries instead of throwing, and
    // the result is the empty path.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().string().ends_with(suffix)) found.push_back(e.path());
    return found.size() == 1 ? found[0] : fs::path();
}

// A fresh folder for each test's files.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests running at the same time out of each
        // other's folders. The removal that follows clears leftovers from an earlier process that
        // had the same id.
        dir = fs::temp_directory_path() / ("tobbi-program-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // dir is still empty when a derived SetUp skipped before calling the base one, and then
        // there is nothing to remove. The error code keeps a failed removal from throwing out of
        // the teardown.
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// Installs afresh for each test, so a test may move or rename installed files without disturbing
// the others. A skip or a failed assertion in SetUp keeps the test body from running.
class InstallTest : public ProgramTest {
protected:
    void SetUp() override {
        const fs::path cmake = TOBBI_CMAKE_COMMAND;
        if (!fs::exists(cmake)) GTEST_SKIP() << "cmake is not at " << cmake << ": the install cannot be tried";
        ProgramTest::SetUp();
        prefix = dir / "prefix";
        const int installed = RunProgram({cmake.string(), "--install", TOBBI_BINARY_DIR, "--prefix", prefix.string()},
                                         dir / "install.out", dir / "install.err", CleanEnvironment({}));
        ASSERT_EQ(installed, 0) << Read(dir / "install.out") << Read(dir / "install.err");
    }

    fs::path prefix;
};

}  // namespace

TEST_F(InstallTest, PutsTheProgramContentAndDesktopFilesInTheirStandardPlaces) {
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin/tobbi-mini"));
    const fs::path share = prefix / "share";
    EXPECT_TRUE(fs::is_regular_file(share / "tobbi-mini/catalog.json"));
    EXPECT_TRUE(fs::is_regular_file(share / "tobbi-mini/catalog.generated.json"));
    EXPECT_TRUE(fs::is_regular_file(share / "tobbi-mini/scenes/Showcase.scene.json"));
    EXPECT_NE(Read(share / "tobbi-mini/CREDITS.md").find("Twemoji"), std::string::npos);
    EXPECT_NE(Read(share / "doc/tobbi-mini/copyright").find("CC-BY 4.0"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(share / "doc/tobbi-mini/changelog.gz"));
    EXPECT_FALSE(fs::exists(share / "tobbi-mini/npm"));  // the picture set's sources stay in the build

    const fs::path desktop = OnlyFile(share / "applications", ".desktop");
    ASSERT_FALSE(desktop.empty());
    const std::string entry = Read(desktop);
    // The desktop file's name without its extension serves as the application id, and the icon,
    // metainfo and launchable entries below must all agree with it.
    const std::string id = desktop.stem().string();
    EXPECT_NE(entry.find("Exec=tobbi-mini"), std::string::npos);
    // The newline makes the id end the line, so a longer icon name that only begins with it does
    // not pass.
    EXPECT_NE(entry.find("Icon=" + id + "\n"), std::string::npos);
    const std::string metainfo = Read(share / "metainfo" / (id + ".metainfo.xml"));
    EXPECT_NE(metainfo.find("<id>" + id + "</id>"), std::string::npos);
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"), std::string::npos);

    const fs::path icons = share / "icons/hicolor";
    EXPECT_TRUE(fs::is_regular_file(icons / "scalable/apps" / (id + ".svg")));
    for (uint32_t size : {48u, 64u, 128u, 256u, 512u}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const auto got = PngSize(icons / folder / "apps" / (id + ".png"));
        EXPECT_EQ(got[0], size) << folder;
        EXPECT_EQ(got[1], size) << folder;
    }
}

TEST_F(InstallTest, TheInstalledProgramFindsItsContentAndOpensAGame) {
    // Started from elsewhere, the way a menu starts it.
    const fs::path script = dir / "play.txt";
    // Not a first launch, so the grid takes touches once its tiles are in (no tour through every game).
    fs::create_directories(dir / "data" / "config");
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before the program starts. The script below relies on the same thing.
    std::ofstream(dir / "data" / "config" / "prefs.json") << R"({"ints": {"FirstTimeShowAllGame": 1}, "strings": {}, "version": 1})";
    std::ofstream(script) << "step 5\nscene\ntap-object HomeView/Zoom/PlayButton\nstep 4\n"
                             "tap-object SelectionView/SelectionCanvas/GridArea/ScrollView/Viewport/Content/Tile1\nstep 3.5\n"
                             "scene\nevents\nlogs\n";
    const int status = RunProgram({(prefix / "bin/tobbi-mini").string(), "--headless", "--seed", "3", "--data-dir",
                                   (dir / "data").string(), "--script", script.string()},
                                  dir / "play.out", dir / "play.err", CleanEnvironment({}));
    ASSERT_EQ(status, 0) << Read(dir / "play.err");
    std::vector<json> replies;
    std::istringstream lines(Read(dir / "play.out"));
    // A line that is not JSON becomes a discarded value instead of throwing, and still counts as a
    // reply.
    for (std::string line; std::getline(lines, line);) replies.push_back(json::parse(line, nullptr, false));
    // The script has nine commands and each is expected to print one line, so a reply's index is
    // its command's position: 1 and 6 are the two scene queries, 7 is events and 8 is logs.
    ASSERT_EQ(replies.size(), 9u);
    EXPECT_EQ(replies[1]["scenes"][0]["index"], 1);
    EXPECT_EQ(replies[6]["scenes"][0]["index"], 2);
    const json& events = replies[7]["events"];
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["name"], "games_clicked");
    for (const json& l : replies[8]["lines"]) EXPECT_EQ(l.value("level", ""), "info") << l.dump();
}

TEST_F(InstallTest, TheContentFolderCanBeNamedInTheEnvironmentAndAWrongOneIsReported) {
    const fs::path program = prefix / "bin/tobbi-mini";
    const std::vector<std::string> args = {program.string(), "--headless", "--seed", "3", "--data-dir",
                                           (dir / "data").string()};
    // The installed content, moved: only the environment tells where it went.
    fs::rename(prefix / "share/tobbi-mini", dir / "moved");
    // The override is filtered out and the installed folder has moved, so the start has to fail
    // with status 1.
    EXPECT_EQ(RunProgram(args, dir / "a.out", dir / "a.err", CleanEnvironment({})), 1);
    EXPECT_NE(Read(dir / "a.err").find("content was not found"), std::string::npos) << Read(dir / "a.err");
    EXPECT_EQ(RunProgram(args, dir / "b.out", dir / "b.err",
                         CleanEnvironment({"TOBBI_MINI_CONTENT=" + (dir / "moved").string()})),
              0)
        << Read(dir / "b.err");
    // The named folder does not exist, and the message must include its path.
    EXPECT_EQ(RunProgram(args, dir / "c.out", dir / "c.err",
                         CleanEnvironment({"TOBBI_MINI_CONTENT=" + (dir / "nowhere").string()})),
              1);
    EXPECT_NE(Read(dir / "c.err").find((dir / "nowhere").string()), std::string::npos) << Read(dir / "c.err");
}

namespace {

// Runs the build tree's program headless for its short smoke run; returns what it printed on
// standard error.
std::string SmokeRun(const fs::path& dir, std::vector<std::string> extra) {
    std::vector<std::string> args = {std::string(TOBBI_BINARY_DIR) + "/tobbi-mini", "--headless", "--data-dir",
                                     (dir / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // EXPECT is used because ASSERT needs a function returning void. Runs within one test share
    // the data folder, and each overwrites the previous output files.
    EXPECT_EQ(RunProgram(args, dir / "out.txt", dir / "err.txt", CleanEnvironment({})), 0);
    return Read(dir / "err.txt");
}

std::string SeedOf(const std::string& printed) {
    const std::string key = "Random seed: ";
    const auto at = printed.find(key);
    if (at == std::string::npos) return "";
    // Takes the text up to the next space. If "Random seed: 42 " starts the text, at is 0, the key
    // is 13 long and the space is at 15, so 15 - 0 - 13 = 2 characters, "42".
    return printed.substr(at + key.size(), printed.find(' ', at + key.size()) - at - key.size());
}

using LaunchTest = ProgramTest;

}  // namespace

TEST_F(LaunchTest, EachLaunchDrawsANewSeedAndAGivenOneIsKept) {
    const std::string first = SeedOf(SmokeRun(dir, {"--verbose"}));
    const std::string second = SeedOf(SmokeRun(dir, {"--verbose"}));
    const std::string third = SeedOf(SmokeRun(dir, {"--verbose"}));
    // Without this, three launches that print no seed would give three equal empty strings and a
    // misleading failure below.
    ASSERT_FALSE(first.empty());
    // Three draws of 32 bits agree by chance about once in four billion runs.
    EXPECT_FALSE(first == second && second == third) << first;
    EXPECT_EQ(SeedOf(SmokeRun(dir, {"--verbose", "--seed", "42"})), "42");
}

TEST_F(LaunchTest, TheTerminalGetsWarningsAndErrorsUnlessVerbose) {
    const std::string quiet = SmokeRun(dir, {});
    // Checks that both texts are absent here; the verbose run below shows that the plugin line
    // does appear when asked for.
    EXPECT_EQ(quiet.find("Plugin Manager:"), std::string::npos) << quiet;
    EXPECT_EQ(quiet.find("Random seed"), std::string::npos) << quiet;
    const std::string verbose = SmokeRun(dir, {"--verbose"});
    EXPECT_NE(verbose.find("Plugin Manager: App configuration"), std::string::npos) << verbose;
    // Errors show without --verbose: here, a scene that is not there.
    const std::string missing = SmokeRun(dir, {"--scene", "scenes/Nowhere.scene.json"});
    // SmokeRun also expects status 0, so a scene that cannot be found is reported but does not
    // make the launch fail.
    EXPECT_NE(missing.find("Nowhere"), std::string::npos) << missing;
}

}  // namespace program_test
