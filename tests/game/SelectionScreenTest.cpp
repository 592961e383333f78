// The selection scene: the category grid bound to "Category.json", the rate-us prompt on returns
// from a game, the home view's play button and its zoom-and-fade into the selection view, and the
// first-time scroll through every game. The app starts from its real start-up content; the
// selection scene itself is put together here, so each test sees exactly the parts it needs.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/GameConstants.h"
#include "app/GameScenes.h"
#include "app/InAppReview.h"
#include "app/PluginManager.h"
#include "app/RateUsDialogHandler.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/content/Catalog.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Services.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/content/Template.h"
#include "engine/ui/Ui.h"
#include "parent/ParentalGateHandler.h"
#include "screens/CategoryManager.h"
#include "screens/HomeScreenAnimController.h"
#include "screens/HomeSelectionToggleController.h"
#include "screens/PirrowSelectionScreenAnimController.h"
#include "screens/SelectionScreenHandler.h"
#include "screens/SelectionScreenPlayButton.h"

namespace selection_screen_test {

using namespace engine;

namespace {

// Every wait in the tests is built from this step, so it has to match the step that Frames() and
// RunFor() advance by.
constexpr double kFrame = 1.0 / 60.0;
// That is 2.5/60, about 0.042 s. Subtracting it from a wait stops just before an expected moment,
// and adding it lands just after, so the checks on either side don't hinge on a single frame.
constexpr double kSlack = 2.5 * kFrame;  // waits resume on the first frame at or after their time; tweens a frame later

// Row 0 is a plain game and row 1 a promotion with a link, so a two-button grid covers both kinds
// of press. The extra "note" key lets the first test show that unknown keys log no error.
const std::string kTwoRows = R"({"categoryButtons":[
    {"categoryName":"Letters Pop"},
    {"categoryName":"CrossPromotion_Farm","categoryType":"https://example.com/farm","moreAppName":"Farm Friends"}],
  "note":"keys we do not know are not ours"})";

// The selection scene's parts, wired as the scene wires them.
struct SelectionScene {
    // These are plain pointers to objects that live in the scene. They are valid only while that
    // scene is loaded, and this struct frees nothing.
    HomeSelectionToggleController* toggle = nullptr;
    SceneObject* home = nullptr;
    SceneObject* zoom = nullptr;
    SpriteRenderer* zoomSprite = nullptr;
    SpriteRenderer* hiddenSprite = nullptr;  // inactive on the home view's first frame
    CanvasGroup* homeGroup = nullptr;
    HomeScreenAnimController* homeAnim = nullptr;
    SceneObject* playButton = nullptr;
    SelectionScreenPlayButton* play = nullptr;
    SceneObject* selection = nullptr;
    PirrowSelectionScreenAnimController* entry = nullptr;
    RectTransform* scrollView = nullptr;
    RectTransform* content = nullptr;
};

