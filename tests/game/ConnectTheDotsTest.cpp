// Connect the dots: dots reached in order (a tap on the next dot, never on another) build the closed
// polyline and raise their events; a finished picture stays finished under a late tap; glitter follows
// the segment's length; and a picture with too few dots or looks is refused instead of indexing past
// its lists.
#include <cmath>
#include <string>
#include <vector>

#include "DragDropKitWorld.h"
#include "VantroBase/GameUtils/Scripts/Basic/SpriteRendererGroup.h"
#include "VantroBase/GameUtils/Scripts/Basic/Tappable.h"
#include "VantroBase/GameUtils/Scripts/Basic/TimerHoverAction.h"
#include "engine/content/Template.h"
#include "engine/render/LineRenderer.h"
#include "templates/connect_the_dots/CTDHandler.h"
#include "templates/connect_the_dots/CTDPen.h"
#include "templates/sequence/MiniGame.h"

namespace connect_the_dots_test {

using VantroBase::Core::Scripts::MiniGame;
using VantroBase::GameTemplates::ConnectTheDots::Scripts::CTDHandler;
using VantroBase::GameUtils::Connect_The_Dots::Scripts::CTDPen;
using VantroBase::GameUtils::Scripts::SpriteRendererGroup;
using VantroBase::GameUtils::Scripts::Basic::HoverActions::TimerHoverAction;

namespace {

// Test fixture that builds a whole picture in code: a MiniGame and CTDHandler on the root, the
// dots under one parent, and a pen with its two line renderers. Tests then drive it with touches
// at the dots' positions and read back the handler's index, the pen's positions and the event
// counters.
class ConnectTheDotsTest : public DragDropKitWorld {
protected:
    // `dots` dots on a circle of radius 3 (dot 0 at the top, clockwise), `looks` dot looks.
    void Build(int dots, int looks) {
        // Components are added first and get their fields afterwards, so the whole hierarchy is
        // assembled inside one construction block, closed only once handler, dots, looks and pen
        // are wired together.
        E().BeginConstruction();
        root = Make("Picture");
        game = root->AddComponent<MiniGame>();
        handler = root->AddComponent<CTDHandler>();
        engine::SceneObject* picture = Make("Picture", root);
        picture->AddComponent<engine::SpriteRenderer>();
        handler->_finalImage = picture->AddComponent<SpriteRendererGroup>();
        handler->_finalImage->populateOnStart = true;
        engine::SceneObject* parent = Make("Dots", root);
        handler->_dotsImage = parent->AddComponent<SpriteRendererGroup>();
        handler->dotsParent = parent;
        for (int i = 0; i < dots; ++i) {
            // Sine goes to x and cosine to y, which puts dot 0 at (0, 3) and runs clockwise. With
            // 5 dots the step is 72 degrees, so dot 1 lands near (2.85, 0.93) and neighbours are
            // about 3.5 apart, well beyond the 0.7 dot radius plus the pen's 0.5.
            const float a = static_cast<float>(i) / static_cast<float>(dots) * 6.2831853f;
            engine::SceneObject* d = Make("Dot" + std::to_string(i), parent);
            d->transform().SetPosition({3 * std::sin(a), 3 * std::cos(a), 0});
            d->AddComponent<engine::CircleCollider2D>()->radius = 0.7f;
            Make("Leftover", d);  // authoring debris the handler clears away
        }
        const auto look = engine::ParseTemplate(R"({"name":"Look","components":[{"type":"SpriteRenderer"}]})", "look");
        // The same template serves for every look; only the number of entries matters here, as the
        // handler wants one per dot.
        handler->dotsRenderLst.assign(static_cast<size_t>(looks), look);
        auto* completed = Make("Completed", root)->AddComponent<engine::LineRenderer>();
        auto* current = Make("Current", root)->AddComponent<engine::LineRenderer>();
        engine::SceneObject* penObject = Make("Pen", root);
        penObject->AddComponent<engine::SpriteRenderer>()->sortingLayerName = "Foreground";
        penObject->AddComponent<engine::CircleCollider2D>()->radius = 0.5f;
        timer = penObject->AddComponent<TimerHoverAction>();
        // Short enough that a simulated drag, which ends on a dot, can satisfy the hover timer.
        timer->TimeInSeconds = 0.1f;
        pen = penObject->AddComponent<CTDPen>();
        pen->isHover = true;
        pen->completedLineRenderer = completed;
        pen->currentLineRenderer = current;
        pen->hoverAction = timer;
        pen->_shineForLinerendererLst = {engine::ParseTemplate(R"({"name":"Glitter"})", "glitter")};
        E().EndConstruction();
        handler->onDotConnected.AddListener([this] { ++connected; });
        handler->onAllDotsConnected.AddListener([this] { ++finished; });
        RunFor(2.5);  // the dots fly in
    }
    // Reads the transform at the moment of the call, so it stays right after the dots have flown
    // in. The index is the child order under the dots' parent, counted from 0, while the handler's
    // names count from 1: DotAt(1) is "DOT 2".
    engine::Vec3 DotAt(int i) const { return handler->dotsParent->children()[static_cast<size_t>(i)]->transform().position(); }
    void TapDot(int i) {
        Touch(engine::RawTouchKind::Down, DotAt(i));
        Touch(engine::RawTouchKind::Up, DotAt(i));
        RunFor(0.7);  // the pen hops there
    }
    // Counts direct children of the root with exactly this name. Pieces from earlier calls are
    // included, so a test has to compare before and after.
    int GlitterPieces() const {
        int n = 0;
        for (const auto& c : root->children())
            if (c->name == "Glitter") ++n;
        return n;
    }

