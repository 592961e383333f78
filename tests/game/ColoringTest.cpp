// Region colouring and colour by number on small drawings: a tap fills its own area and no
// neighbour, lines and outlines take no paint, clear stops fills under way, seeds on a line find
// their area and two in one area merge, saving writes the picture (and restoring puts it back into
// the paint, where it can be coloured again), colour by number's judging, fill limit and one
// completion, and the colouring game's manager when its pictures are missing.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/PluginManager.h"
#include "VantroBase/GameTemplates/Coloring/Scripts/ColorByNumberManager.h"
#include "VantroBase/GameTemplates/Coloring/Scripts/ColoringGameManager.h"
#include "VantroBase/GameTemplates/Coloring/Scripts/ColoringManager.h"
#include "VantroBase/GameTemplates/Coloring/Scripts/ColoringMultipleSprites.h"
#include "VantroBase/GameTemplates/Coloring/Scripts/SavedPicture.h"
#include "engine/content/Template.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"

namespace coloring_test {

using namespace engine;
using namespace VantroBase::GameTemplates::Coloring;
namespace fs = std::filesystem;

namespace {

constexpr Rgba8 kWhite{255, 255, 255, 255}, kInk{34, 34, 34, 255};
constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

// 64x48 at 8 pixels a unit: a line down columns 30-31, and across rows 20-21 on the left only, so
// three areas: left top, left bottom, right.
std::shared_ptr<Sprite> ThreeAreas() {
    auto t = Texture::Create(64, 48, kWhite);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (x == 30 || x == 31 || ((y == 20 || y == 21) && x < 30)) t->SetPixel(x, y, kInk);
    return Sprite::Whole("Assets/Sprites/Pages/three_areas.png", t, {0.5f, 0.5f}, 8);
}

// 100x20 at 10 pixels a unit: five columns of 18 light pixels between lines at x 18, 38, 58, 78.
std::shared_ptr<Sprite> FiveColumns() {
    auto t = Texture::Create(100, 20, kWhite);
    for (int y = 0; y < 20; ++y)
        for (int x : {18, 19, 38, 39, 58, 59, 78, 79}) t->SetPixel(x, y, kInk);
    return Sprite::Whole("five_columns", t, {0.5f, 0.5f}, 10);
}

class ColoringTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Screen::SetSize(1280, 720);
        SceneObject* cam = Make("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
    }
    static Vec2 ScreenOf(Vec3 world) { return Camera::main()->WorldToScreenPoint(world).xy(); }
    // The local point of canvas pixel (x, y) on a sprite centred on its object.
    static Vec2 LocalOf(const Sprite& s, float x, float y) {
        return {(x + 0.5f - s.rect.w / 2.0f) / s.pixelsPerUnit, (s.rect.h / 2.0f - y - 0.5f) / s.pixelsPerUnit};
    }

    ColoringMultipleSprites* Picture(const std::string& id = "owl", bool restore = false) {
        SceneObject* o = Make("Picture");
        o->AddComponent<SpriteRenderer>()->sprite = ThreeAreas();
        auto* c = o->AddComponent<ColoringMultipleSprites>();
        c->UniqueId = id;
        c->_isBucketColoring = true;
        c->FillDuration = 0.3f;
        c->restoreSavedPicture = restore;
        Frames(2);
        return c;
    }
    // Every pixel of area k has this paint.
    static bool AreaIs(const ColouringAreas& areas, const Texture& canvas, int k, Rgba8 colour) {
        for (const AreaSpan& s : areas.Spans(k))
            for (int x = s.x0; x < s.x1; ++x)
                if (canvas.GetPixel(x, s.y) != colour) return false;
        return true;
    }
};

}  // namespace