// Boot() must come first in a test: Facade() dereferences the PluginManager it waits for, and
// ScreenOf() needs the camera it makes. After that a test builds its parts with MakeGrid() or
// MakeScene() and steps frames, since the components set themselves up on their first frame and
// not when they are added.
class SelectionScreenTest : public TestWorld {
protected:
    // Starts the app. `categoryJson` is the catalogue's text; nullopt: its file is missing.
    void Boot(std::optional<std::string> categoryJson = kTwoRows) {
        // This has to run before the roots are rearranged below, because the real content roots
        // are read back from the catalogue it sets up.
        ASSERT_TRUE(app::SetUpContent(E()));
        Catalog& catalog = E().Module<Catalog>();
        // An extra content root in front of the real ones holds this test's catalogue.
        const std::filesystem::path root = dataDir / "content";
        std::filesystem::create_directories(root / "data");
        // In the missing case the asset is still listed, but under a file name that is never
        // written. The lookup therefore succeeds and the read is what fails.
        const char* file = categoryJson ? "data/Category.json" : "data/Absent.json";
        std::ofstream(root / "catalog.json") << R"({"assets":[{"path":"Assets/Json/Category.json","file":")" << file
                                             << R"(","label":"Json","kind":"text"}]})";
        if (categoryJson) std::ofstream(root / "data/Category.json") << *categoryJson;
        // The test's root goes in first and the real ones follow, so its Category.json stands in
        // for the real one while every other asset is still found. The list is complete before
        // Open() is called with it.
        std::vector<std::filesystem::path> roots{root};
        for (const auto& r : catalog.Roots()) roots.push_back(r);
        ASSERT_TRUE(catalog.Open(roots));
        // The selection and game scenes open empty: each test builds what it needs.
        E().scenes().SetSceneBuilder([&catalog](Engine& e, Scene& s) {
            // Returning true without building anything leaves these two scenes open and empty.
            // Other scenes, such as the start-up scene at index 0, go through the real
            // BuildScene().
            if (s.buildIndex() == static_cast<int>(GameScenes::SelectionScene) ||
                s.buildIndex() == static_cast<int>(GameScenes::GameScene))
                return true;
            return BuildScene(e, catalog, s);
        });
        E().scenes().LoadSceneAsync(0);
        RunFor(3.2);  // the splash, then the selection scene
        ASSERT_NE(PluginManager::Instance, nullptr);
        ASSERT_EQ(ActiveIndex(), static_cast<int>(GameScenes::SelectionScene));
        // Camera::main() turns world positions into touch positions in ScreenOf(), and the empty
        // selection scene brings no camera of its own. It stands at z -10, while the objects the
        // tests build lie at z 0.
        SceneObject* cam = Make("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        // Start-up may already have played sounds and logged lines. Draining both here makes later
        // counts start from zero. The recorded events are not cleared.
        E().Module<AudioSystem>().TakeStarts();
        logs.clear();
    }

    int ActiveIndex() { return E().scenes().ActiveScene()->buildIndex(); }
    PluginManager& Facade() { return *PluginManager::Instance; }
    // Mind the sense: the tests take a true IsTouchEnabled() to mean that touches are being held
    // back, as after BlockTouch(true). Tests should go through this wrapper, so the reading is
    // fixed in one place.
    bool TouchBlocked() { return Facade().IsTouchEnabled(); }
    // TakeStarts() hands over the starts since the last call, so each count covers only what is
    // new, and asking about one clip also discards the others. The match is on part of the clip's
    // name.
    int CountStarts(const std::string& clipPart) {
        int n = 0;
        for (auto& s : E().Module<AudioSystem>().TakeStarts()) n += s.clipName.find(clipPart) != std::string::npos;
        return n;
    }
    // Unlike CountStarts() this drains nothing, so the result is a running total and a second call
    // gives the same number.
    int CountEvents(const std::string& name) {
        int n = 0;
        for (auto& e : events) n += e.name == name;
        return n;
    }
    // The result of Find() is dereferenced unchecked, so the name must be a real child of
    // CommonCanvas.
    SceneObject* Panel(const std::string& name) {
        return &Facade().gameObject().transform().Find("CommonCanvas/" + name)->gameObject();
    }

    // The selection view with `count` category buttons; its first frame binds them.
    SelectionScreenHandler* MakeGrid(int count, std::vector<Button*>& buttons) {
        // The handler is added before its buttons, which works because no frame runs in here.
        // Callers must step frames before pressing anything. A count of 0 gives a view with no
        // category buttons, enough for the back button and the rate-us logic.
        SceneObject* view = Make("SelectionView");
        auto* handler = view->AddComponent<SelectionScreenHandler>();
        for (int i = 0; i < count; ++i) {
            buttons.push_back(Make("Category" + std::to_string(i), view)->AddComponent<Button>());
            handler->buttons.emplace_back(buttons.back());
        }
        return handler;
    }

    // Builds the home and selection views side by side without stepping a frame, so that every
    // reference is in place when the components first run. The toggle then decides on that first
    // frame which of the two views stays active.
    SelectionScene MakeScene() {
        SelectionScene s;
        SceneObject* root = Make("SelectionRoot");
        s.toggle = root->AddComponent<HomeSelectionToggleController>();

        s.home = Make("HomeView");
        s.homeAnim = s.home->AddComponent<HomeScreenAnimController>();
        s.zoom = Make("Zoom", s.home);
        s.zoomSprite = s.zoom->AddComponent<SpriteRenderer>();
        SceneObject* hidden = Make("Hidden", s.home);
        s.hiddenSprite = hidden->AddComponent<SpriteRenderer>();
        // It is switched off before the first frame, when the home animation gathers the sprites
        // it will fade. That leaves zoomSprite as the one sprite in allSr.
        hidden->SetActive(false);
        SceneObject* canvas = Make("HomeCanvas", s.home);
        canvas->AddComponent<Canvas>();
        s.homeGroup = canvas->AddComponent<CanvasGroup>();
        s.homeAnim->zoomTransform = s.zoom;
        s.homeAnim->mainParent = s.home;
        s.playButton = Make("PlayButton", s.home);
        s.playButton->tag = "Player";
        // The box is 2 by 2 around the button's centre, reaching 1 unit each way. The touch test
        // picks its points on and off the button to suit this size.
        s.playButton->AddComponent<BoxCollider2D>()->size = {2, 2};
        s.play = s.playButton->AddComponent<SelectionScreenPlayButton>();

        s.selection = Make("SelectionView");
        SceneObject* ui = Make("SelectionCanvas", s.selection);
        ui->AddComponent<Canvas>();
        SceneObject* scroll = Make("ScrollView", ui);
        s.scrollView = &RectTransform::Require(*scroll);
        s.scrollView->sizeDelta = {1600, 1000};
        SceneObject* viewport = Make("Viewport", scroll);
        RectTransform::Require(*viewport).sizeDelta = {1600, 1000};
        SceneObject* content = Make("Content", viewport);
        s.content = &RectTransform::Require(*content);
        s.content->sizeDelta = {1600, 1500};  // 500 units to scroll: one second each way
        for (int i = 0; i < 12; ++i) RectTransform::Require(*Make("Icon" + std::to_string(i), content));
        s.entry = s.selection->AddComponent<PirrowSelectionScreenAnimController>();
        s.entry->scrollViewGameobject = scroll;
        s.entry->midViewPortParent = viewport;
        s.entry->midContentParent = content;

        // The toggle gets its references last, once both views are complete. A frame stepped
        // before this point would run it with null pointers.
        s.toggle->homeScreenGameobject = s.home;
        s.toggle->selScreenGameobject = s.selection;
        s.toggle->homeScreenAnimControllerScript = s.homeAnim;
        s.toggle->selectionScreenAnimControllerScript = s.entry;
        return s;
    }

    Vec2 ScreenOf(Vec3 world) { return Camera::main()->WorldToScreenPoint(world).xy(); }
    // Each raw event gets a frame of its own, so a down and the following up are never handled in
    // the same frame.
    void Touch(RawTouchKind kind, Vec3 world) {
        Input().Push({kind, 0, ScreenOf(world)});
        Frames(1);
    }
    void TypeYear(const std::string& digits) {
        // Each character is turned into its digit by subtracting '0', so "1980" presses 1, 9, 8
        // and 0 in that order. The string must hold digits only.
        auto* gate = Facade().gameObject().GetComponent<ParentalGateHandler>();
        for (char d : digits) gate->OnButtonClicked(d - '0');
    }
    int SelectionErrors() const { return CountLogged("Selection screen: "); }
};

}  // namespace

