// Trace to pop with pictures missing from the content: a picture that will not load is reported
// with its address and the next one is tried, once, and the game stays up without a picture.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/GameScenes.h"
#include "app/PluginManager.h"
#include "engine/content/Catalog.h"
#include "engine/input/ColliderRaycaster.h"
#include "screens/CategoryManager.h"
#include "screens/GameScreenHandler.h"
#include "screens/SelectionScreenHandler.h"
#include "trace/trace_to_pop/TraceToPopManager.h"

namespace trace_to_pop_content_test {

using namespace engine;

namespace {

class TraceToPopContentTest : public TestWorld {
protected:
    // The real content behind a root of this test's in which the listed pictures have no file.
    void Boot(const std::vector<int>& missing) {
        ASSERT_TRUE(app::SetUpContent(E()));
        Catalog& catalog = E().Module<Catalog>();
        const std::filesystem::path root = dataDir / "content";
        std::filesystem::create_directories(root);
        std::string assets;
        for (int k : missing)
            assets += std::string(assets.empty() ? "" : ",") + R"({"path":"Assets/GamePrefabs/Trace_)" +
                      std::to_string(k) + R"(.template.json","file":"gone/Trace.template.json","label":"GamePrefabs","kind":"template"})";
        std::ofstream(root / "catalog.json") << R"({"assets":[)" << assets << "]}";
        std::vector<std::filesystem::path> roots{root};
        for (const auto& r : catalog.Roots()) roots.push_back(r);
        ASSERT_TRUE(catalog.Open(roots));
        E().Module<ColliderRaycaster>();
        E().scenes().LoadSceneAsync(0);
        RunFor(4);
        ASSERT_NE(PluginManager::Instance, nullptr);
        CategoryManager::SelectedCategory = "Trace To Pop";
        SelectionScreenHandler::cameFromSelectionScreen = false;
        PluginManager::Instance->SwitchSceneAndWait(GameScenes::GameScene, true);
        for (int i = 0; i < 600 && !GameScreenHandler::IsGameSceneRevealed; ++i) Frames(1);
        ASSERT_TRUE(GameScreenHandler::IsGameSceneRevealed);
        RunFor(2);
    }
};

}  // namespace

TEST_F(TraceToPopContentTest, EveryPictureMissingMeansTwoReportedTriesAndNoPicture) {
    Boot({0, 1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_NE(TraceToPopManager::Instance, nullptr);
    EXPECT_EQ(CountLogged("TraceToPopManager: no picture at '/Trace_"), 2);
    EXPECT_EQ(CountLogged("; trying the next one"), 1);
    EXPECT_EQ(TraceToPopManager::Instance->GetCurrentTraceObject(), nullptr);
    RunFor(5);
    EXPECT_EQ(E().scenes().ActiveScene()->buildIndex(), static_cast<int>(GameScenes::GameScene));
}

}  // namespace trace_to_pop_content_test
