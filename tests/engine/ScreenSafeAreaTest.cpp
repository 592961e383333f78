// The screen's safe area from simulated insets, the --safe-area option that sets them, and the
// canvas scaler's ways of meeting a screen of another shape than its reference.
#include <cmath>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/backend/Host.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

using namespace engine;

namespace {

std::optional<HostOptions> Parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "tobbi-mini");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return ParseHostOptions(static_cast<int>(args.size()), argv.data(), error);
}

using ScreenSafeAreaTest = TestWorld;

}  // namespace

TEST(SafeAreaOption, InsetsAreReadAndOddValuesRefused) {
    std::string error;
    auto o = Parse({"--headless", "--safe-area", "80,40,60,20"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->safeInsets, (std::array<int, 4>{80, 40, 60, 20}));
    EXPECT_EQ(Parse({}, error)->safeInsets, (std::array<int, 4>{0, 0, 0, 0}));
    for (const char* bad : {"80,40,60", "80,40,60,20,1", "a,b,c,d", "-1,0,0,0", "0,0,0,5000", "80;40;60;20", ""}) {
        SCOPED_TRACE(bad);
        error.clear();
        EXPECT_FALSE(Parse({"--safe-area", bad}, error));
        EXPECT_NE(error.find("--safe-area"), std::string::npos);
    }
}

TEST_F(ScreenSafeAreaTest, InsetsShapeTheSafeAreaAndOutliveResizes) {
    EXPECT_EQ(Screen::safeArea, (Rect{0, 0, 1280, 720}));
    Screen::SetSafeInsets({80, 40, 60, 20});  // left, top, right, bottom
    EXPECT_EQ(Screen::safeArea, (Rect{80, 20, 1140, 660}));
    Screen::SetSize(1000, 500);
    EXPECT_EQ(Screen::safeArea, (Rect{80, 20, 860, 440}));
    // Insets wider than a small window leave an empty area, never a negative one.
    Screen::SetSize(100, 50);
    EXPECT_EQ(Screen::safeArea, (Rect{80, 20, 0, 0}));
    Screen::Reset();
    EXPECT_EQ(Screen::safeArea, (Rect{0, 0, 1280, 720}));
}

TEST(CanvasScalerModes, ExpandKeepsTheReferenceOnScreenAndShrinkCoversIt) {
    CanvasScaler scaler;  // 1920 x 1080
    struct Case {
        Vec2 screen;
        float expand, shrink, blend;  // blend: match 0.5 on a log scale
    } cases[] = {
        {{1024, 768}, 1024.0f / 1920, 768.0f / 1080, std::sqrt(1024.0f / 1920 * 768.0f / 1080)},
        {{1920, 1080}, 1, 1, 1},
        {{2520, 1080}, 1, 2520.0f / 1920, std::sqrt(2520.0f / 1920)},
        {{720, 1280}, 720.0f / 1920, 1280.0f / 1080, std::sqrt(720.0f / 1920 * 1280.0f / 1080)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.x);
        scaler.screenMatchMode = ScreenMatchMode::Expand;
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.expand, 1e-5f);
        scaler.screenMatchMode = ScreenMatchMode::Shrink;
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.shrink, 1e-5f);
        scaler.screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
        scaler.matchWidthOrHeight = 0.5f;
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.blend, 1e-5f);
    }
    EXPECT_EQ(scaler.ScaleFactorFor({0, 720}), 1);
}