// --- the category grid ---------------------------------------------------------------------------

TEST_F(SelectionScreenTest, AGameRowStoresItsNameAndSwitchesToTheGameSceneWhichRevealsItself) {
    Boot();
    std::vector<Button*> buttons;
    MakeGrid(2, buttons);
    Frames(3);  // the catalogue loads
    EXPECT_EQ(SelectionErrors(), 0);  // an unknown key is no fault

    buttons[0]->Press();
    EXPECT_EQ(CategoryManager::SelectedCategory, "Letters Pop");  // spaces kept
    EXPECT_TRUE(SelectionScreenHandler::cameFromSelectionScreen);
    // Touch is blocked within the press itself, before any frame has run, so a second tap cannot
    // slip in while the scene changes.
    EXPECT_TRUE(TouchBlocked());
    Frames(1);
    EXPECT_EQ(CountStarts("button_click"), 1);
    EXPECT_EQ(CountEvents("more_apps"), 0);

    RunFor(1.0);
    EXPECT_EQ(ActiveIndex(), static_cast<int>(GameScenes::GameScene));
    // Nothing in the game scene asks for the reveal here, so the transition stays shut.
    RunFor(1.0);
    EXPECT_TRUE(TouchBlocked());
}

TEST_F(SelectionScreenTest, ACrossPromotionTileReportsItselfAndOpensItsLinkOnlyPastTheGate) {
    Boot();
    // The gate asks this function for the year. Fixing it keeps the verdict on the two typed
    // years, 2009 refused and 1980 accepted, from changing with the real clock.
    ParentalGateHandler::currentYear = [] { return 2026; };
    std::vector<Button*> buttons;
    MakeGrid(2, buttons);
    Frames(3);

    buttons[1]->Press();
    ASSERT_EQ(CountEvents("more_apps"), 1);
    // These are ASSERTs because the next lines index into the lists; a missing event must end the
    // test here and not read past the end.
    ASSERT_EQ(events.back().params.size(), 1u);
    EXPECT_EQ(events.back().params[0].first, "game_name");
    EXPECT_EQ(events.back().params[0].second, "Farm Friends");
    EXPECT_TRUE(GameConstants::GetParentalGateOpen());
    RunFor(0.6);
    EXPECT_TRUE(Panel("ParentalGate")->activeSelf());
    // The press has already been reported as an event, yet the link waits for the gate. The checks
    // below show that a promotion also leaves the game path alone: no click sound, no stored
    // category and no scene flag.
    EXPECT_TRUE(openedLinks.empty());
    EXPECT_EQ(CountStarts("button_click"), 0);
    EXPECT_TRUE(CategoryManager::SelectedCategory.empty());
    EXPECT_FALSE(SelectionScreenHandler::cameFromSelectionScreen);

    TypeYear("2009");  // a child's guess: the gate closes, nothing opens
    RunFor(1.0);
    EXPECT_TRUE(openedLinks.empty());

    // The refused attempt must not leave its link pending, so the tile is pressed afresh. Exactly
    // one opened link at the end shows that the first try added none.
    buttons[1]->Press();
    RunFor(0.6);
    TypeYear("1980");
    RunFor(1.0);
    ASSERT_EQ(openedLinks.size(), 1u);
    EXPECT_EQ(openedLinks[0], "https://example.com/farm");
    EXPECT_EQ(ActiveIndex(), static_cast<int>(GameScenes::SelectionScene));
}

