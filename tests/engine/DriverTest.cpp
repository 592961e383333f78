// The program itself, run headless through the automation driver, as automation and people use it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ControlSession.h"
#include "TestWorld.h"
#include "engine/automation/Driver.h"
#include "engine/content/Fields.h"
#include "engine/content/FieldJson.h"
#include "engine/content/Template.h"
#include "TempFolder.h"
#include "engine/render/Texture.h"

// POSIX leaves this declaration to the program. RunScript copies it into the environment of the
// game it starts.
extern char** environ;

namespace driver_test {

namespace {

namespace fs = std::filesystem;

// What a finished run left behind. A status of -1 means that the program did not start or did not
// exit normally; `replies` holds one value for each line of its output.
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
    // The fixed window size and seed keep runs alike, so tests can name exact pixels. The data
    // folder lies inside the test's own folder, so preferences from other runs cannot leak in.
    std::vector<std::string> args = {std::string(TOBBI_BINARY_DIR) + "/tobbi-mini", "--headless", "--size", "640x360",
                                     "--seed", "7", "--data-dir", (dir / "data").string()};
    // With --control the commands arrive on standard input instead of from a named file. The two
    // modes treat a failed command differently: a script stops, a control run goes on.
    if (control) {
        args.push_back("--control");
    } else {
        args.push_back("--script");
        args.push_back(scriptFile.string());
    }
    // Extra arguments follow the defaults, which lets a test give --size a second time with a bad
    // value.
    args.insert(args.end(), extra.begin(), extra.end());
    // posix_spawn wants an array of char pointers that ends in null. The pointers lead into the
    // strings of `args`, so that vector must not change from here until the program has been
    // started. The same goes for `env` and `envp` below.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The script file becomes standard input, so a control run reaches the end of its input after
    // the last command, without needing a quit.
    if (control) posix_spawn_file_actions_addopen(&actions, 0, scriptFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Pixel checks need one render driver: OpenGL and software output differ slightly.
    std::vector<std::string> env = {"SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"};
    // The child sees just the environment handed to it, so the test's own variables are added to
    // the three driver settings.
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ProgramRun run;
    // posix_spawn returns the error itself and does no PATH search. On failure the caller gets the
    // untouched result: status -1 and no replies.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) return run;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Waits for the program to end, so that the output file is complete before it is read.
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outFile);
    // Parsing without exceptions turns a line that is not JSON into a discarded value. It still
    // takes its place in the list, so reply numbers keep matching the commands.
    for (std::string line; std::getline(in, line);) run.replies.push_back(nlohmann::json::parse(line, nullptr, false));
    return run;
}

class DriverTest : public ::testing::Test {
protected:
    // Must stay above `dir`: members are initialised in order of declaration, and `dir` is read
    // from it. The folder object lives as long as the fixture, so its path stays usable for the
    // whole test.
    TempFolder folder{"tobbi-driver"};
    fs::path dir = folder.path();
};

}  // namespace

TEST_F(DriverTest, AScriptTapsStepsTakesAScreenshotAndReadsTheTree) {
    const fs::path shot = dir / "shot.png";
    // Nine commands give nine replies, and the comment line gives none. The indexes below follow
    // that order: 2 is the step, 4 the tree, 6 the scene.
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
    // Colours are checked by rough limits and by comparing channels, not by exact values, so small
    // changes in drawing do not fail the test.
    const engine::Rgba8 sky = png->GetPixel(20, 160);
    EXPECT_GT(sky.b, 200);
    EXPECT_GT(sky.b, sky.r);
    // The pixel fits 31.25 pixels to a world unit around the centre (320, 180): 320 + 2.5 * 31.25
    // is about 398, and 180 - 31.25 is about 149, since y runs downwards on the screen.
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
    // Three commands but two replies: the failing one is still answered, and the one after it is
    // not run.
    ASSERT_EQ(run.replies.size(), 2u);
    EXPECT_FALSE(run.replies[1].value("ok", true));
    EXPECT_EQ(run.replies[1].value("error", ""), "unknown command: fly");
}

TEST_F(DriverTest, UnknownCommandsAndBadArgumentsNeverEndAControlRun) {
    ProgramRun run = RunScript("frames 2\nfly\nstep soon\ntap 1\n\ntap-object Nowhere/At/All\nframes 1\nscene\n", dir,
                        {"--scene", "scenes/Showcase.scene.json"}, true);
    // A failed command does not touch the exit status here, and running out of input ends the run
    // normally.
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.replies.size(), 7u);  // the blank line gets no reply
    EXPECT_TRUE(run.replies[0]["ok"]);
    // Replies 1 to 4 are the unknown command, a word in place of a number, a tap without its y,
    // and a missing object. Reply 5 is a plain frame again, so the session is still usable.
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(run.replies[static_cast<size_t>(i)]["ok"]) << run.replies[static_cast<size_t>(i)];
    EXPECT_TRUE(run.replies[5]["ok"]);
    EXPECT_EQ(run.replies[6]["scenes"][0]["name"], "Showcase");
}

