// The navigation state the screens share and the play field's size in world units.
#include "TestWorld.h"
#include "engine/core/Screen.h"
#include "screens/CategoryManager.h"
#include "screens/ScreenBoundsManager.h"
#include "screens/SelectionScreenHandler.h"

namespace {
using NavigationStateTest = TestWorld;
}  // namespace

TEST_F(NavigationStateTest, EveryRunStartsWithNothingPressed) {
    EXPECT_TRUE(CategoryManager::SelectedCategory.empty());
    EXPECT_FALSE(SelectionScreenHandler::LoadingFromGameScreen);
    EXPECT_FALSE(SelectionScreenHandler::cameFromSelectionScreen);

    CategoryManager::SelectedCategory = "Letters";
    SelectionScreenHandler::cameFromSelectionScreen = true;
    SelectionScreenHandler::LoadingFromGameScreen = true;
    Restart();  // a new launch
    EXPECT_TRUE(CategoryManager::SelectedCategory.empty());
    EXPECT_FALSE(SelectionScreenHandler::LoadingFromGameScreen);
    EXPECT_FALSE(SelectionScreenHandler::cameFromSelectionScreen);
}

TEST_F(NavigationStateTest, PlayFieldWidthFollowsTheScreenAndItsHeightIsFixed) {
    struct Case {
        int width, height;
        float halfWidth, fullWidth;
    };
    for (const Case c : {Case{1080, 1920, 3.24f, 6.48f}, Case{1920, 1080, 10.24f, 20.48f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        EXPECT_NEAR(ScreenBoundsManager::GetScreenHalfWidth(), c.halfWidth, 1e-4f);
        EXPECT_NEAR(ScreenBoundsManager::GetScreenWidth(), c.fullWidth, 1e-4f);
        EXPECT_FLOAT_EQ(ScreenBoundsManager::GetScreenHalfHeight(), 5.76f);
        EXPECT_FLOAT_EQ(ScreenBoundsManager::GetScreenHeight(), 11.52f);
    }
}