TEST_F(SelectionScreenTest, TheBackButtonReopensTheSceneOnTheHomeViewBehindTheTransition) {
    Boot();
    // The flag starts as false so that finding it true after the press can only be the press's
    // doing.
    GameConstants::SetIsShowHomeScreen(false);
    std::vector<Button*> buttons;
    SelectionScreenHandler* handler = MakeGrid(0, buttons);
    Frames(2);
    handler->OnBackButtonPress();
    EXPECT_TRUE(GameConstants::GetIsShowHomeScreen());
    EXPECT_TRUE(TouchBlocked());
    Frames(1);
    EXPECT_EQ(CountStarts("button_click"), 1);
    RunFor(1.5);
    EXPECT_EQ(ActiveIndex(), static_cast<int>(GameScenes::SelectionScene));
    EXPECT_FALSE(TouchBlocked());  // revealed by itself
}

struct CatalogueCase {
    const char* name;
    std::optional<std::string> text;
    // The button index is compared with this number. With one good row and three buttons it is 1,
    // so button 0 stores a category while buttons 1 and 2 do nothing.
    int workingRows;  // buttons 0..n-1 work, the rest are inert
};

class CategoryCatalogueFailureTest : public SelectionScreenTest, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(CategoryCatalogueFailureTest, OneErrorLineAndEverythingElseCarriesOn) {
    const CatalogueCase& c = GetParam();
    Boot(c.text);
    // The flag is raised so that finding it lowered later proves the handler reached the end of
    // its first frame in spite of the broken catalogue.
    SelectionScreenHandler::LoadingFromGameScreen = true;
    std::vector<Button*> buttons;
    SelectionScreenHandler* handler = MakeGrid(3, buttons);
    SceneObject* tile = Make("PromoTile");
    handler->hideInterPromotionalApps = true;
    handler->interpromotionalAppsToHideArray.emplace_back(tile);
    Frames(4);

    EXPECT_EQ(SelectionErrors(), 1);
    EXPECT_FALSE(tile->activeSelf());                             // the rest of the grid's set-up ran
    EXPECT_FALSE(SelectionScreenHandler::LoadingFromGameScreen);  // and so did the first frame's end
    for (int i = 0; i < 3; ++i) {
        // The marker is set again before each press. An inert button leaves "none" in place, while
        // a working one replaces it with its row's name.
        CategoryManager::SelectedCategory = "none";
        buttons[static_cast<size_t>(i)]->Press();
        EXPECT_EQ(CategoryManager::SelectedCategory != "none", i < c.workingRows) << "button " << i;
    }
}

// One error line is expected however many rows are bad or absent: FewerRowsThanButtons leaves two
// of the three buttons without a row and still logs once. The lambda supplies the test names,
// which GoogleTest requires to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, CategoryCatalogueFailureTest,
    ::testing::Values(CatalogueCase{"Missing", std::nullopt, 0}, CatalogueCase{"NotJson", "{\"categoryButtons\": [", 0},
                      CatalogueCase{"WrongShape", R"({"categoryButtons": {"categoryName": "Letters"}})", 0},
                      CatalogueCase{"RowOfTheWrongType", R"({"categoryButtons": [{"categoryName": "A"}, 7]})", 1},
                      CatalogueCase{"FewerRowsThanButtons", R"({"categoryButtons": [{"categoryName": "A"}]})", 1}),
    [](const ::testing::TestParamInfo<CatalogueCase>& info) { return std::string(info.param.name); });

// --- the grid made from the rows ----------------------------------------------------------------

namespace {

// Real templates and pictures of the generated content, in rows of the test's own.
std::string TileRow(const std::string& name, const std::string& icon = "Assets/Sprites/Icons/PopBalloons.png",
                    const std::string& extra = "") {
    // The text is joined without escaping, so names must hold no quotes or backslashes. `extra`
    // must begin with its own comma: passing ,"moreAppName":"X" puts that key right after
    // iconSprite.
    return R"({"categoryName":")" + name + R"(","label":")" + name + R"(","iconSprite":")" + icon + "\"" + extra + "}";
}

std::string Rows(const std::vector<std::string>& rows) {
    std::string out = R"({"categoryButtons":[)";
    // The comma goes before each row except the first, so no trailing comma can break the JSON,
    // and an empty list gives a valid empty array.
    for (size_t i = 0; i < rows.size(); ++i) out += (i ? "," : "") + rows[i];
    return out + "]}";
}

struct TiledGrid {
    SelectionScreenHandler* handler = nullptr;
    SceneObject* tile = nullptr;  // the template
    SceneObject* content = nullptr;
    RectTransform* view = nullptr;
    GridLayoutGroup* grid = nullptr;
    PirrowSelectionScreenAnimController* entry = nullptr;

    // This is a snapshot of the children at the time of the call, and the content object keeps
    // ownership. Call it again after frames that may add tiles.
    std::vector<SceneObject*> Tiles() const {
        std::vector<SceneObject*> out;
        for (const auto& c : content->children()) out.push_back(c.get());
        return out;
    }
};

}  // namespace