TEST_F(DriverTest, ABadCommandLineExitsWithUsage) {
    ProgramRun run = RunScript("", dir, {"--size", "wide"});
    // A status of its own tells a bad command line from a failed script command, which exits with
    // 1.
    EXPECT_EQ(run.status, 2);
}

namespace {

// A small scene of our own: a rotated wheel with a rotated spoke and an animator that waits half a
// second and then spins, colliders of both kinds, a name holding '#' and a button whose pressed
// look points at its label (so `tree` prints a component reference).
constexpr const char* kDriverScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "fields": {"orthographicSize": 5.76}}]},
  {"name": "Wheel", "position": [-3, -2, 0], "rotation": [0, 0, 30],
   "components": [
     {"type": "SpriteRenderer", "fields": {"sprite": "Assets/Sprites/Effects/star.png"}},
     {"type": "CircleCollider2D", "fields": {"radius": 0.5}},
     {"type": "Animator", "fields": {"controller": [
       {"name": "Wait", "clip": {"length": 0.5}, "next": "Spin"},
       {"name": "Spin", "clip": {"length": 1, "loop": true}}]}}],
   "children": [{"name": "Spoke", "rotation": [0, 0, 15],
                 "components": [{"type": "BoxCollider2D", "fields": {"size": [0.2, 1]}}]}]},
  {"name": "Block", "position": [3, 2, 0], "components": [{"type": "BoxCollider2D", "fields": {"size": [1, 1]}}]},
  {"name": "Item #1", "position": [0, -3, 0], "components": [{"type": "BoxCollider2D", "fields": {"size": [1, 1]}}]},
  {"name": "Canvas",
   "components": [{"type": "Canvas", "fields": {"renderMode": 0}},
                  {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
   "children": [{"name": "Button",
     "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 100]}},
       {"type": "Image", "fields": {"sprite": "Assets/Sprites/UI/button_green.png"}},
       {"type": "Button", "fields": {"targetGraphic": "Canvas/Button/Label#Text"}}],
     "children": [{"name": "Label",
       "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
         {"type": "Text", "fields": {"text": "Go", "fontSize": 40}}]}]}]}
]})";

// The real program on that scene, driven line by line, with its working folder.
class DriverSessionTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        const fs::path scene = dir / "Driver.scene.json";
        std::ofstream(scene) << kDriverScene;
        // The scene is passed by its full path, as it lies in the temporary folder and not in the
        // game's content.
        game = std::make_unique<ControlSession>(dir / "data", std::vector<std::string>{"--scene", scene.string()});
        ASSERT_TRUE(game->Ok());
        // Every test starts two frames in. The check of the clock after refused commands counts on
        // this number.
        ASSERT_TRUE(game->Send("frames 2")["ok"]);
    }
    void TearDown() override {
        // Lets go of the session while its working folder still exists.
        game.reset();
        DriverTest::TearDown();
    }
    nlohmann::json Send(const std::string& command) { return game->Send(command); }
    // Finds an object by its path as `tree` prints it, without a leading slash. Each call asks for
    // a new tree, so it shows the state at that moment; an unknown path gives null.
    nlohmann::json Object(const std::string& path) {
        const nlohmann::json tree = Send("tree");
        for (auto& o : tree["objects"])
            if (o["path"] == path) return o;
        return {};
    }
    std::unique_ptr<ControlSession> game;
};

// Every string in a JSON value that reads as a reference to a component: "/A/B#Type".
void CollectReferences(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Both marks are needed: a name such as "Item #1" holds a '#' but does not start with a
        // slash.
        if (s.starts_with('/') && s.find('#') != std::string::npos) out.push_back(s);
    }
    // Goes down into arrays and into the values of objects; keys are not looked at. Numbers, flags
    // and null end the search.
    if (j.is_structured())
        for (auto& v : j) CollectReferences(v, out);
}

}  // namespace

