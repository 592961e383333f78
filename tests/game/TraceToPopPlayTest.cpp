// Trace to pop played from the grid through the automation driver: dragging the nozzle along a
// picture's strokes (read from the picture's run-time state, turned into screen pixels by the
// driver) reveals the picture in colour, inflates the balloon to its full size and runs the pump's
// looping hiss only while the nozzle is held; the finished balloon is released, pops at a touch,
// and the next picture comes. A drag that does not start on the nozzle traces nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ControlSession.h"
#include "GridNavigation.h"
#include "engine/render/Texture.h"

namespace trace_to_pop_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Point {
    double x = 0, y = 0;
};

class TraceToPopPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tobbi-trace-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".log");
    }

    static const std::string& Root() {
        static const std::string root = "Stage/Trace To Pop";
        return root;
    }
    // The state of the first component of `type` at `path`, or of any object under the current
    // picture when `path` is a suffix starting with "/".
    static json State(ControlSession& game, const std::string& path, const std::string& type) {
        const json tree = game.Send("tree");
        for (const json& o : tree["objects"]) {
            const std::string p = o.value("path", "");
            const bool match = path.front() == '/' ? p.size() >= path.size() && p.compare(p.size() - path.size(), path.size(), path) == 0 &&
                                                         p.find(Root() + "/Pictures/") == 0
                                                   : p == path;
            if (!match || !o.value("activeInHierarchy", false)) continue;
            for (const json& c : o["components"])
                if (c.value("type", "") == type) return c.value("state", json::object());
        }
        return json::object();
    }
    static json Manager(ControlSession& game) { return State(game, Root(), "TraceToPopManager"); }
    static std::string Picture(ControlSession& game) { return Manager(game).value("currentTraceObject", ""); }
    static std::vector<std::vector<Point>> Strokes(ControlSession& game) {
        const json s = State(game, Picture(game) + "/Trace", "GeometryContainer");
        std::vector<std::vector<Point>> strokes(s.value("strokes", 0));
        for (size_t g = 0; g < strokes.size(); ++g)
            for (int i = 0; i < s.value("stroke" + std::to_string(g) + ".count", 0); ++i) {
                const json& p = s["stroke" + std::to_string(g) + "." + std::to_string(i)];
                strokes[g].push_back({p[0].get<double>(), p[1].get<double>()});
            }
        return strokes;
    }
    static Point Screen(ControlSession& game, Point world) {
        const json r = game.Send("screen " + std::to_string(world.x) + " " + std::to_string(world.y) + " 0");
        return {r["x"].get<double>(), r["y"].get<double>()};
    }
    static std::string At(const char* verb, Point p) {
        return std::string(verb) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
    }
    // A finger down on the nozzle (or on `from`), along the stroke in small steps, and (when `lift`) up.
    static void TraceStroke(ControlSession& game, const std::vector<Point>& stroke, double upTo = 1, bool lift = true,
                            const Point* from = nullptr) {
        Point at = from ? Screen(game, *from) : Nozzle(game);
        game.Send(At("down", at));
        game.Send("frames 1");
        const size_t last = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(stroke.size() - 1) * upTo));
        for (size_t i = 0; i < last; ++i)
            for (int k = 1; k <= 6; ++k) {
                const Point a = stroke[i], b = stroke[i + 1];
                at = Screen(game, {a.x + (b.x - a.x) * k / 6, a.y + (b.y - a.y) * k / 6});
                game.Send(At("move", at));
                game.Send("frames 1");
            }
        if (lift) {
            game.Send(At("up", at));
            game.Send("frames 1");
        }
    }
    static Point Nozzle(ControlSession& game) {
        const json found = game.Send("find " + Picture(game) + "/Nozzle");
        if (!found.contains("found") || found["found"].empty()) return {};
        return {found["found"][0]["x"].get<double>(), found["found"][0]["y"].get<double>()};
    }
    static bool Played(ControlSession& game, const std::string& clipPart, bool* loop = nullptr) {
        const json sounds = game.Send("sounds");
        for (const json& s : sounds["sounds"])
            if (s.value("clip", "").find(clipPart) != std::string::npos) {
                if (loop) *loop = s.value("loop", false);
                return true;
            }
        return false;
    }
    static double AnchorScale(ControlSession& game) {
        const json tree = game.Send("tree");
        for (const json& o : tree["objects"])
            if (o.value("path", "") == Picture(game) + "/Balloon/Anchor") return o["scale"][0].get<double>();
        return -1;
    }
    engine::Rgba8 PixelOf(ControlSession& game, Point world, const std::string& name) {
        const fs::path file = dir / name;
        game.Send("screenshot " + file.string());
        const auto shot = engine::Texture::LoadPng(file);
        if (!shot) return {};
        const Point p = Screen(game, world);
        return shot->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    static int Saturation(engine::Rgba8 c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

    fs::path dir;
};

}  // namespace

