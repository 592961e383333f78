// The app at the screen shapes children meet, with a simulated notch and system bars: the home
// view, the grid and a game keep their buttons inside the window and its safe area, and their
// backgrounds cover the whole window (no bare strips beside them).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ControlSession.h"
#include "GridNavigation.h"
#include "TempFolder.h"

namespace screen_fitting_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Shape {
    int w, h;
};

// Insets as --safe-area takes them: left, top, right, bottom.
constexpr int kLeft = 60, kTop = 40, kRight = 50, kBottom = 30;

class ScreenFittingPlayTest : public ::testing::TestWithParam<Shape> {
protected:
    void TearDown() override { fs::remove(dir.string() + ".log"); }
    TempFolder folder{"tobbi-fit"};
    fs::path dir = folder.path();

    // The object's screen rectangle lies inside the window's safe part (which is inside the window).
    void ExpectInsideSafeArea(ControlSession& game, const std::string& path) {
        SCOPED_TRACE(path);
        const auto r = grid::RectOf(game, path);
        ASSERT_TRUE(r.has_value());
        const Shape s = GetParam();
        EXPECT_GT(r->w, 0);
        EXPECT_GE(r->x, kLeft - 0.5);
        EXPECT_GE(r->y, kTop - 0.5);
        EXPECT_LE(r->x + r->w, s.w - kRight + 0.5);
        EXPECT_LE(r->y + r->h, s.h - kBottom + 0.5);
    }
    // Decoration may reach under a notch, but never past the window's edge.
    void ExpectInsideWindow(ControlSession& game, const std::string& path) {
        SCOPED_TRACE(path);
        const auto r = grid::RectOf(game, path);
        ASSERT_TRUE(r.has_value());
        const Shape s = GetParam();
        EXPECT_GE(r->x, -0.5);
        EXPECT_GE(r->y, -0.5);
        EXPECT_LE(r->x + r->w, s.w + 0.5);
        EXPECT_LE(r->y + r->h, s.h + 0.5);
    }
    // Every background that fits itself to the view covers the whole window.
    void ExpectBackgroundsCover(ControlSession& game) {
        const json found = game.Send("find CoverCameraView")["found"];
        ASSERT_FALSE(found.empty());
        const Shape s = GetParam();
        for (const json& f : found) {
            const std::string path = f["path"];
            SCOPED_TRACE(path);
            const auto r = grid::RectOf(game, path);
            ASSERT_TRUE(r.has_value());
            EXPECT_LE(r->x, 0.5);
            EXPECT_LE(r->y, 0.5);
            EXPECT_GE(r->x + r->w, s.w - 0.5);
            EXPECT_GE(r->y + r->h, s.h - 0.5);
        }
    }
};

TEST_P(ScreenFittingPlayTest, KeyButtonsStayInsideTheSafeAreaAndBackgroundsCoverTheWindow) {
    const Shape s = GetParam();
    ControlSession game(dir, {"--size", std::to_string(s.w) + "x" + std::to_string(s.h), "--safe-area",
                              std::to_string(kLeft) + "," + std::to_string(kTop) + "," + std::to_string(kRight) + "," +
                                  std::to_string(kBottom)});
    ASSERT_TRUE(game.Ok());
    game.Send("step 4");
    ExpectInsideSafeArea(game, "HomeView/Zoom/PlayButton");
    ExpectInsideWindow(game, "HomeView/Zoom/Logo");
    ExpectInsideSafeArea(game, "HomeView/HomeCanvas/SafeArea/SettingsButton");
    ExpectBackgroundsCover(game);

    ASSERT_TRUE(game.Send("tap-object HomeView/Zoom/PlayButton")["ok"]);
    ASSERT_TRUE(grid::WaitForGrid(game));  // a grid taller than the window scrolls through every game on its first showing
    ExpectInsideSafeArea(game, "SelectionView/SelectionCanvas/SafeArea/BackButton");
    ASSERT_TRUE(grid::BringIntoView(game, grid::TilePath(0)));
    ExpectInsideSafeArea(game, grid::TilePath(0));
    ExpectBackgroundsCover(game);

    ASSERT_TRUE(game.Send("tap-object " + grid::TilePath(0))["ok"]);
    game.Send("step 3.5");
    ASSERT_EQ(game.Send("scene")["scenes"][0]["index"], 2);
    ExpectInsideSafeArea(game, "GameCanvas/TopBar/BackButton");
    ExpectBackgroundsCover(game);
    // The back button still works from its new place.
    ASSERT_TRUE(game.Send("tap-object GameCanvas/TopBar/BackButton")["ok"]);
    game.Send("step 3");
    EXPECT_EQ(game.Send("scene")["scenes"][0]["index"], 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenFittingPlayTest,
                         ::testing::Values(Shape{1024, 768}, Shape{1280, 720}, Shape{2560, 1080}, Shape{720, 1280},
                                           Shape{3000, 700}),
                         [](const ::testing::TestParamInfo<Shape>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace

}  // namespace screen_fitting_play_test
