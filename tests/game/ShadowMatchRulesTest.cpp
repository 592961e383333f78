// Shadow match's rules that a child would notice: a shelf with more spawn points on one side deals
// only full pairs and still completes once; a shadow that has its object takes no second one of its
// name; the size-sort set has exactly one small pair; a wrong drop cannot be grabbed again until it
// is home; and a shelf that fails to load leaves the old one in place and touches working.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/GameScenes.h"
#include "app/PluginManager.h"
#include "balloons/games/shadow_match/ShadowMatchShelfGameManager.h"
#include "balloons/games/shadow_match/ShadowMatchShelfObjectsScript.h"
#include "balloons/games/shadow_match/ShadowMatchingShelfSelectionManager.h"
#include "engine/content/Template.h"
#include "engine/input/ColliderRaycaster.h"
#include "screens/CategoryManager.h"
#include "screens/GameScreenHandler.h"
#include "screens/SelectionScreenHandler.h"

namespace shadow_match_rules_test {

using namespace engine;

namespace {

// The picture carries isDraggerNotDropper and the shadow below does not; that flag is what makes
// one the dragged side and the other the receiving side. The circle's radius of 1 is well under
// the 4 units between spawn points, so neighbouring pieces on a side do not overlap.
constexpr const char* kObject = R"({"name": "Picture", "components": [
  {"type": "ShadowMatchShelfObjectsScript", "fields": {"mySpriteRenderer": "Visual#SpriteRenderer",
    "isDraggerNotDropper": true, "attachAtFinalPos": true}},
  {"type": "CircleCollider2D", "fields": {"radius": 1.0, "isTrigger": true}}],
  "children": [{"name": "Visual", "components": [{"type": "SpriteRenderer"}]}]})";

// The attachPosition field finds its target by the child's name, so renaming the Attach child
// means changing the field too.
constexpr const char* kOutline = R"({"name": "Shadow", "components": [
  {"type": "ShadowMatchShelfObjectsScript", "fields": {"mySpriteRenderer": "Visual#SpriteRenderer",
    "attachAtFinalPos": true, "attachPosition": "Attach"}},
  {"type": "CircleCollider2D", "fields": {"radius": 1.0, "isTrigger": true}}],
  "children": [{"name": "Visual", "components": [{"type": "SpriteRenderer"}]}, {"name": "Attach"}]})";

class ShadowMatchRulesTest : public TestWorld {
protected:
    // The base fixture goes first. A failed assert here ends the test before its body, which
    // matters because the tests and MakeShelf use both templates without checking them again.
    void SetUp() override {
        TestWorld::SetUp();
        object = ParseTemplate(kObject, "Picture.template.json");
        outline = ParseTemplate(kOutline, "Shadow.template.json");
        ASSERT_TRUE(object && outline);
    }

    // A shelf with spawn points 4 units apart: objects on the left (y 0, 4, 8, ...), shadows on the right.
    void MakeShelf(int objectPoints, int shadowPoints, int pictures = 6, bool sameSpawn = false) {
        // Each call overwrites root and manager, so a test that builds a second shelf has to
        // destroy the first one beforehand. With 3 object points they stand at (-10, 0), (-10, 4)
        // and (-10, 8), 20 units across from the shadows.
        root = Make("Shelf");
        SceneObject* objects = Make("Objects", root);
        SceneObject* shadows = Make("Outlines", root);
        for (int i = 0; i < objectPoints; ++i) Make("P" + std::to_string(i), objects)->transform().SetPosition({-10, 4.0f * i, 0});
        for (int i = 0; i < shadowPoints; ++i) Make("P" + std::to_string(i), shadows)->transform().SetPosition({10, 4.0f * i, 0});
        // The fields are filled in after the component is attached but before a frame runs, so the
        // deal has to happen during the RunFor at the end to see them.
        manager = root->AddComponent<ShadowMatchShelfGameManager>();
        manager->objectTemplate_Object = object;
        manager->objectTemplate_Outline = outline;
        manager->objectsSpawnPointParent = objects;
        manager->outlinesSpawnPointParent = shadows;
        manager->sameSpawn = sameSpawn;
        // Picture i and outline i belong together by index, so both arrays must grow in step. Each
        // entry is a separate Sprite, which lets a test tell pictures apart by pointer.
        for (int i = 0; i < pictures; ++i) {
            manager->objectsSpriteArray.push_back(std::make_shared<Sprite>());
            manager->outlinsSpriteArray.push_back(std::make_shared<Sprite>());
        }
        RunFor(0.6);  // dealt and popped in
    }