TEST_F(DriverSessionTest, PathsFromTreeAndFindRoundTripIntoTapObjectAndFind) {
    std::vector<std::string> references;
    const nlohmann::json tree = Send("tree");
    for (auto& o : tree["objects"]) CollectReferences(o["components"], references);
    // The scene file wrote this reference without its leading slash, and the tree prints it with
    // one. Both spellings must therefore work as input below.
    ASSERT_EQ(references, std::vector<std::string>{"/Canvas/Button/Label#Text"});

    // The answer for the bare path is the yardstick: each form in the loop has to find this same
    // object and tap this same point.
    const nlohmann::json label = Send("find Canvas/Button/Label")["found"];
    ASSERT_EQ(label.size(), 1u);
    // Every way the driver prints an object names the same one.
    for (const std::string form : {"/Canvas/Button/Label#Text", "Canvas/Button/Label#Text", "/Canvas/Button/Label",
                                   "Canvas/Button/Label", "/Canvas/Button/Label#RectTransform:0"}) {
        SCOPED_TRACE(form);
        const nlohmann::json found = Send("find " + form)["found"];
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], label[0]);
        const nlohmann::json tap = Send("tap-object " + form);
        ASSERT_TRUE(tap["ok"]) << tap;
        EXPECT_EQ(tap["x"], label[0]["x"]);
        EXPECT_EQ(tap["y"], label[0]["y"]);
    }
    // Root objects, names with spaces and with '#'.
    for (const std::string form : {"Block", "/Block", "/Block#BoxCollider2D", "Item #1", "/Item #1#BoxCollider2D"}) {
        SCOPED_TRACE(form);
        EXPECT_TRUE(Send("tap-object " + form)["ok"]);
        EXPECT_EQ(Send("find " + form)["found"].size(), 1u);
    }
    // In turn: a type the object lacks, an index past its single Text (they count from 0), an
    // index that is no number, a missing object, and no name at all.
    for (const std::string wrong : {"/Canvas/Button/Label#Image", "/Canvas/Button/Label#Text:1", "/Block#BoxCollider2D:x",
                                    "/Nowhere#Text", "/"}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(Send("tap-object " + wrong)["ok"]);
        // Where tap-object reports an error, `find` answers with an empty list.
        EXPECT_TRUE(Send("find " + wrong)["found"].empty());
    }
}

TEST_F(DriverSessionTest, ScreenAndWorldAreInversesAndMatchAnObjectsScreenCentre) {
    const nlohmann::json block = Send("find /Block")["found"][0];
    const nlohmann::json onScreen = Send("screen 3 2 0");
    ASSERT_TRUE(onScreen["ok"]);
    // The block sits at (3, 2, 0), so converting that point must give the screen position `find`
    // reports for the object itself.
    EXPECT_NEAR(onScreen["x"].get<double>(), block["x"].get<double>(), 0.01);
    EXPECT_NEAR(onScreen["y"].get<double>(), block["y"].get<double>(), 0.01);
    // A tap there lands on the block: the top-left origin is the taps' own.
    const nlohmann::json back = Send("world " + block["x"].dump() + " " + block["y"].dump());
    EXPECT_NEAR(back["x"].get<double>(), 3, 1e-3);
    EXPECT_NEAR(back["y"].get<double>(), 2, 1e-3);

    for (auto [x, y] : {std::pair{0.0, 0.0}, {-4.25, 3.5}, {7.5, -5.0}}) {
        // No z is given here, and the trip back has to land on z = 0.
        const nlohmann::json s = Send("screen " + std::to_string(x) + " " + std::to_string(y));
        ASSERT_TRUE(s["ok"]) << s;
        const nlohmann::json w = Send("world " + s["x"].dump() + " " + s["y"].dump());
        EXPECT_NEAR(w["x"].get<double>(), x, 1e-3);
        EXPECT_NEAR(w["y"].get<double>(), y, 1e-3);
        EXPECT_NEAR(w["z"].get<double>(), 0, 1e-3);
    }
}

TEST_F(DriverSessionTest, FindMatchesAComponentTypeAndItsSubtypes) {
    auto paths = [&](const std::string& type) {
        std::vector<std::string> out;
        const nlohmann::json reply = Send("find " + type);
        for (auto& f : reply["found"]) out.push_back(f["path"]);
        return out;
    };
    // A base type matches the circle and both kinds of owner of a box, in tree order: a parent
    // comes before its child, and roots follow the order of the scene file.
    EXPECT_EQ(paths("Collider2D"), (std::vector<std::string>{"Wheel", "Wheel/Spoke", "Block", "Item #1"}));
    EXPECT_EQ(paths("CircleCollider2D"), std::vector<std::string>{"Wheel"});
    EXPECT_EQ(paths("BoxCollider2D"), (std::vector<std::string>{"Wheel/Spoke", "Block", "Item #1"}));
    // A type that no object in the scene carries gives an empty list.
    EXPECT_TRUE(paths("Rigidbody2D").empty());
}

