// The screen's safe area from simulated insets (what --safe-area sets), and the canvas scaler's
// ways of meeting a screen of another shape than its reference.
#include <cmath>

#include "TestWorld.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace screen_safe_area_test {

using namespace engine;

namespace {

using ScreenSafeAreaTest = TestWorld;

}  // namespace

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

    // Held upright, a turned reference keeps a landscape layout's size: 720 x 1280 scales as
    // 1280 x 720 does; landscape screens are not affected.
    scaler.screenMatchMode = ScreenMatchMode::Expand;
    scaler.turnReferenceWithScreen = true;
    EXPECT_NEAR(scaler.ScaleFactorFor({720, 1280}), 720.0f / 1080, 1e-5f);
    EXPECT_NEAR(scaler.ScaleFactorFor({1280, 720}), 720.0f / 1080, 1e-5f);
    EXPECT_NEAR(scaler.ScaleFactorFor({1024, 768}), 1024.0f / 1920, 1e-5f);
}

}  // namespace screen_safe_area_test