    // Set anew by each Build, so a test that builds twice must destroy the old root first. The
    // event counters are not reset in between.
    engine::SceneObject* root = nullptr;
    MiniGame* game = nullptr;
    CTDHandler* handler = nullptr;
    CTDPen* pen = nullptr;
    TimerHoverAction* timer = nullptr;
    int connected = 0, finished = 0;
};

}  // namespace

TEST_F(ConnectTheDotsTest, TappingTheDotsInOrderClosesTheOutlineFromTheLastDot) {
    Build(5, 5);
    ASSERT_FALSE(handler->refused());
    for (int i = 0; i < 5; ++i) {
        const auto& dot = handler->dotsParent->children()[static_cast<size_t>(i)];
        EXPECT_EQ(dot->name, "DOT " + std::to_string(i + 1));
        for (const auto& child : dot->children()) EXPECT_NE(child->name, "Leftover") << "cleared before the looks";
    }
    // The pen starts on dot 0, which counts as reached, so the first dot to look for is the second
    // one.
    EXPECT_EQ(pen->tagToCompare, "DOT 2");
    TapDot(3);  // not the next dot
    EXPECT_EQ(handler->currentDotIndex(), 1);
    for (int i = 1; i < 5; ++i) TapDot(i);
    // The outline begins at the last dot, so reaching that dot again closes it: five dots give six
    // positions, dot 4 being both first and last.
    const std::vector<int> expected = {4, 0, 1, 2, 3, 4};
    ASSERT_EQ(pen->completedPositions.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(pen->completedPositions[k].x, DotAt(expected[k]).x, 1e-4) << k;
        EXPECT_NEAR(pen->completedPositions[k].y, DotAt(expected[k]).y, 1e-4) << k;
    }
    EXPECT_EQ(pen->completedLineRenderer->positionCount(), 6);
    // Four dots were reached, but the last raises the all-connected event instead of this one,
    // hence 3 and 1.
    EXPECT_EQ(connected, 3);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(handler->completed());
    // The index wraps to 0 after the last dot, so it can't tell a finished picture from a fresh
    // one by itself; completed() does.
    EXPECT_EQ(handler->currentDotIndex(), 0);
    EXPECT_FALSE(pen->isDraggable);
    EXPECT_TRUE(Logged("All Dots Connected"));
    RunFor(1.5);
    EXPECT_NEAR(handler->_finalImage->GetColor().a, 1.0f, 1e-3) << "the picture takes its colours";
}

TEST_F(ConnectTheDotsTest, AQuickTapOnTheLastDotDoesNotReopenAFinishedPicture) {
    Build(4, 4);
    for (int i = 1; i < 4; ++i) TapDot(i);
    ASSERT_TRUE(handler->completed());
    // The pen still compares with "DOT 4" after finishing, so this tap matches its tag and only
    // the finished state can turn it down. Dots 0 and 1 then check that the wrapped index doesn't
    // start a second round.
    TapDot(3);
    TapDot(0);
    TapDot(1);
    EXPECT_EQ(handler->currentDotIndex(), 0);
    EXPECT_EQ(pen->tagToCompare, "DOT 4");
    // Four dots plus the closing point; a sixth position would mean the late tap had drawn another
    // segment.
    EXPECT_EQ(pen->completedPositions.size(), 5u);
    EXPECT_EQ(finished, 1);
}

TEST_F(ConnectTheDotsTest, DraggingThePenOntoTheNextDotConnectsItAfterTheHoverTime) {
    Build(5, 5);
    DragFromTo(DotAt(0), DotAt(1));
    // Index 1 was the target, so connecting it moves on to 2.
    EXPECT_EQ(handler->currentDotIndex(), 2);
    EXPECT_EQ(connected, 1);
}

TEST_F(ConnectTheDotsTest, GlitterFollowsTheLengthOfTheSegmentsMiddle) {
    Build(5, 5);
    struct Case {
        float length;
        int pieces;
    };
    // One length from each band: too short for glitter, long enough for a centre piece, and long
    // enough for a second.
    for (const Case c : {Case{1, 0}, Case{5, 1}, Case{15, 2}}) {
        const int before = GlitterPieces();
        pen->AddShineBetweenPositions({c.length, 0, 0}, {0, 0, 0});
        EXPECT_EQ(GlitterPieces() - before, c.pieces) << c.length;
    }
    // The 15-unit segment: one piece 30 % of the way from the newer dot, one at the centre.
    std::vector<float> xs;
    for (const auto& child : root->children())
        if (child->name == "Glitter") xs.push_back(child->transform().position().x);
    // Children are kept in creation order, so the last two pieces belong to the 15-unit case. The
    // newer dot is at x = 15: 15 - 0.3 * 15 = 10.5, and the centre is 7.5.
    ASSERT_GE(xs.size(), 2u);
    EXPECT_NEAR(xs[xs.size() - 2], 10.5f, 1e-3);
    EXPECT_NEAR(xs[xs.size() - 1], 7.5f, 1e-3);
}

TEST_F(ConnectTheDotsTest, APictureWithTooFewDotsOrLooksIsRefusedAndTheGameMovesOn) {
    struct Case {
        int dots, looks;
        bool refused;
    };
    // Two dots are refused even with a look for each, four dots because one look is lacking, and
    // three of both is the smallest picture accepted.
    for (const Case c : {Case{2, 2, true}, Case{4, 3, true}, Case{3, 3, false}}) {
        SCOPED_TRACE(std::to_string(c.dots) + " dots, " + std::to_string(c.looks) + " looks");
        // Log lines pile up across cases, so an earlier refusal would otherwise be found in the
        // accepted case.
        logs.clear();
        Build(c.dots, c.looks);
        EXPECT_EQ(handler->refused(), c.refused);
        EXPECT_EQ(Logged("refused"), c.refused);
        EXPECT_EQ(game->completions(), c.refused ? 1 : 0) << "a refused picture ends its game";
        E().Destroy(root);
        // A frame runs after the destroy so that the old picture is gone before the next Build
        // makes its own.
        Frames(1);
    }
}

}  // namespace connect_the_dots_test