TEST_F(DriverSessionTest, TreeShowsRotationAndTheAnimatorsState) {
    // Gives null when the object has no Animator or the Animator reports no state, so the checks
    // below fail instead of reading a missing key.
    auto animatorState = [](const nlohmann::json& object) {
        for (auto& c : object["components"])
            if (c["type"] == "Animator") return c.value("state", nlohmann::json{});
        return nlohmann::json{};
    };
    const nlohmann::json wheel = Object("Wheel");
    EXPECT_NEAR(wheel["rotation"][2].get<double>(), 30, 1e-3);
    // The spoke's own 15 degrees add to the wheel's 30.
    EXPECT_NEAR(Object("Wheel/Spoke")["rotation"][2].get<double>(), 45, 1e-3);  // in the world
    // Two frames are about 0.03 s, well inside the half second of Wait. The step of one second
    // below goes past it, and as Spin loops, the animator stays there.
    EXPECT_EQ(animatorState(wheel)["state"], "Wait");
    // Run-time state stays out of the authored fields.
    for (auto& c : wheel["components"])
        if (c["type"] == "Animator") {
            EXPECT_FALSE(c["fields"].contains("state"));
        }

    ASSERT_TRUE(Send("step 1")["ok"]);
    EXPECT_EQ(animatorState(Object("Wheel"))["state"], "Spin");
}

TEST_F(DriverSessionTest, BytesThatAreNotUtf8GetValidJsonReplies) {
    // ControlSession answers "no reply" for a line that is not valid JSON.
    const nlohmann::json unknown = Send("fl\xff\xfey");
    // Each byte that cannot be part of UTF-8 becomes one replacement character, EF BF BD in bytes,
    // so two bad bytes give two of them. The lone \xc3 in the next command starts a character that
    // does not go on, and gives one.
    EXPECT_EQ(unknown.value("error", ""), "unknown command: fl\xEF\xBF\xBD\xEF\xBF\xBDy");
    EXPECT_EQ(Send("tap-object /Canvas/\xc3").value("error", ""), "no object at /Canvas/\xEF\xBF\xBD");
    // A failed screenshot logs its file name, bytes and all.
    EXPECT_FALSE(Send("screenshot " + (dir / "no\xff" / "shot.png").string())["ok"]);
    const nlohmann::json logs = Send("logs");
    ASSERT_TRUE(logs["ok"]) << logs;
    bool named = false;
    for (auto& l : logs["lines"]) named = named || l["text"].get<std::string>().find("no\xEF\xBF\xBD") != std::string::npos;
    EXPECT_TRUE(named) << logs;
}

TEST_F(DriverSessionTest, NumbersOutOfRangeAndTimeBeyondAnHourAreRefused) {
    // Covers numbers too large for a double (1e400), finite but huge ones (1e308), nan and
    // infinity, a negative time, and hexadecimal. The time limits are tried just past the edge:
    // 3601 s, and 216001 frames, one more than 60 * 3600.
    for (const std::string command : {"tap 1e308 5", "tap nan 1", "down 1e400 2", "move 3 -inf", "step nan", "step inf",
                                      "step 1e308", "step -1", "step 3601", "frames 216001", "frames 1e308",
                                      "screen 1e308 0 0", "world 5 nan", "screen 0x10 0"}) {
        SCOPED_TRACE(command);
        const nlohmann::json reply = Send(command);
        EXPECT_EQ(reply.value("ok", true), false) << reply;
        EXPECT_TRUE(reply.contains("error"));
    }
    // Two frames from SetUp and this one make three. A refused step that had still run part of its
    // time would show here.
    EXPECT_NEAR(Send("frames 1")["time"].get<double>(), 3 / 60.0, 1e-4);  // nothing above moved the clock
}

TEST_F(DriverSessionTest, AnOverlongLineIsRefusedAndTheSessionGoesOn) {
    // 3u << 20 is 3,145,728 characters on a single line.
    const nlohmann::json reply = Send("find " + std::string(3u << 20, 'x'));
    EXPECT_FALSE(reply.value("ok", true));
    EXPECT_NE(reply.value("error", "").find("longer than"), std::string::npos) << reply;
    // The rest of the long line must have been thrown away: if its tail were read as a command,
    // this reply would belong to that and not to `scene`.
    EXPECT_EQ(Send("scene")["scenes"][0]["name"], "Driver");
}

