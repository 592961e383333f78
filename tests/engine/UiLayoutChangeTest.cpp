// The UI lays out only when something the layout reads changed: a frame with nothing new runs no
// pass, and each kind of change runs one and gives the layout it would always have given.
#include <functional>
#include <string>

#include "TestWorld.h"
#include "engine/core/Screen.h"
#include "engine/ui/Ui.h"

namespace ui_layout_change_test {

using namespace engine;

namespace {

// A column of two labels under a scaled overlay canvas; the column sizes itself to them.
class UiLayoutChangeTest : public TestWorld {
protected:
    // The labels must get their sizes from their text for the tests to see a change, so the group
    // controls both child sizes and expands neither, and the fitter passes the preferred size on
    // to the column.
    void SetUp() override {
        TestWorld::SetUp();
        SceneObject* canvas = Make("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        scaler = canvas->AddComponent<CanvasScaler>();
        column = Make("Column", canvas)->AddComponent<RectTransform>();
        auto* group = column->gameObject().AddComponent<VerticalLayoutGroup>();
        group->childControlWidth = group->childControlHeight = true;
        group->childForceExpandWidth = group->childForceExpandHeight = false;
        fitter = column->gameObject().AddComponent<ContentSizeFitter>();
        fitter->horizontalFit = fitter->verticalFit = FitMode::PreferredSize;
        // Walks over the addresses of the two fields, so one loop body both builds a label and
        // stores its pointer in the fixture.
        for (Text** t : {&first, &second}) {
            SceneObject* o = Make(t == &first ? "First" : "Second", &column->gameObject());
            o->AddComponent<RectTransform>();
            *t = o->AddComponent<Text>();
            (*t)->text = "Hello";
            (*t)->wrap = false;
        }
        // Lets the first layout settle, so that passes counted by a test come from its own changes
        // and not from the setup.
        Frames(3);
    }
    // A running total: tests compare two readings and don't rely on its absolute value.
    long long Passes() { return Ui().LayoutPasses(); }

    CanvasScaler* scaler = nullptr;
    RectTransform* column = nullptr;
    ContentSizeFitter* fitter = nullptr;
    Text* first = nullptr;
    Text* second = nullptr;
};

TEST_F(UiLayoutChangeTest, NothingChangedRunsNoPassAndEachChangeRunsOneWithTheSameResult) {
    const long long settled = Passes();
    Frames(10);
    EXPECT_EQ(Passes(), settled);
    const float width = column->laidOutRect().w;
    // A column that was not laid out would have zero width, and the first row's "wider than
    // before" would then prove nothing.
    ASSERT_GT(width, 0);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> shows;  // the layout that follows from the change
    };
    // The rows build on each other, since nothing is undone between them: the height check for the
    // hidden label runs with the long text and the 120 font still set. Turning the screen to
    // 720x1280 puts the canvas centre at x 360, and the later reference of 360x640 gives 720/360 =
    // 1280/640 = 2, the same scale whichever side the scaler matches.
    const Case cases[] = {
        {"a longer text", [&] { first->text = "Hello, hello, hello"; }, [&] { return column->laidOutRect().w > width; }},
        {"a bigger font", [&] { second->fontSize = 120; },
         [&] { return second->rectTransform()->laidOutRect().h > first->rectTransform()->laidOutRect().h; }},
        {"a rectangle moved", [&] { column->anchoredPosition = {40, 0}; },
         [&] { return column->transform().localPosition().x == 40; }},
        {"a label hidden", [&] { second->gameObject().SetActive(false); },
         [&] { return column->laidOutRect().h < first->rectTransform()->laidOutRect().h * 1.5f; }},
        {"the fitter off", [&] { fitter->verticalFit = FitMode::Unconstrained; column->sizeDelta.y = 500; },
         [&] { return column->laidOutRect().h == 500; }},
        {"the screen turned", [&] { Screen::SetSize(720, 1280); },
         [&] { return column->canvas()->transform().position().x == 360; }},
        {"the scaler's reference", [&] { scaler->referenceResolution = {360, 640}; },
         [&] { return column->canvas()->transform().localScale().x == 2; }},
        {"the Transform moved", [&] { column->transform().SetLocalPosition({-30, 0, 0}); },
         [&] { return column->anchoredPosition.x == -30; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long long before = Passes();
        c.change();
        Frames(1);
        // Asks for at least one pass, not exactly one, because a change may need more to settle.
        EXPECT_GT(Passes(), before);
        EXPECT_TRUE(c.shows());
        // Settled again: the next frames run nothing.
        Frames(2);
        // Read two frames after the change was checked, so late passes are allowed there but not
        // in the five frames that follow.
        const long long after = Passes();
        Frames(5);
        EXPECT_EQ(Passes(), after);
    }
}

}  // namespace

}  // namespace ui_layout_change_test