    // Empty spawn points are skipped, so the size counts pieces, not points: a side with 3 points
    // and 2 pieces gives 2. The order is that of the points.
    std::vector<ShadowMatchShelfObjectsScript*> Dealt(const Ref<SceneObject>& parent) const {
        std::vector<ShadowMatchShelfObjectsScript*> dealt;
        for (const auto& point : parent->children())
            if (auto* placed = ShadowMatchShelfGameManager::PlacedOn(point->transform())) dealt.push_back(placed);
        return dealt;
    }
    // Gives the first shadow with that name, or null when none was dealt, so callers assert before
    // using it.
    ShadowMatchShelfObjectsScript* ShadowOf(const std::string& name) const {
        for (ShadowMatchShelfObjectsScript* s : Dealt(manager->outlinesSpawnPointParent))
            if (s->myObjectName == name) return s;
        return nullptr;
    }
    // Lets go of `piece` at `where`, as the end of a drag does.
    void DropAt(ShadowMatchShelfObjectsScript* piece, Vec3 where) {
        // The drag handlers are called directly with empty event data, so no real touch is needed
        // to drive a piece.
        piece->DragStartMethod(&piece->gameObject(), {});
        piece->transform().SetPosition(where);
        // A frame passes between the move and the release so that the world has caught up with the
        // new position when the drop is judged.
        Frames(1);
        piece->DragCompleteMethod(&piece->gameObject(), {});
    }

    std::shared_ptr<TemplateAsset> object, outline;
    // Both pointers are null until MakeShelf runs and no longer valid once the shelf is destroyed;
    // the engine owns the objects behind them.
    SceneObject* root = nullptr;
    ShadowMatchShelfGameManager* manager = nullptr;
};

}  // namespace

TEST_F(ShadowMatchRulesTest, MoreSpawnPointsOnOneSideDealOnlyFullPairsAndTheSetStillCompletesOnce) {
    // The two cases mirror each other, so the surplus is tried on either side; the smaller count
    // decides, 2 pairs both times.
    for (const auto& [objectPoints, shadowPoints] : {std::pair{3, 2}, std::pair{2, 3}}) {
        SCOPED_TRACE(std::to_string(objectPoints) + " object and " + std::to_string(shadowPoints) + " shadow points");
        // Without this the second pass would also count the messages of the first, and the checks
        // for exactly 1 would see 2.
        logs.clear();
        MakeShelf(objectPoints, shadowPoints);
        EXPECT_EQ(CountLogged("it deals 2 pairs"), 1) << "the shelf's fault is reported once";
        ASSERT_EQ(manager->totalCheckCounter, 2);
        const auto objects = Dealt(manager->objectsSpawnPointParent);
        ASSERT_EQ(objects.size(), 2u);
        ASSERT_EQ(Dealt(manager->outlinesSpawnPointParent).size(), 2u);
        // The list was taken before the first drop, so pieces that change parent when they attach
        // cannot disturb the loop.
        for (ShadowMatchShelfObjectsScript* o : objects) {
            ShadowMatchShelfObjectsScript* shadow = ShadowOf(o->myObjectName);
            ASSERT_NE(shadow, nullptr) << o->myObjectName << " has its shadow";
            DropAt(o, shadow->transform().position());
        }
        // Long enough for the set to complete and a new one to be dealt, and for a second
        // completion to show up if there were one.
        RunFor(6);
        EXPECT_EQ(CountLogged("Game Complete"), 1);
        EXPECT_EQ(Dealt(manager->objectsSpawnPointParent).size(), 2u) << "a new set";
        EXPECT_EQ(manager->currentCheckCounter, 0);
        // The old shelf must be gone before the next pass builds its own, hence the extra frame.
        E().Destroy(root);
        Frames(1);
    }
}

TEST_F(ShadowMatchRulesTest, AServedShadowTakesNoSecondObjectOfItsName) {
    MakeShelf(3, 3);
    ShadowMatchShelfObjectsScript* first = Dealt(manager->objectsSpawnPointParent)[0];
    const std::string name = first->myObjectName;
    ShadowMatchShelfObjectsScript* shadow = ShadowOf(name);
    ASSERT_NE(shadow, nullptr);
    DropAt(first, shadow->transform().position());
    EXPECT_TRUE(shadow->IsServed());
    EXPECT_EQ(manager->currentCheckCounter, 1);

    // Another picture of the same name, dropped on the same shadow.
    SceneObject* twin = Instantiate(*object, &manager->objectsSpawnPointParent->transform().GetChild(0)->gameObject().transform());
    auto* second = twin->GetComponent<ShadowMatchShelfObjectsScript>();
    // This piece was not dealt by the manager, so its name and its draggable state are set by
    // hand. With another name the drop would be wrong for the wrong reason, and the test would
    // prove nothing.
    second->SetObjectName(name);
    second->SetIsDraggable(true);
    Frames(1);
    // Drops the first piece's messages, so that a "Correct" found below could only come from the
    // twin.
    logs.clear();
    DropAt(second, shadow->transform().position());
    EXPECT_TRUE(Logged("Wrong"));
    EXPECT_FALSE(Logged("Correct"));
    EXPECT_EQ(manager->currentCheckCounter, 1) << "it does not count";
}

