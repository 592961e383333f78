// The darts game's pieces on a small stage: the throw's strength and direction, the tip that pops
// only while the dart rises, rest after the fall, the way back to its place, the slot grid and its
// refills, and the managers' instances.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "balloons/core/BalloonDataSO.h"
#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/DroppedAttachment.h"
#include "balloons/games/darts/DartBalloonPopHandler.h"
#include "balloons/games/darts/DartBalloonSpawnner.h"
#include "balloons/games/darts/DartController.h"
#include "balloons/games/darts/DartScript.h"
#include "balloons/games/darts/PopWithDartManager.h"
#include "engine/content/Template.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace darts_test {

using namespace engine;

namespace {

// HitArea is put on this layer and dartLayerMask is built from it, so a press can find the touch
// area only while both use the same number.
constexpr int kDartLayer = 8;
constexpr float kGroundTop = -4.9f;
// The shaft is 3 units long, so its lower end hangs at -3.3 - 1.5 = -4.8, a tenth above
// kGroundTop: the dart starts clear of the ground.
const Vec3 kRest{0, -3.3f, 0};

// A balloon that only the dart's tip pops, with a picture hanging from it.
constexpr const char* kBalloon = R"({
  "name": "DartBalloon",
  "components": [
    {"type": "BalloonDataSetter", "fields": {"balloonTapHandler": "."}},
    {"type": "DartBalloonPopHandler", "fields": {"attachmentGameobject": "Attachment", "isPopAudioFromGameScreenHandler": false}},
    {"type": "CircleCollider2D", "fields": {"radius": 0.9, "isTrigger": true}}
  ],
  "children": [{"name": "Attachment", "position": [0, -1.2, 0]}]
})";