class TiledGridTest : public SelectionScreenTest {
protected:
    // The selection view as the generated scene wires it: a template tile, and the grid content
    // spanning the width of a visible window of `room` layout units.
    TiledGrid MakeTiledGrid(Vec2 room) {
        TiledGrid g;
        SceneObject* view = Make("SelectionView");
        SceneObject* canvas = Make("SelectionCanvas", view);
        canvas->AddComponent<Canvas>();
        // The template sits beside the window and not inside the content, so Tiles() never counts
        // it. Its children must be called "Icon" and "Label", the names by which the tests look
        // them up on the copies.
        g.tile = Make("TileTemplate", canvas);
        RectTransform::Require(*g.tile).sizeDelta = {380, 380};
        g.tile->AddComponent<Image>();
        g.tile->AddComponent<Button>();
        Make("Icon", g.tile)->AddComponent<Image>();
        Make("Label", g.tile)->AddComponent<Text>();
        g.tile->SetActive(false);
        SceneObject* window = Make("Viewport", canvas);
        g.view = &RectTransform::Require(*window);
        g.view->sizeDelta = room;
        g.content = Make("Content", window);
        RectTransform& content = RectTransform::Require(*g.content);
        // The anchors span the window's top edge, so with a zero sizeDelta the content is exactly
        // as wide as the window. The pivot at the top centre makes added height grow downwards.
        content.SetAnchors({0, 1}, {1, 1});
        content.SetPivot({0.5f, 1});
        content.sizeDelta = {0, 0};
        g.grid = g.content->AddComponent<GridLayoutGroup>();
        // At full size n columns take 380n + 56(n - 1) + 120 units of width, and rows take the
        // same with 40 in place of 120. Two rows need 856 and fit a room 860 high; three need 1292
        // and do not.
        g.grid->cellSize = {380, 380};
        g.grid->spacing = {56, 56};
        g.grid->padding = {60, 60, 20, 20};
        g.grid->childAlignment = UiAlignment::MiddleCenter;
        g.entry = view->AddComponent<PirrowSelectionScreenAnimController>();
        g.entry->midContentParent = g.content;
        g.handler = view->AddComponent<SelectionScreenHandler>();
        g.handler->tileTemplate = g.tile;
        g.handler->tileParent = g.content;
        return g;
    }
};

