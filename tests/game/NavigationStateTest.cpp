// The navigation state the screens share and the play field's size in world units.
#include "TestWorld.h"
#include "engine/core/Screen.h"
#include "screens/CategoryManager.h"
#include "screens/ScreenBoundsManager.h"
#include "screens/SelectionScreenHandler.h"

namespace navigation_state_test {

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

TEST_F(NavigationStateTest, PlayFieldWidthFollowsTheScreenDownToA16By10FieldThenTheHeightGrows) {
    struct Case {
        int width, height;
        float halfWidth, halfHeight;
    };
    // 16:9 and 16:10 keep the 11.52-unit height; 4:3 and an upright phone keep the 16:10 width and
    // see more above and below instead of losing the sides.
    for (const Case c : {Case{1920, 1080, 10.24f, 5.76f}, Case{1920, 1200, 9.216f, 5.76f},
                         Case{1024, 768, 9.216f, 6.912f}, Case{1080, 1920, 9.216f, 16.384f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        EXPECT_NEAR(ScreenBoundsManager::GetScreenHalfWidth(), c.halfWidth, 1e-4f);
        EXPECT_NEAR(ScreenBoundsManager::GetScreenWidth(), 2 * c.halfWidth, 1e-4f);
        EXPECT_NEAR(ScreenBoundsManager::GetScreenHalfHeight(), c.halfHeight, 1e-3f);
        EXPECT_NEAR(ScreenBoundsManager::GetScreenHeight(), 2 * c.halfHeight, 2e-3f);
    }
}

}  // namespace navigation_state_test
