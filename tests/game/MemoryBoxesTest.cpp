// Memory boxes: one turn's timings (nothing to click while the boxes show, a wrong box's rest, the
// right box's win and the next turn), a different balloon in every box, a new friend every turn, and
// the tutorial finger that keeps out of a turn already answered.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "balloons/core/FingerTapScript.h"
#include "balloons/games/memory_boxes/BoxScript.h"
#include "balloons/games/memory_boxes/MemoryBoxCharacterScript.h"
#include "balloons/games/memory_boxes/MemoryBoxPopManager.h"
#include "engine/content/Template.h"
#include "engine/render/SpriteRenderer.h"
#include "screens/GameScreenHandler.h"
#include "screens/SelectionScreenHandler.h"

namespace memory_boxes_test {

using namespace engine;

namespace {

// The references are written from the template's root ("Boxes/Box0#Animator"), not from the box
// itself, so the text this returns resolves only when the box is placed under a child named Boxes,
// as kGame does.
std::string Box(int i) {
    const std::string path = "Boxes/Box" + std::to_string(i);
    return R"({"name": "Box)" + std::to_string(i) + R"(", "components": [
      {"type": "Animator", "fields": {"controller": [{"name": "Idle"}, {"name": "Open"}, {"name": "Close"}]}},
      {"type": "BoxScript", "fields": {"myAnimator": ")" + path + R"(#Animator",
        "insideBalloon": ")" + path + R"(/Inside#SpriteRenderer"}}],
      "children": [{"name": "Inside", "components": [{"type": "SpriteRenderer"}]}]})";
}

// A run-time string rather than a constant like kFriend, because the three boxes are spliced in
// from Box(). The finger starts inactive, so finding it active later means that the manager has
// shown it.
const std::string kGame = R"({"name": "Memory", "components": [
  {"type": "MemoryBoxPopManager", "fields": {"boxParent": "Boxes", "characterBalloonHoldingPos": "Holder/Hold",
    "thoughtHolder": "Holder/Thought", "cloneballoonParent": "Flying", "characterHolder": "Holder",
    "thoughtBalloonSR": "Holder/Thought#SpriteRenderer", "characterParent": "Holder/Parent",
    "characterVisible_XPos": 6, "boxParentEndYpos": -1, "fingerTapScript": "Finger#FingerTapScript"}}],
  "children": [
    {"name": "Boxes", "children": [)" + Box(0) + "," + Box(1) + "," + Box(2) + R"(]},
    {"name": "Holder", "children": [{"name": "Parent"}, {"name": "Hold", "position": [1, 1, 0]},
      {"name": "Thought", "components": [{"type": "SpriteRenderer"}]}]},
    {"name": "Flying"},
    {"name": "Finger", "active": false, "components": [{"type": "FingerTapScript"}]}]})";

// The friend is instantiated on its own, so its references start at the friend: "#Animator" is on
// its root and "Hand#SpriteRenderer" on its child. The tests compare the state names Happy and Sad
// literally.
constexpr const char* kFriend = R"({"name": "Friend", "components": [
  {"type": "Animator", "fields": {"controller": [{"name": "Idle"}, {"name": "Thinking"}, {"name": "Happy"}, {"name": "Sad"}]}},
  {"type": "MemoryBoxCharacterScript", "fields": {"animator": "#Animator", "balloonSR": "Hand#SpriteRenderer"}}],
  "children": [{"name": "Hand", "components": [{"type": "SpriteRenderer"}]}]})";

// From the start of a turn until the boxes can be clicked: three boxes growing in, two seconds
// open, half a second closed, one second of the friend's slide.
constexpr double kAskAfter = 2 * 0.075 + 2 + 0.5 + 1;

class MemoryBoxesTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        game = ParseTemplate(kGame, "Memory.template.json");
        friendTemplate = ParseTemplate(kFriend, "Friend.template.json");
        ASSERT_TRUE(game && friendTemplate);
    }

    // The order matters: the sprites and friends are filled in after the instantiation but before
    // the first frame, and the reveal is raised last, which is the moment kAskAfter counts from.
    // The flag is static and outlives a scene, so it is written at every start and no earlier case
    // leaks into this one.
    void StartGame(bool fromGrid = false) {
        SelectionScreenHandler::cameFromSelectionScreen = fromGrid;
        root = Instantiate(*game);
        ASSERT_TRUE(root);
        manager = root->GetComponent<MemoryBoxPopManager>();
        // Five sprites for three boxes leave enough for a different one in each. They carry no
        // names: the tests tell them apart by pointer.
        for (int i = 0; i < 5; ++i) {
            manager->balloonSpriteArray.push_back(std::make_shared<Sprite>());
            manager->sepateBalloonSpriteArray.push_back(std::make_shared<Sprite>());
        }
        // Three entries of one template give the manager several indices to choose from, so a
        // change of friend is seen in randomCharacterIndex and not in how the friend looks.
        manager->allCharacterArray.assign(3, friendTemplate);
        Frames(1);
        GameScreenHandler::OnSceneReveal.Raise();
    }

    std::vector<BoxScript*> Boxes() const { return manager->Boxes(); }
    // AllClickable(false) means that no box can be clicked, not merely that some cannot. With a
    // mix of both, either call returns false.
    bool AllClickable(bool value) const {
        for (BoxScript* b : Boxes())
            if (b->GetCanClick() != value) return false;
        return true;
    }
    // Looks the index up at each call, so after a change of turn it follows the new target. Keep
    // the result in a variable only within one turn.
    BoxScript* Target() const { return Boxes()[static_cast<size_t>(manager->randomBoxIndex)]; }
    // Gives box 1 when the target is box 0, and box 0 otherwise.
    BoxScript* AWrongBox() const {
        for (BoxScript* b : Boxes())
            if (b != Target()) return b;
        return nullptr;
    }
    // Raises the box's event directly, with no pointer or hit test, so a click that has no effect
    // was turned down by the event's listeners.
    static void Click(BoxScript* box) { box->OnClick.Raise(&box->gameObject(), {}); }
    std::shared_ptr<Sprite> Thought() const { return manager->thoughtBalloonSR->sprite; }
    // A friend already asked to be destroyed can still be among the children, so it is passed over
    // to reach the current one.
    MemoryBoxCharacterScript* Friend() const {
        for (const auto& c : manager->characterParent->children())
            if (!c->IsDestroyRequested()) return c->GetComponent<MemoryBoxCharacterScript>();
        return nullptr;
    }

    std::shared_ptr<TemplateAsset> game, friendTemplate;
    // Plain pointers into the live scene: after root is destroyed they must not be used until
    // StartGame has set both again.
    SceneObject* root = nullptr;
    MemoryBoxPopManager* manager = nullptr;
};

}  // namespace