TEST_F(TiledGridTest, EachRowThatCanBeShownGetsATileDressedAsItSaysAndEveryOtherOneErrorLine) {
    // Rows 1 to 4 each fail for a reason of their own, while rows 0 and 5 are good. The bad ones
    // stand between the good ones to show that a refused row does not stop those after it.
    Boot(Rows({TileRow("Pop Balloons", "Assets/Sprites/Icons/PopBalloons.png",
                       R"(,"tileSprite":"Assets/Sprites/UI/tile_pink.png")"),
               TileRow(""), TileRow("No Such Game"), TileRow("Letters", "Assets/Sprites/Icons/NoSuchPicture.png"),
               TileRow("Letters", ""),
               TileRow("CrossPromotion_Farm", "Assets/Sprites/Icons/Letters.png",
                       R"(,"categoryType":"https://example.com/farm","moreAppName":"Farm Friends")")}));
    TiledGrid g = MakeTiledGrid({1600, 860});
    Frames(4);

    const std::vector<SceneObject*> tiles = g.Tiles();
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0]->name, "Tile0");  // named after their rows
    EXPECT_EQ(tiles[1]->name, "Tile5");
    EXPECT_FALSE(g.tile->activeSelf());
    for (SceneObject* t : tiles) {
        EXPECT_TRUE(t->activeSelf());
        EXPECT_NE(t->transform().Find("Icon")->gameObject().GetComponent<Image>()->sprite, nullptr) << t->name;
    }
    EXPECT_EQ(tiles[0]->transform().Find("Label")->gameObject().GetComponent<Text>()->text, "Pop Balloons");
    EXPECT_NE(tiles[0]->GetComponent<Image>()->sprite, nullptr);
    EXPECT_EQ(tiles[1]->GetComponent<Image>()->sprite, nullptr);  // no tile picture: the template's look
    EXPECT_EQ(SelectionErrors(), 4);
    // The space after the number keeps "row 1 " from also matching a row such as 10.
    for (const char* why : {"row 1 ", "row 2 ", "row 3 ", "row 4 "}) EXPECT_EQ(CountLogged(why), 1) << why;
    EXPECT_EQ(CountLogged("No Such Game.template.json"), 1);
    EXPECT_EQ(CountLogged("NoSuchPicture.png"), 1);

    // The button list is packed while the tile names keep their row numbers, so buttons[1] belongs
    // to Tile5, the promotion.
    ASSERT_EQ(g.handler->buttons.size(), 2u);
    g.handler->buttons[1]->Press();
    EXPECT_EQ(CountEvents("more_apps"), 1);
    g.handler->buttons[0]->Press();
    EXPECT_EQ(CategoryManager::SelectedCategory, "Pop Balloons");
}

struct FitCase {
    const char* name;
    Vec2 room;
    int tiles;
    bool scrolls;
    bool shrinks;
};

// GoogleTest finds this overload by argument lookup and prints the case's name; otherwise it would
// dump the struct's raw bytes. It must stay in the namespace of FitCase.
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class GridFitTest : public TiledGridTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(GridFitTest, TheGridSitsInTheMiddleWhileItFitsAndScrollsFromItsTopWhenItCannot) {
    const FitCase& c = GetParam();
    Boot(Rows(std::vector<std::string>(static_cast<size_t>(c.tiles), TileRow("Pop Balloons"))));
    TiledGrid g = MakeTiledGrid(c.room);
    Frames(4);
    ASSERT_EQ(g.Tiles().size(), static_cast<size_t>(c.tiles));

    const float cell = g.grid->cellSize.x;
    EXPECT_EQ(cell < 380, c.shrinks) << cell;
    // The floor is three quarters of the full size, 285 units, with half a unit allowed for
    // rounding.
    EXPECT_GE(cell, 380 * 0.75f - 0.5f);  // never too small a target
    const float height = RectTransform::Of(*g.content)->size().y;
    if (c.scrolls) {
        EXPECT_GT(height, c.room.y);
    } else {
        EXPECT_FLOAT_EQ(height, c.room.y);
    }
    // The cells are centred across the window, and, when the grid fits, up and down too.
    float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
    for (SceneObject* t : g.Tiles()) {
        // The local position is taken as the middle of the tile, so half a cell either way gives
        // its edges. The four extremes together outline the block of cells.
        const Vec3 p = t->transform().localPosition();
        left = std::min(left, p.x - cell / 2);
        right = std::max(right, p.x + cell / 2);
        top = std::max(top, p.y + cell / 2);
        bottom = std::min(bottom, p.y - cell / 2);
    }
    const Rect r = RectTransform::Of(*g.content)->rect();
    // The gap left of the block is compared with the gap right of it. A last row that is not full
    // does not matter, since the full rows set the extremes.
    EXPECT_NEAR(left - r.x, r.x + r.w - right, 1.0f);
    if (!c.scrolls) {
        EXPECT_NEAR(r.y + r.h - top, bottom - r.y, 1.0f);
    }
}

// At 1920 wide four columns take 1808, so 8 tiles fill two rows and fit. At 1440 three columns
// hold just 6 of the 7 tiles; four columns fit with cells of (1440 - 120 - 168) / 4 = 288, above
// the floor of 285, so the grid shrinks. Thirty tiles cannot fit even at the floor, so they keep
// their full size and scroll.
INSTANTIATE_TEST_SUITE_P(
    Screens, GridFitTest,
    ::testing::Values(FitCase{"Wide", {2560, 860}, 7, false, false},
                      FitCase{"SixteenByNine", {1920, 860}, 8, false, false},
                      FitCase{"FourByThree", {1440, 860}, 7, false, true},
                      FitCase{"ManyGames", {1920, 860}, 30, true, false}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST_F(TiledGridTest, TilesMadeAfterTheIconsBeganToPopInPopInWithTheRest) {
    Boot(Rows(std::vector<std::string>(3, TileRow("Pop Balloons"))));
    TiledGrid g = MakeTiledGrid({1920, 860});
    g.entry->StartMidContentChildAnim();  // before the catalogue is in: no tiles yet
    Frames(4);
    ASSERT_EQ(g.Tiles().size(), 3u);
    // The tiles arrive after the pop-in was started, so they must begin at scale 0 and not flash
    // up at full size first.
    for (SceneObject* t : g.Tiles()) EXPECT_FLOAT_EQ(t->transform().localScale().x, 0) << t->name;
    // The wait is read from the controller's own durations, as these change with the speed of the
    // entry.
    RunFor(g.entry->bottomContentPanelAnimDuration + g.entry->midContentParentAnimDuration + 0.5);
    for (SceneObject* t : g.Tiles()) EXPECT_NEAR(t->transform().localScale().x, 1, 1e-3) << t->name;
}

// --- rate us -------------------------------------------------------------------------------------

TEST_F(SelectionScreenTest, EveryFifthReturnPromptsThreePlatformReviewsThenTheOwnDialogUntilRated) {
    Boot();
    int reviews = 0;
    InAppReview::OnInAppReviewClosed.Subscribe([&] { ++reviews; });
    std::vector<Button*> buttons;
    SelectionScreenHandler* handler = MakeGrid(0, buttons);
    Frames(3);
    Prefs& prefs = Platform().prefs();

    // Not back from a game: nothing counts.
    handler->RateUsLogic();
    EXPECT_EQ(SelectionScreenHandler::_rateUsCounter, 0);

    // The flag is raised just for the call, because RateUsLogic() counts nothing without it. The
    // two frames let a review close or the dialog open before the next check.
    auto returnFromGame = [&] {
        SelectionScreenHandler::LoadingFromGameScreen = true;
        handler->RateUsLogic();
        SelectionScreenHandler::LoadingFromGameScreen = false;
        Frames(2);
    };
    // Each round checks both sides of the limit: after four returns the number of reviews is
    // unchanged, and the fifth adds one. Three rounds make 15 returns and 3 reviews, and the
    // stored counter keeps step.
    for (int round = 1; round <= 3; ++round) {
        for (int i = 1; i <= 4; ++i) returnFromGame();
        EXPECT_EQ(reviews, round - 1) << "round " << round;
        returnFromGame();
        EXPECT_EQ(reviews, round) << "round " << round;
        EXPECT_EQ(prefs.GetInt("NativeCounterPref", 0), round);
    }
    EXPECT_FALSE(Panel("RateUs")->activeSelf());
    // Returns 16 to 20 complete a fourth round. The stored counter is already at 3, so the app's
    // own dialog opens and neither the counter nor the reviews move.
    for (int i = 1; i <= 5; ++i) returnFromGame();
    EXPECT_EQ(reviews, 3);
    EXPECT_EQ(prefs.GetInt("NativeCounterPref", 0), 3);
    EXPECT_TRUE(Panel("RateUs")->activeSelf());

    // The dialog is closed before the pref is set, so finding it inactive at the end means it did
    // not open again. Ten returns cover two whole rounds, in which an unrated app would have
    // prompted twice.
    Facade().gameObject().GetComponent<RateUsDialogHandler>()->CloseRateUsDialog();
    RunFor(0.6);
    prefs.SetInt("Rated", 1);
    for (int i = 1; i <= 10; ++i) returnFromGame();
    RunFor(0.6);
    EXPECT_EQ(reviews, 3);
    EXPECT_FALSE(Panel("RateUs")->activeSelf());
}

TEST_F(SelectionScreenTest, AReturnFromAGameIsCountedOnTheViewsFirstFrame) {
    Boot();
    // With the counter at 4, the one return counted on the first frame makes five. That brings a
    // review and sets the counter back to 0.
    SelectionScreenHandler::_rateUsCounter = 4;  // four returns already
    SelectionScreenHandler::LoadingFromGameScreen = true;
    int reviews = 0;
    InAppReview::OnInAppReviewClosed.Subscribe([&] { ++reviews; });
    std::vector<Button*> buttons;
    MakeGrid(1, buttons);
    Frames(5);
    EXPECT_EQ(reviews, 1);
    EXPECT_EQ(SelectionScreenHandler::_rateUsCounter, 0);
    EXPECT_FALSE(SelectionScreenHandler::LoadingFromGameScreen);
}

// --- from the home view to the selection view ---------------------------------------------------

TEST_F(SelectionScreenTest, TheZoomLastsASecondAndTheSelectionViewComesInAsTheLastThirdFadesOut) {
    Boot();
    SelectionScene s = MakeScene();
    Frames(2);
    ASSERT_TRUE(s.home->activeSelf());
    ASSERT_FALSE(s.selection->activeSelf());
    // The delay and the fade add up to the full second of the zoom: 0.7 + 0.3. The waits below are
    // worked out from these two values.
    EXPECT_FLOAT_EQ(s.homeAnim->fadeOutStartDelay, 0.7f);
    EXPECT_FLOAT_EQ(s.homeAnim->fadeTime, 0.3f);
    EXPECT_EQ(s.homeAnim->allSr.size(), 1u);  // the hidden sprite takes no part

    s.play->PlayButtonMethod();
    EXPECT_TRUE(s.selection->activeSelf());
    EXPECT_TRUE(TouchBlocked());
    // The checks fall at about 0.5, 0.66, 0.74, 0.88 and 1.04 s after the press: midway, just
    // before and just after the fade begins at 0.7, within the fade, and past the end. The bounds
    // at the first one are wide, so they don't depend on the exact easing.
    RunFor(0.5);
    const float halfway = s.zoom->transform().localScale().x;
    EXPECT_GT(halfway, 1.2f);
    EXPECT_LT(halfway, 1.9f);
    RunFor(0.2 - kSlack);
    EXPECT_FLOAT_EQ(s.zoomSprite->GetAlpha(), 1);
    EXPECT_FLOAT_EQ(s.homeGroup->alpha, 1);
    EXPECT_FALSE(s.toggle->GetInitSelectionScreen());
    EXPECT_FLOAT_EQ(s.entry->bottomContentPanelAnimDuration, 0.8f);  // the entry has not begun
    RunFor(2 * kSlack);
    EXPECT_TRUE(s.toggle->GetInitSelectionScreen());
    EXPECT_NEAR(s.entry->bottomContentPanelAnimDuration, 0.8f / 1.5f, 1e-5);  // begun, at 1.5 times speed
    RunFor(0.3 - 4 * kSlack);
    EXPECT_LT(s.zoom->transform().localScale().x, 2);
    EXPECT_GT(s.zoomSprite->GetAlpha(), 0);
    EXPECT_LT(s.zoomSprite->GetAlpha(), 1);
    RunFor(4 * kSlack);
    EXPECT_FLOAT_EQ(s.zoom->transform().localScale().x, 2);
    EXPECT_FLOAT_EQ(s.zoomSprite->GetAlpha(), 0);
    EXPECT_FLOAT_EQ(s.homeGroup->alpha, 0);
    EXPECT_FLOAT_EQ(s.hiddenSprite->GetAlpha(), 1);

    // The home view goes once the selection view's animation says so.
    EXPECT_TRUE(s.home->activeSelf());
    // The test makes this call itself in place of the animation. The check before it shows that
    // the end of the fade alone does not switch the home view off.
    s.entry->DisableHomeScreen();
    Frames(1);
    EXPECT_FALSE(s.home->activeSelf());
}

TEST_F(SelectionScreenTest, OnlyATouchThatBeginsAndEndsOnThePlayButtonWorksAndOnlyOnce) {
    Boot();
    SelectionScene s = MakeScene();
    Frames(2);
    const Vec3 on{0.3f, -0.2f, 0};
    const Vec3 off{4, 3, 0};
    // A full gesture, one event per frame, with an optional slide to `off` in between. The extra
    // frame at the end lets the button's reaction take effect before anything is checked.
    auto tap = [&](Vec3 down, Vec3 up, bool moveOff = false) {
        Touch(RawTouchKind::Down, down);
        if (moveOff) Touch(RawTouchKind::Move, off);
        Touch(RawTouchKind::Up, up);
        Frames(1);
    };

    tap(on, off);
    tap(off, on);
    tap(on, off, true);
    // The same gesture that works further down is tried with the gate flag set, so the flag is the
    // one thing that can stop it.
    GameConstants::SetParentalGateOpen(true);  // a panel is up: touches are its own
    tap(on, on);
    GameConstants::SetParentalGateOpen(false);
    EXPECT_FALSE(s.play->playButtonTapped);
    EXPECT_FALSE(s.selection->activeSelf());
    EXPECT_EQ(CountStarts("play_click"), 0);

    tap(on, on);
    EXPECT_TRUE(s.play->playButtonTapped);
    EXPECT_TRUE(s.selection->activeSelf());
    EXPECT_EQ(CountStarts("play_click"), 1);

    tap(on, on);
    // Calling the method directly passes by the touch handling, so the silence shows that the
    // method itself refuses a second run. The earlier count has already drained the first click.
    s.play->PlayButtonMethod();
    Frames(1);
    EXPECT_EQ(CountStarts("play_click"), 0);
}

TEST_F(SelectionScreenTest, TheFirstEntryScrollsThroughEveryGameOnceWithTouchBlocked) {
    Boot();
    SelectionScene s = MakeScene();
    Frames(2);
    // This opens the selection view directly, without the play button's zoom. The scroll view then
    // waits 2000 units below its place until PerformAnim() brings it in.
    s.toggle->SetSelScreen(true);
    Frames(1);
    EXPECT_FLOAT_EQ(s.scrollView->anchoredPosition.y, -2000);
    s.entry->PerformAnim(2);
    RunFor(1.2 + kSlack);
    EXPECT_NEAR(s.scrollView->anchoredPosition.y, 0, 0.5);
    // The key is already stored when the demonstration starts, not when it ends, so leaving
    // halfway still counts as having seen it.
    EXPECT_TRUE(Platform().prefs().HasKey("FirstTimeShowAllGame"));
    EXPECT_TRUE(TouchBlocked());

    // The icons' shake, which also ends the entry, leaves the demonstration's touch block alone.
    s.entry->ShakeTween();
    Frames(1);
    EXPECT_TRUE(TouchBlocked());

    RunFor(0.5 + 1.0 + 2 * kSlack);  // half a second's pause, then 500 units in a second
    EXPECT_NEAR(s.content->anchoredPosition.y, 500, 0.5);
    EXPECT_TRUE(TouchBlocked());
    // No slack is added here because the previous wait already ran past its mark. Touch comes back
    // only when the content has returned to the top.
    RunFor(0.5 + 1.0);  // a pause at the end, then back
    EXPECT_NEAR(s.content->anchoredPosition.y, 0, 0.5);
    EXPECT_FALSE(TouchBlocked());

    // Every later entry just gives the touch back.
    Facade().BlockTouch(true);
    s.entry->StartBalloonMoveUpAnim();
    RunFor(1.2 + kSlack);
    EXPECT_FALSE(TouchBlocked());
    RunFor(1.0);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, 0);
}

TEST_F(SelectionScreenTest, BackFromAGameTheSceneOpensOnTheSelectionViewAtDoubleSpeed) {
    Boot();
    // This must be set before the first frame, when the toggle reads it to choose the opening
    // view.
    GameConstants::SetIsShowHomeScreen(false);
    SelectionScene s = MakeScene();
    Frames(2);
    EXPECT_FALSE(s.home->activeSelf());
    EXPECT_TRUE(s.selection->activeSelf());
    // The usual 0.8 s divided by a speed of 2 gives 0.4, where the entry from the play button runs
    // at 1.5 and gives 0.533.
    EXPECT_NEAR(s.entry->bottomContentPanelAnimDuration, 0.4f, 1e-5);
}

}  // namespace selection_screen_test
