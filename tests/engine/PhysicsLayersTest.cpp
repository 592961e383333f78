// Named physics layers: the interaction layer pushes nothing and takes no touches; the coarse
// overlap query compares world boxes.
#include <algorithm>
#include <vector>

#include "TestWorld.h"
#include "engine/physics/ColliderUtil.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"

namespace physics_layers_test {

using namespace engine;

namespace {

// The tests approach layers from three sides: looking them up by name, letting bodies fall in a
// running simulation, and querying boxes that stand still. Each builds its own objects, so none
// depends on another.
class PhysicsLayersTest : public TestWorld {};

TEST_F(PhysicsLayersTest, LayersAreFoundByNameAndUnknownNamesAreReported) {
    EXPECT_EQ(PhysicsLayerIndex("Default"), 0);
    EXPECT_EQ(PhysicsLayerIndex("Interaction Layer"), kInteractionPhysicsLayer);
    EXPECT_EQ(PhysicsLayerMask("Interaction Layer"), LayerBit(kInteractionPhysicsLayer));
    EXPECT_STREQ(PhysicsLayerName(kInteractionPhysicsLayer), "Interaction Layer");
    // Names match by exact case, so the small l makes this one unknown. The index is then -1 and
    // the mask 0, which selects no layer.
    EXPECT_EQ(PhysicsLayerIndex("Interaction layer"), -1);
    EXPECT_EQ(PhysicsLayerMask("Interaction layer"), 0);
    EXPECT_TRUE(Logged("no layer named 'Interaction layer'"));
    EXPECT_TRUE(PhysicsLayerCollides(3));
    EXPECT_TRUE(PhysicsLayerTakesTouches(3));
    EXPECT_FALSE(PhysicsLayerCollides(kInteractionPhysicsLayer));
    EXPECT_FALSE(PhysicsLayerTakesTouches(kInteractionPhysicsLayer));
}

TEST_F(PhysicsLayersTest, ABodyOnTheInteractionLayerFallsThroughAFloorThatHoldsOthers) {
    SceneObject* floor = Make("Floor");
    floor->transform().SetPosition({0, -2, 0});
    floor->AddComponent<BoxCollider2D>()->size = {20, 1};
    // Both boxes start above the floor, which reaches from -10 to 10 in x, and far enough apart
    // not to touch each other.
    auto fall = [&](int layer, float x) {
        SceneObject* o = Make("Box");
        o->layer = layer;
        o->transform().SetPosition({x, 0, 0});
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<BoxCollider2D>()->size = {1, 1};
        return o;
    };
    SceneObject* held = fall(0, -3);
    SceneObject* through = fall(kInteractionPhysicsLayer, 3);
    RunFor(2);
    // The floor's top is at -2 + 0.5 = -1.5, so a box one unit high rests with its centre at -1.
    // The other must end well below the floor's underside at -2.5.
    EXPECT_NEAR(held->transform().position().y, -1, 0.1);
    EXPECT_LT(through->transform().position().y, -5);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kInteractionPhysicsLayer, kInteractionPhysicsLayer));
}

TEST_F(PhysicsLayersTest, TheBoundsQueryListsCollidersWhoseBoxesMeetOnTheLayersAsked) {
    auto box = [&](Vec3 at, float degrees, int layer, bool trigger) {
        SceneObject* o = Make("Box");
        o->layer = layer;
        o->transform().SetPosition(at);
        o->transform().SetLocalEulerAngles({0, 0, degrees});
        auto* c = o->AddComponent<BoxCollider2D>();
        c->size = {2, 2};
        c->isTrigger = trigger;
        return c;
    };
    const int L = kInteractionPhysicsLayer;
    // Spans -1 to 1 both ways; the boxes below are placed against that.
    BoxCollider2D* self = box({0, 0, 0}, 0, L, false);
    // Rotated 45 degrees, its corner-free shape misses `self` but its box (2.83 wide) reaches it.
    BoxCollider2D* diamond = box({2.3f, 2.3f, 0}, 45, L, false);
    BoxCollider2D* apart = box({5, 0, 0}, 0, L, false);
    BoxCollider2D* otherLayer = box({1, 0, 0}, 0, 0, false);
    BoxCollider2D* trigger = box({-1, 0, 5}, 0, L, true);
    Frames(1);
    // The exact query gets the same mask and trigger flag as the bounds query, so the differing
    // answers come from shapes against boxes.
    const auto exact = self->OverlapColliders(LayerBit(L), true);
    EXPECT_EQ(std::count(exact.begin(), exact.end(), diamond), 0) << "the shapes themselves do not meet";
    // The diamond's box starts at 2.3 - 1.41 = 0.89, inside `self`. The trigger counts despite its
    // z of 5, as depth plays no part. The query leaves out `self`, and the comparison also fixes
    // the order.
    auto all = OverlapBoundsAll(*self, LayerBit(L), true);
    EXPECT_EQ(all, (std::vector<Collider2D*>{diamond, trigger}));
    EXPECT_EQ(OverlapBoundsAll(*self, LayerBit(L), false), (std::vector<Collider2D*>{diamond}));
    // This compares boxes too, since the diamond's shape stays clear of `self`.
    EXPECT_TRUE(IsOverlapping(*self, *diamond));
    EXPECT_FALSE(IsOverlapping(*self, *apart));
    (void)otherLayer;
    // A disabled collider finds nothing, even where the others have not moved.
    self->SetEnabled(false);
    EXPECT_TRUE(OverlapBoundsAll(*self, LayerBit(L), true).empty());
}

}  // namespace

}  // namespace physics_layers_test
