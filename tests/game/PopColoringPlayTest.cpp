// Pop colouring played from the grid through the automation driver: a balloon popped over a white
// part of the picture leaves its own colour there while the picture's lines stay dark, done clears
// the balloons and brings a new picture with its voice, and done is not taken while a picture pops in.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "ControlSession.h"
#include "GridNavigation.h"
#include "engine/render/Texture.h"

namespace pop_coloring_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using engine::Rgba8;
using engine::Texture;

const std::string kRoot = "Stage/Pop Coloring";
const std::string kDone = kRoot + "/PopColoringCanvas/DoneButton";

class PopColoringPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tobbi-popcolor-" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".log");
    }

    static json State(const json& tree, const std::string& type, const std::string& pathPart = "") {
        for (const json& o : tree["objects"])
            if (o.value("path", "").find(pathPart) != std::string::npos)
                for (const json& c : o["components"])
                    if (c.value("type", "") == type) return c.value("state", json::object());
        return json::object();
    }
    static json Manager(ControlSession& game) { return State(game.Send("tree"), "PopColoringManager"); }
    static bool Played(ControlSession& game, const std::string& clipPart) {
        const json sounds = game.Send("sounds");
        for (const json& s : sounds["sounds"])
            if (s.value("clip", "").find(clipPart) != std::string::npos) return true;
        return false;
    }
    static bool WaitForDone(ControlSession& game) {
        for (int i = 0; i < 40; ++i) {
            if (Manager(game).value("canClick", false)) return true;
            game.Send("step 0.1");
        }
        return false;
    }

    // The current picture: its line drawing as built, and where it is on screen.
    struct Picture {
        std::shared_ptr<Texture> page;
        grid::Box rect;
        std::string path;
        // The page pixel under a screen point.
        Rgba8 At(double x, double y) const {
            return page->GetPixel(static_cast<int>((x - rect.x) / rect.w * page->Width()),
                                  static_cast<int>((y - rect.y) / rect.h * page->Height()));
        }
        // Well inside a light area: no line and no edge of the picture within a few pixels.
        bool WhiteAround(double x, double y) const {
            for (int dy = -8; dy <= 8; ++dy)
                for (int dx = -8; dx <= 8; ++dx) {
                    const Rgba8 p = At(x + dx, y + dy);
                    if (p.a < 255 || p.r < 240) return false;
                }
            return true;
        }
    };
    static std::optional<Picture> CurrentPicture(ControlSession& game) {
        const json tree = game.Send("tree");
        std::ifstream in(fs::path(TOBBI_BINARY_DIR) / "content/catalog.generated.json");
        const json catalog = json::parse(in, nullptr, false);
        for (const json& o : tree["objects"]) {
            if (!o.value("path", "").ends_with("/Picture") || !o.contains("screenRect")) continue;
            for (const json& c : o["components"]) {
                if (c.value("type", "") != "SpriteRenderer") continue;
                const std::string sprite = c["fields"].value("sprite", "");
                for (const json& a : catalog["assets"])
                    if (a.value("path", "") == sprite) {
                        const json& r = o["screenRect"];
                        Picture p{Texture::LoadPng(fs::path(TOBBI_BINARY_DIR) / "content" / a.value("file", "")),
                                  {r["x"].get<double>(), r["y"].get<double>(), r["w"].get<double>(), r["h"].get<double>()},
                                  o.value("path", "")};
                        if (p.page) return p;
                    }
            }
        }
        return std::nullopt;
    }

    fs::path dir;
};

}  // namespace

