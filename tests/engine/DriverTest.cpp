// The program itself, run headless through the automation driver, as automation and people use it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "engine/render/Texture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::vector<nlohmann::json> replies;
};

// Runs the game headless on a script; replies are read from its standard output.
ProgramRun RunScript(const std::string& script, const fs::path& dir, std::vector<std::string> extra = {},
              bool control = false) {
    const fs::path scriptFile = dir / "script.txt";
    const fs::path outFile = dir / "out.jsonl";
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args = {std::string(TOBBI_BINARY_DIR) + "/tobbi-mini", "--headless", "--size", "640x360",
                                     "--seed", "7", "--data-dir", (dir / "data").string()};
    if (control) {
        args.push_back("--control");
    } else {
        args.push_back("--script");
        args.push_back(scriptFile.string());
    }
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (control) posix_spawn_file_actions_addopen(&actions, 0, scriptFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Pixel checks need one render driver: OpenGL and software output differ slightly.
    std::vector<std::string> env = {"SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ProgramRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) return run;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outFile);
    for (std::string line; std::getline(in, line);) run.replies.push_back(nlohmann::json::parse(line, nullptr, false));
    return run;
}

class DriverTest : public ::testing::Test {
protected:
    TempFolder folder{"tobbi-driver"};
    fs::path dir = folder.path();
};

}  // namespace

TEST_F(DriverTest, AScriptTapsStepsTakesAScreenshotAndReadsTheTree) {
    const fs::path shot = dir / "shot.png";
    ProgramRun run = RunScript("# the engine showcase\nframes 30\ntap 320 180\nstep 0.5\nscreenshot " + shot.string() +
                            "\ntree\nfind SpriteRenderer\nscene\nprefs\nquit\n",
                        dir, {"--scene", "scenes/Showcase.scene.json"});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.replies.size(), 9u);
    for (auto& r : run.replies) EXPECT_TRUE(r.value("ok", false)) << r.dump();
    EXPECT_NEAR(run.replies[2]["time"].get<double>(), 32 / 60.0 + 0.5, 1e-3);  // 30 frames, the tap's 2, then 0.5 s

    const auto& objects = run.replies[4]["objects"];
    bool sawTitle = false, sawBalloonBody = false;
    for (auto& o : objects) {
        if (o["name"] == "Title") sawTitle = o.value("text", "") == "Tobbi Mini";
        if (o["name"] == "Balloon")
            for (auto& c : o["components"])
                if (c["type"] == "Rigidbody2D") sawBalloonBody = c["fields"].contains("gravityScale");
    }
    EXPECT_TRUE(sawTitle);
    EXPECT_TRUE(sawBalloonBody);
    EXPECT_EQ(run.replies[6]["scenes"][0]["name"], "Showcase");

    // The headless frame shows the scene: sky at the top-left, the yellow star right of centre.
    auto png = engine::Texture::LoadPng(shot);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Width(), 640);
    EXPECT_EQ(png->Height(), 360);
    const engine::Rgba8 sky = png->GetPixel(20, 160);
    EXPECT_GT(sky.b, 200);
    EXPECT_GT(sky.b, sky.r);
    const engine::Rgba8 star = png->GetPixel(398, 149);  // the star's centre: (2.5, 1) in the world
    EXPECT_GT(star.r, 200);
    EXPECT_GT(star.g, 140);
    EXPECT_LT(star.b, 120);
    const engine::Rgba8 button = png->GetPixel(505, 325);  // the green UI button, bottom right
    EXPECT_GT(button.g, button.r + 40);
    EXPECT_GT(button.g, button.b + 40);
}

TEST_F(DriverTest, AFailedCommandStopsAScriptWithStatusOne) {
    ProgramRun run = RunScript("frames 1\nfly 3 4\nframes 1\n", dir, {"--scene", "scenes/Showcase.scene.json"});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.replies.size(), 2u);
    EXPECT_FALSE(run.replies[1].value("ok", true));
    EXPECT_EQ(run.replies[1].value("error", ""), "unknown command: fly");
}

TEST_F(DriverTest, UnknownCommandsAndBadArgumentsNeverEndAControlRun) {
    ProgramRun run = RunScript("frames 2\nfly\nstep soon\ntap 1\n\ntap-object Nowhere/At/All\nframes 1\nscene\n", dir,
                        {"--scene", "scenes/Showcase.scene.json"}, true);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.replies.size(), 7u);  // the blank line gets no reply
    EXPECT_TRUE(run.replies[0]["ok"]);
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(run.replies[static_cast<size_t>(i)]["ok"]) << run.replies[static_cast<size_t>(i)];
    EXPECT_TRUE(run.replies[5]["ok"]);
    EXPECT_EQ(run.replies[6]["scenes"][0]["name"], "Showcase");
}

TEST_F(DriverTest, ABadCommandLineExitsWithUsage) {
    ProgramRun run = RunScript("", dir, {"--size", "wide"});
    EXPECT_EQ(run.status, 2);
}