TEST_F(ColoringTest, ATapFillsItsOwnAreaOnlyAndASecondTapOnAFillingAreaChangesNothing) {
    ColoringMultipleSprites* picture = Picture();
    ASSERT_TRUE(picture->Loaded);
    const ColouringAreas& areas = picture->Areas();
    ASSERT_EQ(areas.Count(), 3);
    const Texture& canvas = *picture->Layer()->Canvas();
    int downs = 0;
    picture->OnPointerDown.Subscribe([&](PaintLayer*) { ++downs; });

    picture->CurrentBrushData.BrushColor = kRed;
    picture->PointerDown(ScreenOf(picture->AreaWorldPoint(0)));
    picture->CurrentBrushData.BrushColor = kBlue;
    picture->PointerDown(ScreenOf(picture->AreaWorldPoint(0)));  // still filling: ignored
    picture->PointerDown(ScreenOf(picture->AreaWorldPoint(2)));  // another area fills at the same time
    EXPECT_EQ(picture->Areas().FillsRunning(), 2);
    // The line and the outside of every area: no area, no fill, no event.
    picture->PointerDown(ScreenOf(picture->transform().TransformPoint({LocalOf(*ThreeAreas(), 30, 10).x,
                                                                      LocalOf(*ThreeAreas(), 30, 10).y, 0})));
    EXPECT_EQ(downs, 3);
    RunFor(0.35);
    EXPECT_EQ(picture->Areas().FillsRunning(), 0);
    EXPECT_TRUE(AreaIs(areas, canvas, 0, ToRgba8(kRed)));
    EXPECT_TRUE(AreaIs(areas, canvas, 2, ToRgba8(kBlue)));
    EXPECT_TRUE(AreaIs(areas, canvas, 1, Rgba8{})) << "the neighbour takes no paint";
    EXPECT_EQ(canvas.GetPixel(30, 10), Rgba8{}) << "lines take no paint";
    EXPECT_EQ(canvas.GetPixel(10, 20), Rgba8{});
}

TEST_F(ColoringTest, ClearingWhileFillsRunStopsThemAndLeavesEveryAreaWhite) {
    ColoringMultipleSprites* picture = Picture();
    picture->CurrentBrushData.BrushColor = kRed;
    for (int k = 0; k < 3; ++k) picture->PointerDown(ScreenOf(picture->AreaWorldPoint(k)));
    Frames(3);
    picture->FillAllParts(Color::White());
    EXPECT_EQ(picture->Areas().FillsRunning(), 0);
    RunFor(0.5);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(AreaIs(picture->Areas(), *picture->Layer()->Canvas(), k, kWhite)) << k;
    EXPECT_EQ(picture->Layer()->Canvas()->GetPixel(30, 10), Rgba8{}) << "the lines stay lines";
}

TEST_F(ColoringTest, SeedsOnALineFindTheNearestAreaAndTwoSeedsInOneAreaMakeItOnce) {
    const auto sprite = ThreeAreas();
    ColouringAreas areas;
    // Inside the right area; on the vertical line (nearest light pixel: column 29, left bottom);
    // the right area again; far outside the picture. Areas are numbered in seed order.
    const Vec2 seeds[] = {{50, 10}, {30, 30}, {60, 40}, {500, 500}};
    areas.FindFromSeeds(*sprite->texture, seeds);
    EXPECT_EQ(areas.Count(), 2);
    EXPECT_EQ(areas.SeedArea(0), 0);
    EXPECT_EQ(areas.SeedArea(1), 1);
    EXPECT_EQ(areas.AreaAt({29, 30}), 1);
    EXPECT_EQ(areas.SeedArea(2), 0) << "the same area as the first seed";
    EXPECT_EQ(areas.SeedArea(3), -1);
    EXPECT_TRUE(Logged("is in no area"));
}

TEST_F(ColoringTest, SavingWritesThePictureAndRestoringPutsItIntoThePaintWhereItCanChangeAgain) {
    {
        ColoringMultipleSprites* picture = Picture("owl");
        picture->CurrentBrushData.BrushColor = kRed;
        picture->PointerDown(ScreenOf(picture->AreaWorldPoint(picture->Areas().AreaAt({50, 10}))));
        RunFor(0.4);
        picture->SaveTexture();
        EXPECT_TRUE(picture->IsSaving());
        for (int i = 0; i < 1000 && picture->IsSaving(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the worker writes meanwhile
        }
        ASSERT_FALSE(picture->IsSaving());
        const fs::path file = dataDir / "data" / "SaveFiles" / "three_areas" / "owl.png";
        EXPECT_EQ(picture->LastSavedFile(), savedpicture::PathFor("three_areas", "owl").string());
        EXPECT_TRUE(Logged("File saved at: " + picture->LastSavedFile()));
        const auto saved = Texture::LoadPng(picture->LastSavedFile());
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->GetPixel(50, 10), ToRgba8(kRed));
        EXPECT_EQ(saved->GetPixel(5, 5), kWhite) << "an uncoloured area is white";
        EXPECT_EQ(saved->GetPixel(30, 10), kInk) << "the lines are in the picture";
        E().Destroy(&picture->gameObject());
        Frames(1);
    }
    ColoringMultipleSprites* again = Picture("owl", true);
    EXPECT_TRUE(Logged("Save file found at"));
    const ColouringAreas& areas = again->Areas();
    ASSERT_EQ(areas.Count(), 3);
    const int right = areas.AreaAt({50, 10}), leftTop = areas.AreaAt({5, 5});
    EXPECT_TRUE(AreaIs(areas, *again->Layer()->Canvas(), right, ToRgba8(kRed)));
    again->CurrentBrushData.BrushColor = kBlue;
    again->PointerDown(ScreenOf(again->AreaWorldPoint(right)));
    again->PointerDown(ScreenOf(again->AreaWorldPoint(leftTop)));
    RunFor(0.4);
    EXPECT_TRUE(AreaIs(areas, *again->Layer()->Canvas(), right, ToRgba8(kBlue))) << "a restored area can be coloured again";
    EXPECT_TRUE(AreaIs(areas, *again->Layer()->Canvas(), leftTop, ToRgba8(kBlue))) << "so can one it left white";

    // Names that are not plain never become a path, and an empty id saves nothing.
    for (const char* id : {"../escape", ""}) {
        SCOPED_TRACE(id);
        logs.clear();
        ColoringMultipleSprites* bad = Picture(id);
        bad->SaveTexture();
        Frames(5);
        EXPECT_FALSE(bad->IsSaving());
        EXPECT_TRUE(bad->LastSavedFile().empty());
        EXPECT_FALSE(Logged("File saved at"));
    }
    EXPECT_FALSE(fs::exists(dataDir / "data" / "SaveFiles" / "escape.png"));
}