TEST_F(MemoryBoxesTest, ATurnShowsThenAsksAWrongBoxRestsTheBoxesAndTheRightOneWins) {
    StartGame();
    // kAskAfter is 0.15 + 2 + 0.5 + 1 = 3.65 s, so this stops at 3.45 s, and the next run of 0.3 s
    // ends at 3.75 s. The two checks enclose the moment when the friend asks.
    RunFor(kAskAfter - 0.2);
    ASSERT_TRUE(AllClickable(false));
    Click(Boxes()[0]);  // while the boxes show, a click does nothing
    EXPECT_TRUE(AllClickable(false));
    EXPECT_EQ(Thought(), nullptr);

    RunFor(0.3);
    ASSERT_TRUE(AllClickable(true)) << "the friend asks";
    ASSERT_NE(Thought(), nullptr);
    EXPECT_EQ(Thought(), Target()->GetInsideBalloon());
    // A set of pointers drops duplicates, so two boxes sharing a balloon would leave fewer than
    // three entries.
    std::set<Sprite*> shown;
    for (BoxScript* b : Boxes()) shown.insert(b->GetInsideBalloon().get());
    EXPECT_EQ(shown.size(), 3u) << "every box of a turn holds a different balloon";

    // A wrong box: nothing reacts for 1.5 s, then every box (the wrong one too) can be clicked.
    BoxScript* wrong = AWrongBox();
    Click(wrong);
    EXPECT_TRUE(AllClickable(false));
    // The checks after the wrong click fall at 1.1, 1.4 and 1.6 s, the last two on either side of
    // the 1.5 s rest.
    RunFor(1.1);
    EXPECT_EQ(Friend()->animator->CurrentState(), "Sad");
    RunFor(0.3);
    EXPECT_TRUE(AllClickable(false));
    RunFor(0.2);
    EXPECT_TRUE(AllClickable(true));

    // The right box: the friend gets its held balloon, and a new turn starts 5.35 + 0.05 x 3 s later.
    const auto held = Target()->GetSeparateBalloon();
    // Read before the click, like the held balloon, because the next turn replaces the values of
    // this one.
    const int firstFriend = manager->randomCharacterIndex;
    Click(Target());
    EXPECT_TRUE(AllClickable(false));
    RunFor(2.5);
    EXPECT_EQ(Friend()->balloonSR->sprite, held);
    EXPECT_EQ(Friend()->animator->CurrentState(), "Happy");
    // Brings the time since the right click to 5.45 s, and the next step to 5.55 s. The turn is
    // due to end at 5.35 + 0.15 = 5.5 s, between the two, and an empty thought marks the change.
    RunFor(5.45 - 2.5);
    EXPECT_NE(Thought(), nullptr) << "the turn is not over yet";
    RunFor(0.1);
    EXPECT_EQ(Thought(), nullptr) << "the next turn has started";
    EXPECT_NE(manager->randomCharacterIndex, firstFriend) << "a new friend each turn";
    RunFor(kAskAfter + 0.1);
    EXPECT_TRUE(AllClickable(true));
}

TEST_F(MemoryBoxesTest, TheFingerShowsOnlyInAFirstTurnFromTheGridThatIsNotAnsweredYet) {
    struct Case {
        const char* what;
        bool fromGrid;
        bool clickFirst;
        bool fingerShows;
    };
    // Each case differs from the first in one condition, so a wrong result points to that
    // condition.
    for (const Case c : {Case{"from the grid", true, false, true}, Case{"not from the grid", false, false, false},
                         Case{"a box clicked before the hint is due", true, true, false}}) {
        SCOPED_TRACE(c.what);
        StartGame(c.fromGrid);
        // Stops at 3.7 s, when the boxes have just become clickable but the hint is not yet due,
        // which leaves room for the early click. The check comes 0.6 s later, inside the 1.5 s
        // rest that follows a wrong box.
        RunFor(kAskAfter + 0.05);
        ASSERT_TRUE(AllClickable(true));
        if (c.clickFirst) Click(AWrongBox());
        RunFor(0.6);
        FingerTapScript* finger = manager->fingerTapScript.get();
        ASSERT_NE(finger, nullptr);
        EXPECT_EQ(finger->gameObject().activeSelf(), c.fingerShows);
        if (c.fingerShows) {
            // The finger hangs under the right box, so it also gives the answer away.
            EXPECT_EQ(finger->transform().parent(), &Target()->transform());
        }
        E().Destroy(root);
        // The destruction is only requested above; a frame has to pass before the static Instance
        // is checked, and before the next case builds its own manager.
        Frames(1);
        EXPECT_FALSE(MemoryBoxPopManager::Instance) << "a destroyed manager is no longer registered";
    }
}

}  // namespace memory_boxes_test