TEST_F(PopColoringPlayTest, APoppedBalloonLeavesItsColourUnderDarkLinesAndDoneBringsTheNextPicture) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(grid::OpenGame(game, "Pop Coloring"));
    ASSERT_TRUE(WaitForDone(game)) << "the first picture never finished popping in";
    const std::optional<Picture> picture = CurrentPicture(game);
    ASSERT_TRUE(picture) << "no picture on the stage";
    const std::string first = Manager(game).value("currentColorObject", "");

    // Wait for a balloon over a white part of the picture and pop it there.
    double tx = 0, ty = 0;
    json colour;
    for (int i = 0; i < 300 && colour.is_null(); ++i) {
        const json tree = game.Send("tree");
        for (const json& o : tree["objects"]) {
            if (!o.value("path", "").ends_with("/SplashBalloon") || !o.contains("screenRect")) continue;
            const json& r = o["screenRect"];
            const double x = r["x"].get<double>() + r["w"].get<double>() / 2, y = r["y"].get<double>() + r["h"].get<double>() / 2;
            // The game looks for the picture around the balloon's knot (the foot of its rectangle).
            const double knot = r["y"].get<double>() + r["h"].get<double>();
            if (!picture->WhiteAround(x, y) || knot > picture->rect.y + picture->rect.h - 40) continue;
            for (const json& c : o["components"])
                if (c.value("type", "") == "BalloonSplashHandler") colour = c["fields"]["balloonEffectColor"];
            tx = x, ty = y;
            break;
        }
        if (colour.is_null()) game.Send("step 0.1");
    }
    ASSERT_FALSE(colour.is_null()) << "no balloon came over a white part of the picture";
    game.Send("sounds");
    game.Send("tap " + std::to_string(tx) + " " + std::to_string(ty));
    EXPECT_TRUE(Played(game, "audio/pop/pop_")) << "the balloon popped without a sound";
    json tap = State(game.Send("tree"), "TapColoring", picture->path);
    EXPECT_EQ(tap.value("splashes", 0), 1) << "the splash shows at once";
    EXPECT_EQ(tap.value("blots", 0), 0) << "the paint comes a moment later";
    game.Send("step 1.1");
    tap = State(game.Send("tree"), "TapColoring", picture->path);
    EXPECT_EQ(tap.value("blots", 0), 1);

    // Once the splash has faded and no balloon floats over the spot, the screen shows the paint.
    game.Send("step 0.5");
    for (int i = 0; i < 50; ++i) {
        bool clear = true;
        const json found = game.Send("find BalloonSplashHandler");  // kept: a loop over part of a temporary dangles
        for (const json& b : found["found"])
            clear = clear && std::hypot(b["x"].get<double>() - tx, b["y"].get<double>() - ty) > 220;
        if (clear) break;
        game.Send("step 0.1");
    }
    const fs::path shot = dir / "painted.png";
    ASSERT_TRUE(game.Send("screenshot " + shot.string())["ok"]);
    const auto frame = Texture::LoadPng(shot);
    ASSERT_NE(frame, nullptr);
    const Rgba8 want{static_cast<uint8_t>(std::lround(colour[0].get<double>() * 255)),
                     static_cast<uint8_t>(std::lround(colour[1].get<double>() * 255)),
                     static_cast<uint8_t>(std::lround(colour[2].get<double>() * 255)), 255};
    const Rgba8 got = frame->GetPixel(static_cast<int>(tx), static_cast<int>(ty));
    EXPECT_NEAR(got.r, want.r, 6);
    EXPECT_NEAR(got.g, want.g, 6);
    EXPECT_NEAR(got.b, want.b, 6);
    // Lines under the blot stay dark (their middles: their edges blend as the page is scaled down).
    const auto lineMiddle = [&](double x, double y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (const Rgba8 p = picture->At(x + dx, y + dy); p.a < 255 || p.r > 50) return false;
        return true;
    };
    int lines = 0;
    for (int dy = -60; dy <= 60; dy += 2)
        for (int dx = -60; dx <= 60; dx += 2) {
            if (!lineMiddle(tx + dx, ty + dy)) continue;
            const Rgba8 s = frame->GetPixel(static_cast<int>(tx) + dx, static_cast<int>(ty) + dy);
            EXPECT_LT(std::max({s.r, s.g, s.b}), 110) << "a line went light at " << dx << ", " << dy;
            ++lines;
        }
    RecordProperty("linePixelsChecked", lines);

    // Done: the balloons go, the picture bounces, and a new one comes with its voice.
    game.Send("sounds");
    ASSERT_TRUE(game.Send("tap-object " + kDone)["ok"]);
    EXPECT_TRUE(Played(game, "common/button_click")) << "done made no sound";
    game.Send("step 0.5");
    EXPECT_TRUE(game.Send("find BalloonSplashHandler")["found"].empty()) << "balloons stayed after done";
    for (int i = 0; i < 40 && Manager(game).value("currentColorObject", "") == first; ++i) game.Send("step 0.1");
    const json next = Manager(game);
    EXPECT_NE(next.value("currentColorObject", ""), first);
    EXPECT_EQ(next.value("picturesShown", 0), 2);
    // Done while the new picture pops in is not taken.
    game.Send("tap-object " + kDone);
    game.Send("step 0.5");
    EXPECT_TRUE(Played(game, "audio/voice/popcoloring/new_")) << "the new picture came without a word";
    ASSERT_TRUE(WaitForDone(game));
    game.Send("step 3");
    EXPECT_EQ(Manager(game).value("picturesShown", 0), 2) << "a press during the pop-in was taken";
    EXPECT_EQ(State(game.Send("tree"), "PaintLayer").value("paintedPixels", -1), 0) << "the new picture starts white";
    EXPECT_FALSE(game.Send("find BalloonSplashHandler")["found"].empty()) << "the balloons did not come back";
    const json logs = game.Send("logs");
    for (const json& l : logs["lines"]) EXPECT_NE(l.value("level", ""), "error") << l.value("text", "");
}

}  // namespace pop_coloring_play_test