// --- colour by number ------------------------------------------------------------------------------

namespace {

constexpr const char* kButton = R"({"name": "Button", "components": [
  {"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
  "children": [{"name": "Highlight", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
               {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})";

class ColorByNumberTest : public ColoringTest {
protected:
    // Red owns columns 0-2, blue columns 3-4; the markers sit at the columns' centres unless moved.
    ColorByNumberManager* Game(float firstMarkerX = 9) {
        SceneObject* root = Make("CbN");
        SceneObject* drawing = Make("Drawing", root);
        drawing->AddComponent<SpriteRenderer>()->sprite = FiveColumns();
        drawing->AddComponent<ColoringManager>()->MaxConcurrentFillLimit = 4;
        buttons = Make("Buttons");
        auto* manager = root->AddComponent<ColorByNumberManager>();
        const float xs[] = {firstMarkerX, 29, 49, 69, 89};
        ColorByNumberManager::Data red{kRed, "1", {}, 0}, blue{kBlue, "2", {}, 0};
        for (int i = 0; i < 5; ++i) {
            SceneObject* marker = Make("Marker" + std::to_string(i), drawing);
            const Vec2 local = LocalOf(*FiveColumns(), xs[i], 10);
            marker->transform().SetLocalPosition({local.x, local.y, 0});
            (i < 3 ? red : blue).ColorAreas.emplace_back(marker);
        }
        manager->_colorData = {red, blue};
        manager->_button = ParseTemplate(kButton, "Button.template.json");
        manager->_buttonParent = buttons;
        manager->OnCreate();  // again, now that its colours are there (as a template's fields would be)
        manager->OnCorrectColor.Subscribe([this] { ++right; });
        manager->OnIncorrectColor.Subscribe([this] { ++wrong; });
        manager->OnGameComplete.Subscribe([this] { ++complete; });
        Frames(2);
        return manager;
    }
    void Tap(ColorByNumberManager* game, int column) {
        PointerEventData e;
        e.position = ScreenOf(game->Coloring()->transform().TransformPoint(
            {LocalOf(*FiveColumns(), 9 + 20.0f * column, 10).x, LocalOf(*FiveColumns(), 9, 10).y, 0}));
        game->Coloring()->OnPointerDown(e);
    }
    int ColumnArea(ColorByNumberManager* game, int column) {
        return game->Coloring()->Areas().AreaAt({9 + 20.0f * column, 10});
    }
    SceneObject* buttons = nullptr;
    int right = 0, wrong = 0, complete = 0;
};

}  // namespace

TEST_F(ColorByNumberTest, TheRightColourFillsAWrongOneLeavesTheAreaWhiteAndCompletionComesOnceAfterTheLastFill) {
    ColorByNumberManager* game = Game();
    ASSERT_TRUE(game->Coloring()->Loaded());
    ASSERT_EQ(game->ButtonCount(), 2);
    EXPECT_EQ(game->_colorData[1].Address, 3) << "the second colour's areas come after the first's three";
    EXPECT_EQ(ColumnArea(game, 3), 3);
    EXPECT_EQ(ColumnArea(game, 4), 4);

    Tap(game, 4);  // red is chosen: wrong
    RunFor(0.5);
    EXPECT_EQ(wrong, 1);
    EXPECT_EQ(right, 0);
    EXPECT_NE(game->Coloring()->AreaColour(4), ToRgba8(kBlue));
    EXPECT_NE(game->Coloring()->AreaColour(4), ToRgba8(kRed)) << "a wrong tap leaves the area as it was";

    for (int c = 0; c < 3; ++c) Tap(game, c);
    game->Button(1)->GetComponent<Button>()->Press();
    EXPECT_EQ(game->ChosenIndex(), 1);
    Tap(game, 3);
    RunFor(1);
    EXPECT_EQ(right, 4);
    EXPECT_EQ(complete, 0);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(game->Coloring()->AreaColour(c), ToRgba8(kRed)) << c;
    EXPECT_EQ(game->Coloring()->AreaColour(3), ToRgba8(kBlue));

    Tap(game, 4);
    EXPECT_EQ(complete, 0) << "not before the last fill has finished";
    RunFor(1);
    EXPECT_EQ(complete, 1);
    Tap(game, 4);  // once more, and a fill that ends again: no second completion
    RunFor(1);
    EXPECT_EQ(complete, 1);
}

TEST_F(ColorByNumberTest, ATapBeyondTheFillLimitOrOnALineIsNotJudged) {
    ColorByNumberManager* game = Game();
    for (int c = 0; c < 5; ++c) Tap(game, c);  // four fills start; the fifth cannot
    EXPECT_EQ(game->Coloring()->Areas().FillsRunning(), 4);
    EXPECT_EQ(right + wrong, 4) << "the fifth tap, whose fill never started, is not judged";

    PointerEventData onLine;
    onLine.position = ScreenOf(game->Coloring()->transform().TransformPoint(
        {LocalOf(*FiveColumns(), 18, 10).x, LocalOf(*FiveColumns(), 18, 10).y, 0}));
    logs.clear();
    game->Coloring()->OnPointerDown(onLine);
    EXPECT_EQ(game->Coloring()->GetMaskIndex(), -1) << "a line is no area, not the previous one";
    EXPECT_TRUE(Logged("No white pixels found"));
    EXPECT_EQ(right + wrong, 4);

    RunFor(1);
    game->Button(1)->GetComponent<Button>()->Press();
    Tap(game, 3);
    Tap(game, 4);
    RunFor(1);
    EXPECT_EQ(complete, 1) << "every area took its colour in a fill that started";
}

TEST_F(ColorByNumberTest, AMarkerOnALineStillGivesItsAreaSoThePictureCanBeFinished) {
    ColorByNumberManager* game = Game(/*firstMarkerX=*/18);  // on the line right of column 0
    EXPECT_EQ(game->Coloring()->Areas().Count(), 5);
    for (int c = 0; c < 3; ++c) Tap(game, c);
    RunFor(1);
    game->Button(1)->GetComponent<Button>()->Press();
    for (int c = 3; c < 5; ++c) Tap(game, c);
    RunFor(1);
    EXPECT_EQ(complete, 1);
}

// --- the colouring game's manager without a picture -----------------------------------------------

namespace {

class ColoringGameManagerTest : public TestWorld {};

}  // namespace

TEST_F(ColoringGameManagerTest, MissingPicturesAreNamedTheNextIsTriedOnceAndTheButtonsWaitForAPicture) {
    ASSERT_TRUE(app::SetUpContent(E()));
    E().scenes().LoadSceneAsync(0);
    RunFor(4);
    ASSERT_NE(PluginManager::Instance, nullptr);
    logs.clear();

    SceneObject* root = Make("Game");
    auto* manager = root->AddComponent<ColoringGameManager>();
    manager->pictureAddress = "/NoSuchPicture_{0}";
    manager->totalPrefabs = 5;
    // Before any picture is there the eraser, clear and done find nothing to work on, and say nothing.
    manager->SelectEraser();
    manager->OnDeleteButtonClick();
    EXPECT_EQ(manager->Coloring(), nullptr);
    RunFor(1);
    EXPECT_EQ(CountLogged("no picture at /NoSuchPicture_"), 2) << "the missing one and the next one, named";
    EXPECT_EQ(CountLogged("trying the next one"), 1);
    EXPECT_EQ(manager->Coloring(), nullptr);
    manager->SelectEraser();
    manager->OnDeleteButtonClick();
    EXPECT_EQ(ColoringGameManager::Instance.get(), manager);

    E().Destroy(root);
    Frames(1);
    EXPECT_FALSE(ColoringGameManager::Instance) << "a destroyed manager is no longer registered";
}

}  // namespace coloring_test