TEST_F(TraceToPopPlayTest, TracingTheStrokesInflatesReleasesAndPopsTheBalloonThenTheNextPictureComes) {
    ControlSession game(dir / "data", {"--size", "1280x720", "--seed", "3"});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(grid::OpenGame(game, "Trace To Pop"));
    game.Send("step 1.5");  // the picture slides in
    const std::string first = Picture(game);
    ASSERT_FALSE(first.empty());
    const auto strokes = Strokes(game);
    ASSERT_FALSE(strokes.empty());
    EXPECT_NEAR(AnchorScale(game), 0.4, 1e-3);
    // Halfway along the first stroke, away from its start dot.
    const auto& s0 = strokes[0];
    const Point middle = s0.size() > 2 ? s0[s0.size() / 2]
                                       : Point{(s0.front().x + s0.back().x) / 2, (s0.front().y + s0.back().y) / 2};
    const engine::Rgba8 pale = PixelOf(game, middle, "before.png");
    game.Send("sounds");

    // Half of the first stroke with the finger held: the pump hisses in a loop, the balloon grows.
    TraceStroke(game, strokes[0], 0.5, false);
    bool loop = false;
    EXPECT_TRUE(Played(game, "tracetopop/pump", &loop));
    EXPECT_TRUE(loop);
    EXPECT_TRUE(Manager(game).value("pumpSoundPlaying", false));
    const double progress = State(game, first + "/Trace", "TraceInput").value("progress", 0.0);
    EXPECT_GT(progress, 0.0);
    EXPECT_GT(AnchorScale(game), 0.4);
    game.Send("up 0 0");
    game.Send("frames 2");
    EXPECT_FALSE(Manager(game).value("pumpSoundPlaying", true)) << "the hiss goes on after the finger lifted";

    // Every stroke from where it stands; the colour shows along the path.
    for (size_t s = 0; s < strokes.size(); ++s) {
        TraceStroke(game, strokes[s]);
        if (s == 0 && strokes.size() > 1) {
            const engine::Rgba8 traced = PixelOf(game, middle, "during.png");
            EXPECT_GT(Saturation(traced), Saturation(pale) + 60) << "no reveal colour along the path";
        }
        game.Send("step 1.5");  // the glide to the next stroke
    }
    const json input = State(game, first + "/Trace", "TraceInput");
    EXPECT_TRUE(input.value("finished", false));
    EXPECT_DOUBLE_EQ(input.value("progress", 0.0), 1.0);
    EXPECT_NEAR(AnchorScale(game), 1.2, 1e-3);
    EXPECT_FALSE(Manager(game).value("pumpSoundPlaying", true));
    EXPECT_TRUE(Played(game, "tracetopop/release"));

    // Released: a touch pops it, and a new picture slides in.
    const json balloon = game.Send("find " + first + "/Balloon");
    ASSERT_TRUE(balloon.value("ok", false)) << balloon.dump();
    game.Send("tap-object " + first + "/Balloon");
    game.Send("frames 2");
    EXPECT_TRUE(Played(game, "/pop/"));
    game.Send("step 2");
    EXPECT_EQ(Manager(game).value("picturesShown", 0), 2);
    EXPECT_NE(Picture(game), first);
    EXPECT_NEAR(AnchorScale(game), 0.4, 1e-3);
    const json logs = game.Send("logs");
    for (const json& l : logs["lines"]) EXPECT_NE(l.value("level", ""), "error") << l.value("text", "");
}

TEST_F(TraceToPopPlayTest, ADragThatMissesTheNozzleTracesNothing) {
    ControlSession game(dir / "data", {"--size", "1280x720", "--seed", "5"});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(grid::OpenGame(game, "Trace To Pop"));
    game.Send("step 1.5");
    auto strokes = Strokes(game);
    ASSERT_FALSE(strokes.empty());
    // The same drag, three units below the path.
    for (auto& p : strokes[0]) p.y -= 3;
    TraceStroke(game, strokes[0], 1, true, &strokes[0].front());
    EXPECT_DOUBLE_EQ(State(game, Picture(game) + "/Trace", "TraceInput").value("progress", -1.0), 0.0);
    EXPECT_NEAR(AnchorScale(game), 0.4, 1e-3);
    EXPECT_FALSE(Played(game, "tracetopop/pump"));
}

}  // namespace trace_to_pop_play_test