class DartsTest : public TestWorld {
protected:
    // The results of the last two calls are dropped: they are made so that the raycaster and the
    // physics world are there before a test builds its first object.
    void SetUp() override {
        TestWorld::SetUp();
        SceneObject* cam = Make("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        E().Module<ColliderRaycaster>();
        Physics2D::World();
    }

    // Tests think in world units while Press, Release and the input queue take screen points. The
    // depth is dropped.
    Vec2 ScreenOf(Vec3 world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void Ground() {
        SceneObject* ground = Make("Ground");
        ground->tag = "Ground";
        // The box is one unit high and placed by its centre, so the centre goes half a unit down:
        // -5.4, which puts the surface at -4.9.
        ground->transform().SetPosition({0, kGroundTop - 0.5f, 0});
        ground->AddComponent<BoxCollider2D>()->size = {60, 1};
    }
    // The dart as the game's template builds it: body, solid shaft, tip and touch area.
    DartController* Dart(float speed) {
        SceneObject* dart = Make("Dart");
        dart->transform().SetPosition(kRest);
        auto* body = dart->AddComponent<Rigidbody2D>();
        // Weightless until thrown, so an untouched dart stays at kRest without any ground below
        // it.
        body->gravityScale = 0;
        body->continuous = true;
        auto* shaft = dart->AddComponent<BoxCollider2D>();
        shaft->size = {0.6f, 3.0f};
        SceneObject* nail = Make("Nail", dart);
        nail->tag = "Nail";
        // The tip reaches 1.3 + 0.35 = 1.65 above the dart's centre and the shaft only 1.5, so on
        // the way up the trigger meets a balloon before the solid part does.
        nail->transform().SetLocalPosition({0, 1.3f, 0});
        auto* tip = nail->AddComponent<CircleCollider2D>();
        tip->radius = 0.35f;
        tip->isTrigger = true;
        SceneObject* hit = Make("HitArea", dart);
        hit->layer = kDartLayer;
        auto* area = hit->AddComponent<CircleCollider2D>();
        // Wide enough to cover the whole shaft: its corners lie about 1.53 from the centre.
        area->radius = 1.6f;
        area->isTrigger = true;
        dart->AddComponent<DartScript>()->myCollidingCollider = shaft;
        auto* dartController = dart->AddComponent<DartController>();
        dartController->nail = nail;
        dartController->dartHitArea = hit;
        dartController->dartLayerMask = LayerBit(kDartLayer);
        dartController->dartMoveSpeed = speed;
        // The controller's fields are filled in after AddComponent, so the first frame runs only
        // now that they are all set. The scene keeps the dart; callers get a borrowed pointer and
        // remove it with Destroy.
        Frames(1);
        return dartController;
    }
    // Calls the controller directly, with no input events and no frame in between. The dart is not
    // carried along the drag first, and a test can read the launch velocity before a step of
    // physics changes it.
    void Throw(DartController& dart, Vec3 from, Vec3 to) {
        dart.Press(ScreenOf(from));
        dart.Release(ScreenOf(to));
    }
    // A grid of slots under a spawner over a one-entry-per-colour set of kBalloon.
    DartBalloonSpawnner* Spawner(int rows, int columns, Vec3 topLeft, Vec3 bottomRight) {
        SceneObject* root = Make("Darts");
        SceneObject* first = Make("TopLeft", root);
        first->transform().SetPosition(topLeft);
        SceneObject* last = Make("BottomRight", root);
        last->transform().SetPosition(bottomRight);
        SceneObject* slots = Make("Slots", root);
        auto set = std::make_shared<BalloonDataSO>();
        set->balloonPrefab = ParseTemplate(kBalloon, "DartBalloon.template.json");
        set->balloonData.resize(4);
        // No frame is run here, so the fields below can still be set before the spawner's first
        // one. A test has to run at least a frame before it looks at the slots.
        auto* spawner = root->AddComponent<DartBalloonSpawnner>();
        spawner->balloonDataSO = set;
        spawner->initialTransform = first;
        spawner->finalTransform = last;
        spawner->balloonParent = slots;
        spawner->numberOfRows = rows;
        spawner->numberOfColumns = columns;
        return spawner;
    }
    // Looks for the handler on each child, because a slot can also hold a picture that is still
    // falling, and leaves out balloons that have popped but are not gone yet.
    static std::vector<DartBalloonPopHandler*> Balloons(const DartBalloonSpawnner& spawner) {
        std::vector<DartBalloonPopHandler*> out;
        for (const auto& slot : spawner.balloonParent->children())
            for (const auto& child : slot->children())
                if (auto* b = child->GetComponent<DartBalloonPopHandler>(); b && !b->HasPopped()) out.push_back(b);
        return out;
    }
    // Pops without a dart. The list is taken once before the first pop, so the indexes stay valid;
    // count must not be larger than the number of balloons left.
    void Pop(const DartBalloonSpawnner& spawner, int count) {
        std::vector<DartBalloonPopHandler*> balloons = Balloons(spawner);
        for (int i = 0; i < count; ++i) balloons[static_cast<size_t>(i)]->PlayPopEffect();
        Frames(1);
    }

    // Borrowed from the scene object made in SetUp; ScreenOf depends on it.
    Camera* camera = nullptr;
};

// --- the throw -----------------------------------------------------------------------------------

TEST_F(DartsTest, TheReleaseThrowsAlongTheDragWithAnImpulseOfTheDragLengthTimesTheSpeed) {
    struct Case {
        const char* name;
        Vec3 drag;
        Vec2 velocity;
    };
    // Thrown at speed 1, so the impulse is the drag itself: {1.2, 1.6} is 2 units long in the
    // direction {0.6, 0.8}, and 2 * 1 along it gives {1.2, 1.6} again. Equal velocity also counts
    // on a body of mass 1.
    const Case cases[] = {
        {"straight up, 2 units", {0, 2, 0}, {0, 2}},
        {"up and right", {1.2f, 1.6f, 0}, {1.2f, 1.6f}},
        {"on the spot", {0, 0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DartController* dart = Dart(1);
        Throw(*dart, kRest, kRest + c.drag);
        EXPECT_NEAR(dart->myBody->velocity().x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(dart->myBody->velocity().y, c.velocity.y, 1e-3f);
        // A drag of no length has no direction to throw in, so the dart stays at rest and can
        // still be taken.
        const bool thrown = c.drag.Length() > 0;
        EXPECT_EQ(dart->isShooted, thrown);
        EXPECT_EQ(dart->dartHitArea->activeSelf(), !thrown) << "the dart can be taken only while it rests";
        if (thrown) {
            // Its own up axis along the throw.
            const Vec3 up = dart->transform().up();
            // The cross product is zero when the two vectors are parallel. For the second case, up
            // {0.6, 0.8} gives 0.6 * 1.6 - 0.8 * 1.2 = 0.
            EXPECT_NEAR(up.x * c.drag.y - up.y * c.drag.x, 0, 1e-3f);
        }
        // The next case builds a dart in the same place, so this one has to be gone first.
        E().Destroy(&dart->gameObject());
        Frames(1);
    }
}

TEST_F(DartsTest, AReleaseWithoutAPressOnTheDartThrowsNothing) {
    DartController* dart = Dart(8);
    // About 8 units from the dart, far outside the 1.6 of its touch area. The finger then slides
    // onto the dart and lifts there: only where it went down may decide whether the dart is held.
    const Vec2 away = ScreenOf({6, 2, 0});
    Input().Push({RawTouchKind::Down, 0, away});
    Frames(1);
    for (int i = 1; i <= 5; ++i) {
        Input().Push({RawTouchKind::Move, 0, Vec2::Lerp(away, ScreenOf(kRest), i / 5.0f)});
        Frames(1);
    }
    Input().Push({RawTouchKind::Up, 0, ScreenOf(kRest)});
    Frames(2);
    EXPECT_FALSE(dart->isHolded);
    EXPECT_FALSE(dart->isShooted);
    EXPECT_NEAR(dart->transform().position().y, kRest.y, 1e-4f);
}

TEST_F(DartsTest, ADragOnTheDartCarriesItAndTheReleaseThrowsItUpward) {
    Ground();
    DartController* dart = Dart(8);
    const Vec2 from = ScreenOf(kRest);
    const Vec2 to = ScreenOf(kRest + Vec3{0, 1.5f, 0});
    Input().Push({RawTouchKind::Down, 0, from});
    Frames(1);
    EXPECT_TRUE(dart->isHolded);
    for (int i = 1; i <= 6; ++i) {
        // Six steps of a quarter unit, one a frame, so the dart is carried along as by a real
        // finger.
        Input().Push({RawTouchKind::Move, 0, Vec2::Lerp(from, to, i / 6.0f)});
        Frames(1);
    }
    EXPECT_NEAR(dart->transform().position().y, kRest.y + 1.5f, 0.02f) << "the dart follows the finger";
    Input().Push({RawTouchKind::Up, 0, to});
    Frames(1);
    EXPECT_TRUE(dart->isShooted);
    // The margin leaves room for the frame already flown: gravity of 9.81 takes about 0.16 off the
    // speed in a sixtieth of a second.
    EXPECT_NEAR(dart->myBody->velocity().y, 8 * 1.5f, 0.3f);
    EXPECT_FALSE(dart->GetComponent<DartScript>()->myCollidingCollider->isTrigger) << "solid again in flight";
}

TEST_F(DartsTest, ASteepThrowRestsOnlyOnTheGroundAndItsTipIsOffAllTheWayDown) {
    Ground();
    DartController* dart = Dart(8);
    Throw(*dart, kRest, kRest + Vec3{0, 1.2f, 0});
    bool fell = false, tipOnWhileFalling = false;
    // Starts far above the limit checked below, so a dart that never comes to rest fails there
    // too.
    float restedAt = 99;
    for (int frame = 0; frame < 600 && dart->isShooted; ++frame) {
        Frames(1);
        // Remembered for the rest of the flight, and set before the tip is looked at, so the frame
        // in which the fall begins is checked as well.
        if (dart->isMoveDownRegistered) fell = true;
        if (fell && dart->nail->activeSelf()) tipOnWhileFalling = true;
        if (!dart->isShooted) restedAt = dart->transform().position().y;
    }
    EXPECT_TRUE(fell);
    EXPECT_FALSE(tipOnWhileFalling);
    EXPECT_TRUE(dart->isGroundedRegistered);
    // The limit is -3.3. A dart standing on its end has its centre at -3.4 and one lying flat is
    // lower still, while at the top of the throw, where the dart is also nearly still, it is well
    // above.
    EXPECT_LT(restedAt, kGroundTop + 1.6f) << "rest was declared in the air, at the top of the throw";
    // Each message is logged once a throw, not once a frame.
    EXPECT_EQ(CountLogged("FallingDown"), 1);
    EXPECT_EQ(CountLogged("Grounded Back"), 1);
    EXPECT_TRUE(dart->dartHitArea->activeSelf());
}

TEST_F(DartsTest, APressAwayFromTheDartLeavesItsTipOffWhileItFalls) {
    Ground();
    DartController* dart = Dart(8);
    Throw(*dart, kRest, kRest + Vec3{0, 1.2f, 0});
    for (int frame = 0; frame < 300 && !dart->isMoveDownRegistered; ++frame) Frames(1);
    ASSERT_TRUE(dart->isMoveDownRegistered);
    // A press that misses must change nothing. If it switched the tip back on, the falling dart
    // could pop balloons on its way down.
    dart->Press(ScreenOf({6, 3, 0}));
    EXPECT_FALSE(dart->nail->activeSelf());
    EXPECT_TRUE(dart->isMoveDownRegistered);
    EXPECT_FALSE(dart->isHolded);
}

TEST_F(DartsTest, ADartThatLeavesTheFieldOrNeverSettlesGoesBackToItsPlace) {
    struct Case {
        const char* name;
        Vec2 gravity;
        Vec3 drag;
    };
    // No walls here: a hard sideways throw flies off; without gravity a slow one drifts for ever.
    const Case cases[] = {{"off the side", {0, -9.81f}, {3, 0.5f, 0}}, {"never settles", {0, 0}, {0.3f, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gravity belongs to the whole physics world, so each case sets its own and does not
        // inherit the last one's.
        Physics2D::SetGravity(c.gravity);
        DartController* dart = Dart(8);
        Throw(*dart, kRest, kRest + c.drag);
        // The longest way home: the full flight time runs out, then the dart travels back, with
        // half a second to spare.
        RunFor(dart->maxFlightTime + dart->returnTime + 0.5);
        EXPECT_FALSE(dart->isShooted);
        EXPECT_FALSE(dart->IsReturning());
        EXPECT_LT(Vec3::Distance(dart->transform().position(), kRest), 1e-3f);
        // The remainder folds the angle into -180 to 180, so 359.8 counts as -0.2 and a nearly
        // full turn passes as upright.
        EXPECT_NEAR(std::remainder(dart->transform().eulerAngles().z, 360.0f), 0, 0.5f);
        EXPECT_TRUE(dart->dartHitArea->activeSelf());
        // Speed left over from the flight would carry the dart off again within this second.
        RunFor(1);
        EXPECT_LT(Vec3::Distance(dart->transform().position(), kRest), 1e-3f) << "it waits in its place";
        E().Destroy(&dart->gameObject());
        Frames(1);
    }
}

// --- popping -------------------------------------------------------------------------------------

TEST_F(DartsTest, OnlyTheRisingTipPopsABalloonATouchDoesNot) {
    DartBalloonSpawnner* spawner = Spawner(1, 1, {0, 1, 0}, {0, 1, 0});
    Frames(2);
    ASSERT_EQ(Balloons(*spawner).size(), 1u);
    Input().Push({RawTouchKind::Down, 0, ScreenOf({0, 1, 0})});
    Frames(1);
    Input().Push({RawTouchKind::Up, 0, ScreenOf({0, 1, 0})});
    Frames(2);
    EXPECT_EQ(Balloons(*spawner).size(), 1u) << "a finger popped the balloon";

    // Without gravity the dart keeps rising. Its tip starts at -1.65 and the balloon's lower edge
    // is at 0.1, so at 8 units a second they meet after about 0.22 s.
    Physics2D::SetGravity({0, 0});
    DartController* dart = Dart(8);
    Throw(*dart, kRest, kRest + Vec3{0, 1, 0});
    RunFor(1);
    EXPECT_TRUE(Balloons(*spawner).empty());
}

// --- the slot grid -------------------------------------------------------------------------------

TEST_F(DartsTest, SlotsSpanTheCornersAndASingleRowOrColumnIsCentred) {
    struct Case {
        float from, to;
        int index, count;
        float expected;
    };
    // Slots are spread evenly with the first and last on the corners: from 3.3 to -1.2, slot 1 of
    // 3 lies at 3.3 - 4.5 / 2 = 1.05. One slot alone has no gaps to share out and takes the
    // middle, 0 between -6 and 6.
    const Case cases[] = {{-6, 6, 0, 3, -6}, {-6, 6, 1, 3, 0}, {-6, 6, 2, 3, 6}, {3.3f, -1.2f, 1, 3, 1.05f},
                          {3.3f, -1.2f, 2, 3, -1.2f}, {-6, 6, 0, 1, 0}, {2, 4, 1, 2, 4}};
    for (const Case& c : cases)
        EXPECT_NEAR(DartBalloonSpawnner::SlotCoordinate(c.from, c.to, c.index, c.count), c.expected, 1e-5f)
            << c.from << ".." << c.to << " slot " << c.index << " of " << c.count;

    // One row between heights 3 and -1 is centred at 1, and three columns fall at -6, 0 and 6. The
    // names carry the row first, then the column.
    DartBalloonSpawnner* spawner = Spawner(1, 3, {-6, 3, 0}, {6, -1, 0});
    Frames(1);
    ASSERT_EQ(spawner->SlotCount(), 3);
    const std::vector<std::string> names = {"BalloonParent_0_0", "BalloonParent_0_1", "BalloonParent_0_2"};
    for (int j = 0; j < 3; ++j) {
        const SceneObject& slot = spawner->balloonParent->transform().GetChild(j)->gameObject();
        EXPECT_EQ(slot.name, names[static_cast<size_t>(j)]);
        EXPECT_NEAR(slot.transform().position().x, -6.0f + 6.0f * static_cast<float>(j), 1e-5f);
        EXPECT_NEAR(slot.transform().position().y, 1.0f, 1e-5f);
    }
}

TEST_F(DartsTest, EmptySlotsRefillOneAfterAnotherOnlyWhenFewerThanHalfHoldABalloon) {
    DartBalloonSpawnner* spawner = Spawner(3, 3, {-6, 3, 0}, {6, -1, 0});
    RunFor(1);
    ASSERT_EQ(spawner->FilledSlotCount(), 9);

    Pop(*spawner, 4);  // 5 of 9 left: 55 %
    spawner->RespawnBalloons();
    RunFor(1);
    EXPECT_EQ(spawner->FilledSlotCount(), 5);

    Pop(*spawner, 1);  // 4 of 9 left: 44 %
    spawner->RespawnBalloons();
    // No frame has run since the call, so the first balloon is placed inside RespawnBalloons
    // itself and only the other four wait their turn.
    EXPECT_EQ(spawner->FilledSlotCount(), 5) << "the first empty slot fills at once";
    std::vector<int> filled;
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        filled.push_back(spawner->FilledSlotCount());
    }
    EXPECT_EQ(filled.back(), 9);
    // 0.06 s apart: the last of the five comes about 0.24 s after the first.
    const auto full = std::find(filled.begin(), filled.end(), 9) - filled.begin();
    // Entry 0 is taken after one frame, hence the + 1. Four gaps of 0.06 s are 14.4 frames, so the
    // ninth balloon is due around the fifteenth, give or take two.
    EXPECT_NEAR(static_cast<double>(full + 1) / 60.0, 4 * DartBalloonSpawnner::SPAWN_GAP, 2.0 / 60.0);
}

TEST_F(DartsTest, ASlotWhosePoppedBalloonLeftItsPictureFallingCountsAsEmpty) {
    DartBalloonSpawnner* spawner = Spawner(3, 3, {-6, 3, 0}, {6, -1, 0});
    RunFor(1);
    for (DartBalloonPopHandler* b : Balloons(*spawner)) b->SetAttachmentGO(true);
    Pop(*spawner, 5);
    int slotsWithSomething = 0;
    for (const auto& slot : spawner->balloonParent->children())
        if (slot->transform().childCount() > 0) ++slotsWithSomething;
    // Makes sure the next check means something: with a child in all nine slots, a count of 4 can
    // only come from looking for balloons and not for children.
    ASSERT_EQ(slotsWithSomething, 9) << "the pictures hang on in their slots as they fall";
    EXPECT_EQ(spawner->FilledSlotCount(), 4);
    spawner->RespawnBalloons();
    RunFor(1);
    EXPECT_EQ(spawner->FilledSlotCount(), 9);
}

// --- instances -----------------------------------------------------------------------------------

TEST_F(DartsTest, AManagerOrSpawnerThatIsGoneLeavesTheInstanceToTheNextOne) {
    SceneObject* first = Make("First");
    auto* firstManager = first->AddComponent<PopWithDartManager>();
    auto* firstSpawner = first->AddComponent<DartBalloonSpawnner>();
    EXPECT_EQ(PopWithDartManager::Instance.get(), firstManager);
    EXPECT_EQ(DartBalloonSpawnner::Instance.get(), firstSpawner);
    // Manager and spawner sit on one object, so a single Destroy takes both. The frame after it
    // lets the removal finish before the instance is read.
    E().Destroy(first);
    Frames(1);
    EXPECT_EQ(PopWithDartManager::Instance.get(), nullptr);
    SceneObject* second = Make("Second");
    auto* secondManager = second->AddComponent<PopWithDartManager>();
    auto* secondSpawner = second->AddComponent<DartBalloonSpawnner>();
    // An instance still held by the first manager would keep the second from taking its place, as
    // when the game is opened again.
    EXPECT_EQ(PopWithDartManager::Instance.get(), secondManager);
    EXPECT_EQ(DartBalloonSpawnner::Instance.get(), secondSpawner);
}

}  // namespace

}  // namespace darts_test