TEST_F(ShadowMatchRulesTest, TheSizeSortSetShrinksExactlyOnePairOfTheOnePicture) {
    MakeShelf(2, 2, 6, true);
    const auto objects = Dealt(manager->objectsSpawnPointParent);
    const auto shadows = Dealt(manager->outlinesSpawnPointParent);
    ASSERT_EQ(objects.size(), 2u);
    std::set<std::string> names;
    // Keyed by name, so a picture is compared with its own shadow whatever points the two were
    // dealt to.
    std::map<std::string, float> objectScale, shadowScale;
    for (ShadowMatchShelfObjectsScript* o : objects) {
        names.insert(o->myObjectName);
        objectScale[o->myObjectName] = o->transform().localScale().x;
    }
    for (ShadowMatchShelfObjectsScript* s : shadows) shadowScale[s->myObjectName] = s->transform().localScale().x;
    ASSERT_EQ(names.size(), 2u) << "two names of one picture";
    // MakeShelf gave every picture its own Sprite, so equal pointers mean the same picture.
    EXPECT_EQ(objects[0]->mySpriteRenderer->sprite, objects[1]->mySpriteRenderer->sprite);
    int small = 0;
    for (const std::string& n : names) {
        // Checked first because operator[] would quietly insert a scale of 0 for a missing name.
        ASSERT_TRUE(shadowScale.count(n)) << n;
        EXPECT_FLOAT_EQ(objectScale[n], shadowScale[n]) << "a pair is one size";
        // The comparison adds 0 or 1: scales of 1 and 0.6 give 1, while two equal sizes would give
        // 0 or 2.
        small += objectScale[n] < 1;
    }
    EXPECT_EQ(small, 1);
    for (const auto& [n, s] : objectScale) EXPECT_TRUE(s == 1.0f || std::abs(s - 0.6f) < 1e-5f) << s;
}

TEST_F(ShadowMatchRulesTest, AWrongDropCannotBeGrabbedUntilItIsHome) {
    MakeShelf(3, 3);
    ShadowMatchShelfObjectsScript* piece = Dealt(manager->objectsSpawnPointParent)[0];
    const Vec3 home = piece->transform().position();
    // The nearest shadow, at (10, 0), is about 22 units away, far beyond the two radii of 1.
    DropAt(piece, {0, -20, 0});  // over nothing
    EXPECT_TRUE(Logged("Wrong"));
    // The two waits bracket the return: the piece is still locked 0.7 s after the drop and free by
    // 0.8 s. A change to the shake or the flight home has to fit this window or move it.
    RunFor(0.7);
    EXPECT_FALSE(piece->isDraggable) << "still shaking or on its way";
    RunFor(0.1);
    EXPECT_TRUE(piece->isDraggable);
    EXPECT_NEAR(Vec3::Distance(piece->transform().position(), home), 0, 1e-3);
}

TEST_F(ShadowMatchRulesTest, AShelfThatFailsToLoadKeepsTheOldOneAndLetsTouchesThrough) {
    ASSERT_TRUE(app::SetUpContent(E()));
    E().Module<ColliderRaycaster>();
    E().scenes().LoadSceneAsync(0);
    RunFor(4);
    ASSERT_NE(PluginManager::Instance, nullptr);
    CategoryManager::SelectedCategory = "Shadow Match";
    PluginManager::Instance->SwitchSceneAndWait(GameScenes::GameScene, true);
    // Polls for the reveal instead of waiting a fixed time; the limit of 600 frames keeps a scene
    // that never opens from hanging the test.
    for (int i = 0; i < 600 && !GameScreenHandler::IsGameSceneRevealed; ++i) Frames(1);
    ASSERT_TRUE(GameScreenHandler::IsGameSceneRevealed);
    ShadowMatchingShelfSelectionManager* panel = ShadowMatchingShelfSelectionManager::Instance.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->CurrentContent(), nullptr);
    // Kept as a copy of the name, since the content object itself might be replaced by the load
    // that follows.
    const std::string before = panel->CurrentContent()->name;

    // A button whose shelf is not in the catalogue.
    Toggle* button = panel->_contentRect->transform().GetChild(1)->gameObject().GetComponent<Toggle>();
    ASSERT_NE(button, nullptr);
    // The shelf is looked up by the button's object name, so renaming the object is enough to make
    // the load fail.
    button->gameObject().name = "ShadowShelf_Missing";
    logs.clear();
    button->SetIsOn(true);
    RunFor(0.2);
    // IsTouchEnabled answers whether the blocker is up.
    EXPECT_TRUE(PluginManager::Instance->IsTouchEnabled()) << "blocked while the disc covers the screen";
    // The earlier check shows that the blocker did go up; without it, finding it down after these
    // 2 s would prove nothing.
    RunFor(2);
    EXPECT_TRUE(Logged("could not load the shelf 'ShadowShelf_Missing'"));
    EXPECT_FALSE(PluginManager::Instance->IsTouchEnabled());
    ASSERT_NE(panel->CurrentContent(), nullptr);
    EXPECT_EQ(panel->CurrentContent()->name, before);
    EXPECT_NE(ShadowMatchShelfGameManager::Instance, nullptr);
    // Buttons carry the same names as their shelves, so the name saved earlier checks both the
    // content and the selected button.
    EXPECT_EQ(panel->_currentSelectedToggle->gameObject().name, before) << "the buttons point at the shelf still there";
    EXPECT_FALSE(button->isOn);
}

}  // namespace shadow_match_rules_test
