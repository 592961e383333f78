// Pictures and sounds missing from the content or damaged in it: the start-up and selection scenes
// still load, each gap is one error line naming its asset and field, and a child still gets from
// the home view through the grid into a game.
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "screens/PirrowSelectionScreenAnimController.h"
#include "app/AppSetup.h"
#include "app/PluginManager.h"
#include "engine/automation/Driver.h"
#include "engine/content/Catalog.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/input/Input.h"

namespace damaged_content_test {

using namespace engine;

namespace {

// The driver over this test's engine, as the headless program runs it.
class InProcessHost final : public DriverHost {
public:
    explicit InProcessHost(Engine& engine) : engine_(engine) {}
    Engine& engine() override { return engine_; }
    void StepFrame() override { engine_.Step(1.0 / 60.0); }
    bool Screenshot(const std::string&) override { return false; }

private:
    Engine& engine_;
};

struct Damage {
    const char* name;
    const char* asset;  // catalogue path
    const char* kind;
    bool corrupt;       // false: the file is gone
    const char* line;   // what its error line says, after the asset's own words
};

const std::string kTiles = "SelectionView/SelectionCanvas/GridArea/ScrollView/Viewport/Content/Tile";

class DamagedContentTest : public TestWorld, public ::testing::WithParamInterface<Damage> {
protected:
    // The real content, behind a root of this test's that lists the damaged asset first.
    void Boot(const Damage& d) {
        ASSERT_TRUE(app::SetUpContent(E()));
        Catalog& catalog = E().Module<Catalog>();
        const std::filesystem::path root = dataDir / "content";
        const std::string file = "damaged/" + std::filesystem::path(d.asset).filename().string();
        std::filesystem::create_directories(root / "damaged");
        std::ofstream(root / "catalog.json") << R"({"assets":[{"path":")" << d.asset << R"(","file":")" << file
                                             << R"(","label":"Damaged","kind":")" << d.kind << R"("}]})";
        if (d.corrupt) std::ofstream(root / file) << "not what it claims to be";
        std::vector<std::filesystem::path> roots{root};
        for (const auto& r : catalog.Roots()) roots.push_back(r);
        ASSERT_TRUE(catalog.Open(roots));
        // Not a first launch: the grid takes touches as soon as its tiles are in.
        engine::Platform().prefs().SetInt(PirrowSelectionScreenAnimController::FIRST_TIME_KEY, 1);
        Input();
        E().Module<ColliderRaycaster>();
        E().scenes().LoadSceneAsync(0);
        host = std::make_unique<InProcessHost>(E());
        driver = std::make_unique<Driver>(*host);
    }
    bool Run(const std::string& command) {
        bool quit = false;
        const nlohmann::json reply = driver->Execute(command, quit);
        EXPECT_TRUE(reply.value("ok", false)) << command << ": " << reply.dump();
        return reply.value("ok", false);
    }
    int ActiveScene() { return E().scenes().ActiveScene()->buildIndex(); }

    void TearDown() override {
        driver.reset();
        host.reset();
        TestWorld::TearDown();
    }

    std::unique_ptr<InProcessHost> host;
    std::unique_ptr<Driver> driver;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

}  // namespace

TEST_P(DamagedContentTest, TheScenesLoadWithOneLinePerGapAndAGameStillOpens) {
    const Damage& d = GetParam();
    Boot(d);
    ASSERT_TRUE(Run("step 5"));  // the splash, then the home view
    ASSERT_EQ(ActiveScene(), 1);

    ASSERT_TRUE(Run("tap-object HomeView/Zoom/PlayButton"));
    ASSERT_TRUE(Run("step 4"));
    // The grid's tiles are made when the grid first shows.
    EXPECT_EQ(CountLogged(std::string(d.asset) + "' was not found; left empty") +
                  CountLogged(std::string(d.asset) + "\" cannot be loaded; left empty") +
                  CountLogged("Could not load '" + std::string(d.asset) + "' from 'damaged/"),
              CountLogged(d.asset))
        << "every line about the asset says it was left out";
    EXPECT_EQ(CountLogged(d.line), 1) << d.line;
    ASSERT_TRUE(Run("tap-object " + kTiles + "1"));  // letters
    ASSERT_TRUE(Run("step 3.5"));
    EXPECT_EQ(ActiveScene(), 2);
    ASSERT_NE(PluginManager::Instance, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, DamagedContentTest,
    ::testing::Values(
        Damage{"StartupSoundMissing", "Assets/Audios/Common/button_click.ogg", "audio", false,
               "Scene 'scenes/Startup.scene.json': object 'PluginManager': component 'AudioHandler': field "
               "'commonSounds[2].audioClip': File 'damaged/button_click.ogg' of 'Assets/Audios/Common/button_click.ogg'"},
        Damage{"StartupPictureDamaged", "Assets/Sprites/Transition/curtain_left.png", "sprite", true,
               "Scene 'scenes/Startup.scene.json': object 'PluginManager/TransitionCanvas/Transition/CurtainLeft': "
               "component 'Image': field 'sprite': Could not load 'Assets/Sprites/Transition/curtain_left.png'"},
        Damage{"PlayButtonPictureMissing", "Assets/Sprites/UI/button_play.png", "sprite", false,
               "Scene 'scenes/Selection.scene.json': object 'HomeView/Zoom/PlayButton': component 'SpriteRenderer': "
               "field 'sprite': File 'damaged/button_play.png' of 'Assets/Sprites/UI/button_play.png' was not found"},
        Damage{"TilePictureDamaged", "Assets/Sprites/UI/tile_blue.png", "sprite", true,
               "Selection screen: row 1 of Category.json (\"Letters\"): its picture "
               "\"Assets/Sprites/UI/tile_blue.png\" cannot be loaded; left empty"},
        Damage{"SelectionSoundMissing", "Assets/Audios/Common/item_pick.ogg", "audio", false,
               "Scene 'scenes/Selection.scene.json': object 'SelectionView': component "
               "'PirrowSelectionScreenAnimController': field 'iconEnterSound_Pop': File 'damaged/item_pick.ogg'"},
        Damage{"HomeBalloonPictureMissing", "Assets/Sprites/Balloons/balloon_red.png", "sprite", false,
               "Data asset 'data/HomeBalloons.data.json': field 'balloonData[0].balloonSprite': File "
               "'damaged/balloon_red.png' of 'Assets/Sprites/Balloons/balloon_red.png' was not found"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace damaged_content_test