TEST_F(DriverSessionTest, ScreenshotsReplaceOnlyRegularFilesAndLeaveEverythingElseUntouched) {
    const fs::path shots = dir / "shots";
    fs::create_directories(shots / "folder");
    // Opening a named pipe for writing can block until somebody reads it, so the kind of file has
    // to be checked before it is opened, or the session would hang here.
    ASSERT_EQ(::mkfifo((shots / "pipe.png").c_str(), 0644), 0);
    std::ofstream(shots / "target.txt") << "keep";
    // Writing through this link would change target.txt, which is why its content is compared
    // afterwards.
    fs::create_symlink(shots / "target.txt", shots / "link.png");
    std::ofstream(shots / "old.png") << "old";

    for (const char* refused : {"pipe.png", "link.png", "folder"}) {
        const nlohmann::json reply = Send("screenshot " + (shots / refused).string());
        EXPECT_FALSE(reply.value("ok", true)) << refused;
        EXPECT_NE(reply.value("error", "").find("not a regular file"), std::string::npos) << reply;
    }
    // symlink_status looks at the entry itself, where status would follow a link and report on its
    // target.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(shots / "pipe.png")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(shots / "link.png")));
    EXPECT_EQ(fs::read_symlink(shots / "link.png"), shots / "target.txt");
    std::ifstream target(shots / "target.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "keep");

    // old.png holds plain text so far, so being able to load it as a picture below proves that it
    // was replaced.
    EXPECT_TRUE(Send("screenshot " + (shots / "old.png").string())["ok"]);
    EXPECT_TRUE(Send("screenshot " + (shots / "new.png").string())["ok"]);
    EXPECT_TRUE(engine::Texture::LoadPng(shots / "old.png"));
    EXPECT_TRUE(engine::Texture::LoadPng(shots / "new.png"));
    // No temporary file is left behind.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(shots)) names.push_back(e.path().filename().string());
    // Folders are listed in no particular order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "link.png", "new.png", "old.png", "pipe.png", "target.txt"}));
}

namespace {

// A game component of the kind that reports its progress to tests.
class TraceLikeProgress final : public engine::Component {
public:
    TOBBI_COMPONENT(TraceLikeProgress)
    float speed = 2;
    float progress = 0.25f;
    int areas = 3;
    void Fields(engine::FieldVisitor& v) override { v("speed", speed); }
    void RuntimeState(engine::StateWriter& w) const override {
        w.Number("progress", progress);
        w.Count("areasPainted", areas);
        w.Flag("done", false);
        w.Text("stroke", "A");
        w.Point("brush", {1, 2, 0});
    }
};

// Overrides neither Fields nor RuntimeState, which makes it the case of a component with nothing
// to report.
class Quiet final : public engine::Component {
public:
    TOBBI_COMPONENT(Quiet)
};

// The driver over a test engine: no program, no pictures.
class WorldHost final : public engine::DriverHost {
public:
    explicit WorldHost(engine::Engine& e) : engine_(e) {}
    engine::Engine& engine() override { return engine_; }
    void StepFrame() override { engine_.Step(1.0 / 60.0); }
    bool Screenshot(const std::string&) override { return false; }

private:
    engine::Engine& engine_;
};

class DriverTreeTest : public TestWorld {};

}  // namespace

TEST_F(DriverTreeTest, AGameComponentsRunTimeStateAppearsBesideItsFields) {
    Make("Trace")->AddComponent<TraceLikeProgress>();
    Make("Plain")->AddComponent<Quiet>();
    WorldHost host(E());
    engine::Driver driver(host);
    // This hook is static and so shared by every Driver in the process. The test fills it in
    // itself to have the authored fields written into the tree.
    engine::Driver::dumpFields = [](engine::Component& c) {
        return engine::WriteFields([&c](engine::FieldVisitor& v) { c.Fields(v); });
    };
    bool quit = false;
    const nlohmann::json tree = driver.Execute("tree", quit);
    // Reset before the first ASSERT, which returns from the test when it fails and would otherwise
    // leave the hook set for the tests that follow.
    engine::Driver::dumpFields = nullptr;
    // The objects come in the order they were made: the reporting one first, then the quiet one.
    ASSERT_EQ(tree["objects"].size(), 2u);
    const nlohmann::json trace = tree["objects"][0]["components"][0];
    // Values such as 2 and 0.25 are exact in a float, so they can be compared as equal after being
    // turned into JSON numbers.
    EXPECT_EQ(trace["fields"], (nlohmann::json{{"speed", 2.0}}));
    EXPECT_EQ(trace["state"], (nlohmann::json{{"progress", 0.25}, {"areasPainted", 3}, {"done", false}, {"stroke", "A"},
                                              {"brush", {1.0, 2.0, 0.0}}}));
    EXPECT_FALSE(tree["objects"][1]["components"][0].contains("state"));  // nothing to say, no key
}

}  // namespace driver_test
