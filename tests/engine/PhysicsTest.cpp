// 2D physics: bodies and colliders in the frame loop, contacts and triggers, queries, layers,
// joints, and the collider helpers the game shares.
#include <algorithm>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/physics/ColliderUtil.h"
#include "engine/physics/Physics.h"
#include "engine/content/Template.h"

namespace physics_test {

using namespace engine;

namespace {

// Writes down every physics callback its object receives.
struct ContactLog : Component, PhysicsCallbacks2D {
    TOBBI_COMPONENT(ContactLog)
    std::vector<std::string> events;
    // Normal of the first contact in the latest collision enter that carried any contacts; stay
    // and exit callbacks leave it alone.
    Vec2 lastNormal{};

    // Each entry is the kind of callback followed by the other object's name, so tests can count
    // exact strings such as "trigger enter post". The name is copied into the entry, so the log
    // stays readable after the other object is destroyed.
    void OnTriggerEnter2D(Collider2D& o) override { events.push_back("trigger enter " + o.gameObject().name); }
    void OnTriggerStay2D(Collider2D& o) override { events.push_back("trigger stay " + o.gameObject().name); }
    void OnTriggerExit2D(Collider2D& o) override { events.push_back("trigger exit " + o.gameObject().name); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        events.push_back("collision enter " + c.otherObject().name);
        // The contact list is checked before its first entry is read, so an enter without contacts
        // keeps the previous normal.
        if (!c.contacts.empty()) lastNormal = c.contacts[0].normal;
    }
    void OnCollisionStay2D(const Collision2D& c) override {
        events.push_back("collision stay " + c.otherObject().name);
    }
    void OnCollisionExit2D(const Collision2D& c) override {
        events.push_back("collision exit " + c.otherObject().name);
    }

    // Compares whole strings, so a misspelt name simply counts as 0. Order is not looked at; a
    // test that cares about order reads `events` itself.
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

// Destroys its own object on the first trigger contact.
int g_selfDestroyerCalls = 0;
struct SelfDestroyer : Component, PhysicsCallbacks2D {
    TOBBI_COMPONENT(SelfDestroyer)
    void OnTriggerEnter2D(Collider2D&) override {
        // Counted before the destruction, so the call that dooms the object is in the total. The
        // counter is a global because the component is gone by the time the test reads it.
        ++g_selfDestroyerCalls;
        engine().Destroy(&gameObject());
    }
    // Stays count as well, so a later callback of either kind would push the total past the single
    // call the test expects.
    void OnTriggerStay2D(Collider2D&) override { ++g_selfDestroyerCalls; }
};

class PhysicsTest : public TestWorld {
protected:
    // Adds a collider but no body, so the box is static only until a test also calls Body() on it,
    // as the falling crates do.
    SceneObject* StaticBox(const std::string& name, Vec2 at, Vec2 size) {
        SceneObject* o = Make(name);
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider2D>()->size = size;
        return o;
    }
    Rigidbody2D* Body(SceneObject* o, BodyType2D type = BodyType2D::Dynamic) {
        auto* rb = o->AddComponent<Rigidbody2D>();
        rb->bodyType = type;
        return rb;
    }
    static float Y(SceneObject* o) { return o->transform().position().y; }
    static float X(SceneObject* o) { return o->transform().position().x; }
};

}  // namespace

TEST_F(PhysicsTest, DynamicBoxFallsOntoStaticBoxAndRestsOnTop) {
    StaticBox("ground", {0, 0}, {10, 1});
    SceneObject* crate = StaticBox("crate", {0.3f, 4}, {1, 1});
    // Placed again with a third coordinate, since StaticBox takes only x and y. The z of 2 has to
    // survive the whole fall.
    crate->transform().SetPosition({0.3f, 4, 2});
    Rigidbody2D* rb = Body(crate);

    // Half a second of free fall covers about 1.2 units, which puts the crate near y = 2.8, still
    // well above its resting height of 1.
    RunFor(0.5);
    EXPECT_LT(Y(crate), 3.0f);  // it fell under gravity
    RunFor(2.5);
    EXPECT_NEAR(Y(crate), 1.0f, 0.03f);  // ground top at 0.5, half the crate above it
    EXPECT_NEAR(X(crate), 0.3f, 0.01f);
    EXPECT_FLOAT_EQ(crate->transform().position().z, 2.0f);  // depth is ours, not the simulation's
    // The height alone could match while the crate is still bouncing; the low speed shows that it
    // has settled.
    EXPECT_LT(rb->velocity().Length(), 0.05f);
}

TEST_F(PhysicsTest, CollisionCallbacksReachBothSidesAndExitWhenAColliderIsDisabled) {
    SceneObject* ground = StaticBox("ground", {0, 0}, {10, 1});
    SceneObject* crate = StaticBox("crate", {0, 2}, {1, 1});
    Rigidbody2D* rb = Body(crate);
    auto* groundLog = ground->AddComponent<ContactLog>();
    auto* crateLog = crate->AddComponent<ContactLog>();

    // The crate's underside starts at 1.5, one unit above the ground's top, and lands after about
    // 0.45 seconds. That leaves roughly a second for stays to pile up and for the crate to fall
    // asleep.
    RunFor(1.5);
    EXPECT_EQ(crateLog->Count("collision enter ground"), 1);
    EXPECT_EQ(groundLog->Count("collision enter crate"), 1);
    EXPECT_GT(crateLog->Count("collision stay ground"), 10);
    EXPECT_EQ(crateLog->events.front(), "collision enter ground");  // enter before any stay
    // Each side's normal points away from what it hit.
    EXPECT_NEAR(crateLog->lastNormal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(groundLog->lastNormal.y, -1.0f, 1e-3f);

    // An assert, because the rest of the test depends on it: starting from sleep, the drop below
    // also proves that losing its support wakes the crate.
    ASSERT_FALSE(rb->IsAwake());  // at rest long enough to sleep
    ground->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(crateLog->Count("collision exit ground"), 1);  // at once, not on the next step
    EXPECT_EQ(groundLog->Count("collision exit crate"), 1);
    const float restY = Y(crate);
    RunFor(0.5);
    // Half a second of free fall is about 1.2 units, so a margin of 0.5 tells falling from
    // settling.
    EXPECT_LT(Y(crate), restY - 0.5f);  // nothing holds it any more
    // Still 1 after more steps: the exit told when the collider was disabled is not told again
    // once the simulation runs.
    EXPECT_EQ(crateLog->Count("collision exit ground"), 1);
}

TEST_F(PhysicsTest, KinematicTriggerMovedThroughAColliderEntersAndExitsOnce) {
    // Both ways of moving a kinematic body must give the same events. Each pass builds its own
    // post and probe and destroys them at the end, so the second pass meets no leftovers.
    for (const bool byMovePosition : {true, false}) {
        SCOPED_TRACE(byMovePosition ? "MovePosition" : "transform moved by code");
        SceneObject* post = StaticBox("post", {0, 0}, {0.5f, 2});
        auto* postLog = post->AddComponent<ContactLog>();
        SceneObject* probe = Make("probe");
        probe->transform().SetPosition({-3, 0});
        Rigidbody2D* rb = Body(probe, BodyType2D::Kinematic);
        auto* circle = probe->AddComponent<CircleCollider2D>();
        circle->radius = 0.25f;
        circle->isTrigger = true;
        auto* probeLog = probe->AddComponent<ContactLog>();

        // Sixty steps of 0.1 take the probe from x = -3 to x = 3. The post reaches 0.25 to each
        // side and the radius is 0.25, so they overlap while the probe's centre is between -0.5
        // and 0.5: about ten steps, enough for more than 3 stays.
        for (int step = 1; step <= 60; ++step) {
            // Worked out from the step number instead of adding 0.1 each time, so rounding does
            // not build up before the final check of x.
            const Vec2 to{-3.0f + 0.1f * static_cast<float>(step), 0};
            if (byMovePosition)
                rb->MovePosition(to);
            else
                probe->transform().SetPosition(to);
            // A frame after every move lets the simulation see each position in between; a single
            // jump from -3 to 3 would never overlap the post.
            Frames(1, 0.02);
        }
        EXPECT_NEAR(X(probe), 3.0f, 1e-3f);
        EXPECT_EQ(probeLog->Count("trigger enter post"), 1);
        EXPECT_EQ(probeLog->Count("trigger exit post"), 1);
        EXPECT_EQ(postLog->Count("trigger enter probe"), 1);
        EXPECT_EQ(postLog->Count("trigger exit probe"), 1);
        EXPECT_GT(postLog->Count("trigger stay probe"), 3);
        EXPECT_EQ(postLog->Count("collision enter probe"), 0);  // a trigger pushes nothing
        E().Destroy(post);
        E().Destroy(probe);
        // Gives the destroyed pair a frame to go before the next pass makes objects with the same
        // names.
        Frames(1);
    }
}

TEST_F(PhysicsTest, DestroyingAnObjectInsideItsOwnTriggerCallbackIsSafe) {
    SceneObject* wall = StaticBox("wall", {0, 0}, {1, 1});
    auto* wallLog = wall->AddComponent<ContactLog>();
    SceneObject* balloon = Make("balloon");
    balloon->transform().SetPosition({0, 3});
    Body(balloon);
    balloon->AddComponent<CircleCollider2D>()->isTrigger = true;
    balloon->AddComponent<SelfDestroyer>();
    balloon->AddComponent<SelfDestroyer>();  // after the first on the same object
    // Turns false once the object is gone. The raw `balloon` pointer must not be used after the
    // run below, so this is what the test asks instead.
    Ref<SceneObject> alive(balloon);
    // The counter is a global and outlives a single test run, so it has to start from zero here.
    g_selfDestroyerCalls = 0;

    // The balloon's underside starts two units above the wall's top and gets there in about 0.64
    // seconds, so the contact and the destruction both fall well inside this run.
    RunFor(1.5);
    EXPECT_FALSE(alive);
    EXPECT_EQ(wallLog->Count("trigger enter balloon"), 1);
    EXPECT_EQ(wallLog->Count("trigger exit balloon"), 1);  // told when the balloon went
    // Two SelfDestroyers sit on the balloon, so a count of 1 means the second was skipped within
    // the same contact, and that no stay followed.
    EXPECT_EQ(g_selfDestroyerCalls, 1);  // a doomed object hears nothing more
    RunFor(0.5);  // no callback reaches the freed object
    EXPECT_EQ(wallLog->Count("trigger enter balloon"), 1);
}

TEST_F(PhysicsTest, DeactivatingAnObjectInsideACallbackEndsItsContactsAtOnce) {
    SceneObject* zone = StaticBox("zone", {0, 0}, {4, 4});
    zone->GetComponent<BoxCollider2D>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    SceneObject* a = StaticBox("a", {-0.5f, 0}, {0.5f, 0.5f});
    SceneObject* b = StaticBox("b", {0.5f, 0}, {0.5f, 0.5f});
    // The zone has no body of its own, and two shapes without a moving body never meet, so `a` and
    // `b` need kinematic bodies to be noticed at all.
    Body(a, BodyType2D::Kinematic);
    Body(b, BodyType2D::Kinematic);
    // Drops whatever building the scene may have logged, so the counts below belong to the frames
    // that follow.
    zoneLog->events.clear();
    // The zone hides `b` as soon as it sees `a`.
    struct Hider : Component, PhysicsCallbacks2D {
        TOBBI_COMPONENT(Hider)
        SceneObject* target = nullptr;
        void OnTriggerEnter2D(Collider2D& o) override {
            // Relies on `a` being told before `b`. If `b` had its turn first, the log would
            // already hold an enter for it and the checks below would fail.
            if (o.gameObject().name == "a") target->SetActive(false);
        }
    };
    zone->AddComponent<Hider>()->target = b;
    // One step is enough: both small boxes already lie inside the 4 by 4 zone, so both pairs turn
    // up together.
    Frames(1, 0.02);
    EXPECT_EQ(zoneLog->Count("trigger enter a"), 1);
    // b's pair was found in the same step, but b left before its turn: an enter after its exit
    // would be a lie, so b is never entered at all.
    EXPECT_EQ(zoneLog->Count("trigger enter b"), 0);
    // Enters and exits stay paired: without an enter there is no exit either.
    EXPECT_EQ(zoneLog->Count("trigger exit b"), 0);
    // A few more steps show that the enter was dropped and not merely put off while `b` is
    // inactive.
    Frames(3, 0.02);
    EXPECT_EQ(zoneLog->Count("trigger enter b"), 0);
    // `b` has not moved and still lies in the zone, so coming back counts as a fresh contact.
    // Hider reacts only to the name "a" and leaves it active this time.
    b->SetActive(true);
    Frames(1, 0.02);
    EXPECT_EQ(zoneLog->Count("trigger enter b"), 1);
}

TEST_F(PhysicsTest, PointQueriesFindCollidersNearestTheCameraFirstAndRespectMasks) {
    // Depths are 5 for back, -1 for front and 0 for zone, and a lower z is nearer the camera. They
    // are created in the order back, front, zone, so the expected order front, zone, back can come
    // only from depth.
    SceneObject* back = StaticBox("back", {0, 0}, {4, 4});
    back->transform().SetPosition({0, 0, 5});
    SceneObject* front = StaticBox("front", {0.5f, 0}, {2, 2});
    front->transform().SetPosition({0.5f, 0, -1});
    front->layer = 3;
    SceneObject* zone = Make("zone");
    zone->AddComponent<CircleCollider2D>()->isTrigger = true;  // triggers are found too

    auto names = [](const std::vector<Collider2D*>& cs) {
        std::vector<std::string> n;
        for (auto* c : cs) n.push_back(c->gameObject().name);
        return n;
    };
    // All three cover x = 0.2: front spans -0.5 to 1.5, zone has a radius of 0.5 and back spans -2
    // to 2.
    EXPECT_EQ(names(Physics2D::OverlapPointAll({0.2f, 0})), (std::vector<std::string>{"front", "zone", "back"}));
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0})->gameObject().name, "front");
    // The inverted bit keeps every layer but 3, which takes out front alone.
    EXPECT_EQ(names(Physics2D::OverlapPointAll({0.2f, 0}, ~LayerBit(3))), (std::vector<std::string>{"zone", "back"}));
    // Inside back, whose edges are at 2, but past front, which ends at x = 1.5 and y = 1.
    EXPECT_EQ(Physics2D::OverlapPoint({1.8f, 1.8f})->gameObject().name, "back");
    EXPECT_EQ(Physics2D::OverlapPoint({9, 9}), nullptr);

    // Moved by code this frame: the query sees the new place without waiting for a step.
    front->transform().SetPosition({6, 0, -1});
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0})->gameObject().name, "front");
    // Front now spans x from 5 to 7 and the circle reaches from 4.0 to 5.2, while back ends at 2.
    EXPECT_EQ(names(Physics2D::OverlapCircleAll({4.6f, 0}, 0.6f)), (std::vector<std::string>{"front"}));
    // The second argument is the full size, so the box runs from x = 1.75 to 5.25 and clips both
    // back and front. Read as half sizes it would run from 0 to 7 and catch zone as well.
    EXPECT_EQ(names(Physics2D::OverlapBoxAll({3.5f, 0}, {3.5f, 0.5f})), (std::vector<std::string>{"front", "back"}));

    // Disabled colliders are out of every query; enabled again, they are back.
    front->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), nullptr);
    front->GetComponent<BoxCollider2D>()->SetEnabled(true);
    EXPECT_NE(Physics2D::OverlapPoint({6, 0}), nullptr);
    // The collider itself is still enabled here; an inactive object is enough to take it out of
    // the queries.
    front->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), nullptr);
}

TEST_F(PhysicsTest, RaycastsHitTheNearestColliderAndRespectTheLayerMask) {
    // Along the x axis near spans 2.5 to 3.5 and far spans 5.5 to 6.5. The ball, at -5.5 to -4.5,
    // lies behind a ray that starts at 0 and goes right.
    SceneObject* nearBox = StaticBox("near", {3, 0}, {1, 1});
    nearBox->layer = 4;
    StaticBox("far", {6, 0}, {1, 1});
    SceneObject* ball = Make("ball");
    ball->transform().SetPosition({-5, 0});
    ball->AddComponent<CircleCollider2D>();

    const RayHit2D hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name, "near");
    // The hit is on the face turned to the ray, 3 - 0.5 = 2.5, and its normal points back along
    // the ray.
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

    // The mask leaves out near's layer, so the ray passes through it and reaches far. The infinite
    // distance is spelled out only to get to the mask argument.
    const RayHit2D masked = Physics2D::Raycast({0, 0}, {1, 0}, kInfiniteDistance, ~LayerBit(4));
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked.collider->gameObject().name, "far");
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 2.0f));  // too short to reach anything
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}));

    // From -10 the ball lies ahead too. It was created last but comes first, so the hits are
    // sorted by distance: 4.5, 12.5 and 15.5.
    const auto all = Physics2D::RaycastAll({-10, 0}, {1, 0});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->gameObject().name, "ball");
    EXPECT_EQ(all[1].collider->gameObject().name, "near");
    EXPECT_EQ(all[2].collider->gameObject().name, "far");

    // From inside a collider, or with no direction (a tap), the collider under the origin is hit.
    const RayHit2D inside = Physics2D::Raycast({6, 0.2f}, {1, 0});
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.collider->gameObject().name, "far");
    EXPECT_FLOAT_EQ(inside.distance, 0.0f);
    const RayHit2D tap = Physics2D::Raycast({-5, 0.3f}, {0, 0});
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap.collider->gameObject().name, "ball");
}

TEST_F(PhysicsTest, IgnoredLayerPairsNeitherCollideNorTrigger) {
    Physics2D::IgnoreLayerCollision(8, 9);
    // Set as (8, 9) and asked as (9, 8): the order of the pair does not matter. The next check
    // shows that layer 8 still collides with itself.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 8));

    SceneObject* ground = StaticBox("ground", {0, 0}, {20, 1});
    ground->layer = 9;
    SceneObject* ghost = StaticBox("ghost", {-2, 3}, {1, 1});
    ghost->layer = 8;
    Body(ghost);
    // The control: same size and height as the ghost but on the default layer, so its landing
    // shows that the ground is solid for everything not ignored.
    SceneObject* crate = StaticBox("crate", {2, 3}, {1, 1});
    Body(crate);
    SceneObject* sensor = StaticBox("sensor", {-2, -3}, {2, 2});
    sensor->GetComponent<BoxCollider2D>()->isTrigger = true;
    sensor->layer = 9;
    auto* ghostLog = ghost->AddComponent<ContactLog>();

    RunFor(2);
    EXPECT_NEAR(Y(crate), 1.0f, 0.05f);  // other layers still land
    // Two seconds of free fall is about 19.6 units, so from y = 3 the ghost ends far below the
    // sensor at -3.
    EXPECT_LT(Y(ghost), -5.0f);          // fell through the ground and the sensor
    EXPECT_TRUE(ghostLog->events.empty());

    // Switching the pair back on works for contacts that already exist too.
    Physics2D::IgnoreLayerCollision(8, 9, false);
    ghost->transform().SetPosition({-2, 3});
    // The long fall had built up nearly 20 units a second; zeroing it makes the second drop start
    // from rest, like the crate's.
    ghost->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
    RunFor(2);
    EXPECT_NEAR(Y(ghost), 1.0f, 0.05f);
}

TEST_F(PhysicsTest, ShapesFollowWorldScaleOffsetAndBodies) {
    SceneObject* parent = Make("parent");
    // Only x is doubled. The box's offset of 1 therefore lands at x = 2 and its default width of 1
    // becomes 2, while its height stays 1.
    parent->transform().SetLocalScale({2, 1, 1});
    SceneObject* o = Make("box", parent);
    auto* box = o->AddComponent<BoxCollider2D>();
    box->offset = {1, 0};
    const Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 2.0f, 1e-5f);  // the offset is scaled with the object
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
    EXPECT_TRUE(box->Contains({2.9f, 0}));
    parent->transform().SetLocalScale({1, 1, 1});
    // At scale 1 the box spans x from 0.5 to 1.5. With a width of 4 it spans -1 to 3, which takes
    // in 2.9 again.
    EXPECT_FALSE(box->Contains({2.9f, 0}));  // rebuilt when the scale changed
    box->size = {4, 1};
    EXPECT_TRUE(box->Contains({2.9f, 0}));  // and when the size changed

    auto* circle = Make("circle")->AddComponent<CircleCollider2D>();
    circle->transform().SetLocalScale({1, 3, 1});
    // The default radius of 0.5 times the y scale of 3 gives 1.5 in x as well, though x is not
    // scaled: the shape stays a circle.
    EXPECT_NEAR(circle->bounds().extents.x, 1.5f, 1e-5f);  // the larger axis scale wins

    // A concave outline keeps its notch.
    auto* ell = Make("ell")->AddComponent<PolygonCollider2D>();
    // An L: two units wide at the bottom and two high on the left, with the square from (1, 1) to
    // (2, 2) left out. The point that must miss lies in the middle of that square.
    ell->points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    EXPECT_TRUE(ell->Contains({1.5f, 0.5f}));
    EXPECT_TRUE(ell->Contains({0.5f, 1.5f}));
    EXPECT_FALSE(ell->Contains({1.5f, 1.5f}));

    // Degenerate shapes are simply absent, never a crash.
    ell->points = {{0, 0}, {1, 1}, {2, 2}};
    // Three points on one line enclose no area, so not even (1, 1), one of the outline's own
    // points, is inside.
    EXPECT_FALSE(ell->Contains({1, 1}));
    box->size = {0, 0};
    // With an offset of 1 this is the very centre of the box, and a box of size zero does not
    // contain even that.
    EXPECT_FALSE(box->Contains({1, 0}));
    // Steps the simulation with both degenerate shapes still in place.
    Frames(2, 0.02);
}

TEST_F(PhysicsTest, DroppedAttachmentFallsOnceItHasABodyOfItsOwn) {
    SceneObject* balloon = Make("balloon");
    balloon->transform().SetPosition({0, 2});
    // Kinematic, so it climbs at a steady 1 unit a second and gravity does not slow it.
    Body(balloon, BodyType2D::Kinematic)->SetVelocity({0, 1});
    balloon->AddComponent<CircleCollider2D>();
    SceneObject* tag = Make("tag", balloon);
    tag->transform().SetLocalPosition({0, -1});
    tag->AddComponent<BoxCollider2D>()->size = {0.3f, 0.3f};

    RunFor(1);
    // The tag starts one unit under the balloon, at y = 1, and gains 1 in a second. Having no body
    // of its own, its collider belongs to the balloon's.
    EXPECT_NEAR(Y(tag), 2.0f, 0.05f);  // rides up with the balloon
    EXPECT_EQ(tag->GetComponent<BoxCollider2D>()->rigidbody(), balloon->GetComponent<Rigidbody2D>());

    // Leaves the balloon before it gets its own body. From about y = 2, a second of falling takes
    // it well below 0.
    tag->transform().SetParent(nullptr);
    tag->AddComponent<Rigidbody2D>();
    RunFor(1);
    EXPECT_LT(Y(tag), 0.0f);  // fell about 4.9 under gravity
    // Two seconds at 1 unit a second take the balloon from 2 to 4; losing the tag does not disturb
    // it.
    EXPECT_GT(Y(balloon), 3.9f);
    EXPECT_TRUE(balloon->GetComponent<CircleCollider2D>()->Contains(balloon->transform().position().xy()));
}

TEST_F(PhysicsTest, MassIgnoresColliderSizeUnlessAutoMassIsOn) {
    SceneObject* big = StaticBox("big", {0, 0}, {3, 3});
    Rigidbody2D* rb = Body(big);
    // Without gravity the impulse is all that changes the velocity.
    rb->gravityScale = 0;
    rb->mass = 2;
    rb->AddForce({4, 0}, ForceKind2D::Impulse);
    EXPECT_NEAR(rb->currentMass(), 2.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);  // impulse / mass

    rb->massFromColliders = true;
    big->GetComponent<BoxCollider2D>()->density = 0.5f;
    // Brings the changed fields into the simulation without running a frame, so the new mass can
    // be read on the next line.
    Physics2D::Sync();
    EXPECT_NEAR(rb->currentMass(), 4.5f, 1e-3f);  // 9 square units at density 0.5

    rb->mass = -1;
    rb->massFromColliders = false;
    Frames(1, 0.02);
    // A mass that is not above zero is reported in the log and replaced by 1, not by the earlier
    // value of 2.
    EXPECT_TRUE(Logged("mass must be above zero"));
    EXPECT_NEAR(rb->currentMass(), 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, WheelJointMotorTurnsTheWheelsAndDrivesTheCar) {
    // The road's top is at y = 0, so wheels of radius 0.4 with their centres at 0.4 just touch it
    // from the start.
    StaticBox("road", {0, -0.5f}, {200, 1});
    SceneObject* car = StaticBox("car", {0, 1.2f}, {2, 0.4f});
    Body(car);
    auto wheel = [&](const std::string& name, float x) {
        SceneObject* w = Make(name);
        w->transform().SetPosition({x, 0.4f});
        Body(w)->mass = 0.5f;
        w->AddComponent<CircleCollider2D>()->radius = 0.4f;
        auto* joint = car->AddComponent<WheelJoint2D>();
        joint->connectedBody = w->GetComponent<Rigidbody2D>();
        // The anchor is relative to the car: 1.2 - 0.8 = 0.4, the height of the wheel's centre, so
        // the joint starts out unstrained.
        joint->anchor = {x, -0.8f};
        joint->useMotor = true;
        // In degrees per second, and negative is clockwise, which rolls the car to the right. -720
        // is two turns a second, or about 5 units a second for a wheel of radius 0.4 that does not
        // slip.
        joint->motor.motorSpeed = -720;
        joint->motor.maxMotorTorque = 50;
        return joint;
    };
    WheelJoint2D* rear = wheel("rear", -0.8f);
    WheelJoint2D* front = wheel("front", 0.8f);
    SceneObject* rearWheel = &rear->connectedBody->gameObject();

    RunFor(2);
    EXPECT_TRUE(rear->isConnected());
    EXPECT_LT(rearWheel->GetComponent<Rigidbody2D>()->angularVelocity(), -300.0f);  // clockwise
    EXPECT_NEAR(rear->wheelSpeed(), -720.0f, 30.0f);
    const float driven = X(car);
    EXPECT_GT(driven, 2.0f);  // rolled to the right
    // The angle is not wrapped at a full turn but keeps counting past -360, so it shows that the
    // wheel went round more than once.
    EXPECT_LT(rearWheel->transform().eulerAngles().z, -360.0f);  // the wheel's transform turned

    // Set at run time: the same motors now reverse the car.
    rear->motor.motorSpeed = 720;
    front->motor.motorSpeed = 720;
    // A longer run than the first, since the car has to lose its speed to the right before it can
    // roll back past `driven`.
    RunFor(3);
    EXPECT_LT(X(car), driven - 1.0f);

    // Without its wheel the joint lets go instead of dangling.
    E().Destroy(rearWheel);
    Frames(2, 0.02);
    EXPECT_FALSE(rear->isConnected());
    // Each joint stands for itself: losing the rear wheel does not undo the front one on the same
    // car.
    EXPECT_TRUE(front->isConnected());
}

TEST_F(PhysicsTest, CopyFromCopiesTheShapeOfTheSameKindAndAlwaysTheOffset) {
    SceneObject* o = Make("o");
    auto* boxA = o->AddComponent<BoxCollider2D>();
    auto* boxB = o->AddComponent<BoxCollider2D>();
    auto* circleA = o->AddComponent<CircleCollider2D>();
    auto* circleB = o->AddComponent<CircleCollider2D>();
    auto* polyA = o->AddComponent<PolygonCollider2D>();
    auto* polyB = o->AddComponent<PolygonCollider2D>();
    boxA->size = {3, 4};
    boxA->offset = {1, 2};
    circleA->radius = 2.5f;
    circleA->offset = {-1, 0};
    polyA->points = {{0, 0}, {1, 0}, {0, 1}};
    polyA->offset = {0, 5};

    // The target comes first and the source second. Each source got its own shape and offset
    // above, so a copy that did nothing or took the wrong source would show.
    CopyFrom(*boxB, *boxA);
    EXPECT_EQ(boxB->size, (Vec2{3, 4}));
    EXPECT_EQ(boxB->offset, (Vec2{1, 2}));
    CopyFrom(*circleB, *circleA);
    EXPECT_FLOAT_EQ(circleB->radius, 2.5f);
    EXPECT_EQ(circleB->offset, (Vec2{-1, 0}));
    CopyFrom(*polyB, *polyA);
    EXPECT_EQ(polyB->points, polyA->points);
    EXPECT_EQ(polyB->offset, (Vec2{0, 5}));

    // Different kinds share only the offset.
    CopyFrom(*circleB, *boxA);
    // The radius is still the 2.5 copied from `circleA`, while the offset of (-1, 0) gives way to
    // the box's (1, 2).
    EXPECT_FLOAT_EQ(circleB->radius, 2.5f);
    EXPECT_EQ(circleB->offset, (Vec2{1, 2}));
}

TEST_F(PhysicsTest, IsOverlappingIgnoresDepthWithinItsRange) {
    struct Case {
        const char* name;
        Vec3 b;
        bool overlaps;
    };
    // Both boxes are 1 by 1, so they overlap while their centres are at most 1 apart on each axis,
    // and exactly 1.0 still counts. With `a` at z = -3 the depth gaps that pass go up to 897, and
    // the one that fails is 5003.
    const Case cases[] = {
        {"same depth", {0.5f, 0.5f, 0}, true},
        {"very different depth", {0.5f, 0.5f, 500}, true},
        {"behind the camera side", {0.5f, 0.5f, -900}, true},
        {"edges just touching", {1.0f, 0, 0}, true},
        {"apart in x", {1.5f, 0, 0}, false},
        {"apart in y", {0, 1.5f, 0}, false},
        {"beyond the depth range", {0.5f, 0.5f, 5000}, false},
    };
    SceneObject* a = StaticBox("a", {0, 0}, {1, 1});
    a->transform().SetPosition({0, 0, -3});
    SceneObject* b = StaticBox("b", {0, 0}, {1, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No frame runs between the move and the test, so IsOverlapping has to work from the new
        // position by itself.
        b->transform().SetPosition(c.b);
        EXPECT_EQ(IsOverlapping(*a->GetComponent<Collider2D>(), *b->GetComponent<Collider2D>()), c.overlaps);
    }
}

TEST_F(PhysicsTest, TouchingTestsSeeStaticShapesAndGroundLayers) {
    SceneObject* ground = StaticBox("ground", {0, 0}, {10, 1});
    ground->layer = 6;
    // The probe's underside is at 0.45, just under the ground's top at 0.5. Neither object has a
    // body, so this pair would raise no callbacks; the direct tests find it all the same.
    SceneObject* probe = StaticBox("probe", {0, 0.7f}, {0.5f, 0.5f});
    auto* probeCol = probe->GetComponent<Collider2D>();
    EXPECT_TRUE(probeCol->Touches(*ground->GetComponent<Collider2D>()));
    EXPECT_TRUE(probeCol->TouchesLayers(LayerBit(6)));
    EXPECT_FALSE(probeCol->TouchesLayers(LayerBit(7)));
    // The one entry is the ground: a collider does not list itself.
    EXPECT_EQ(probeCol->OverlapColliders().size(), 1u);
    probe->transform().SetPosition({0, 2});
    EXPECT_FALSE(probeCol->Touches(*ground->GetComponent<Collider2D>()));
    EXPECT_FALSE(probeCol->TouchesLayers());
}

TEST_F(PhysicsTest, BodiesLeaveTheWorldWithTheirComponentsAndTheEngine) {
    SceneObject* ground = StaticBox("ground", {0, 0}, {10, 1});
    ground->AddComponent<ContactLog>();
    // The crate starts exactly on the ground's top, 0.5 plus half its height, so the two are in
    // contact from the beginning.
    SceneObject* crate = StaticBox("crate", {0, 1}, {1, 1});
    Rigidbody2D* rb = Body(crate);
    crate->AddComponent<ContactLog>();
    RunFor(0.5);

    // Without its body the collider stays where it is, as a static shape.
    E().Destroy(rb);
    Frames(1);
    EXPECT_EQ(crate->GetComponent<Collider2D>()->rigidbody(), nullptr);
    // Read after the body is gone, so any further fall would show up as a difference in the exact
    // comparison below.
    const float y = Y(crate);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(Y(crate), y);
    EXPECT_EQ(Physics2D::OverlapPoint({0, y})->gameObject().name, "crate");

    // Simulation off: out of the simulation and the queries until it is on again.
    Rigidbody2D* again = Body(crate);
    again->simulated = false;
    // No frame runs between the switch and the query, so `simulated` must take effect at once in
    // both directions.
    EXPECT_EQ(Physics2D::OverlapPoint({0, y}), nullptr);
    again->simulated = true;
    EXPECT_NE(Physics2D::OverlapPoint({0, y}), nullptr);
    // The engine goes down with bodies in contact; the sanitizer build checks that nothing leaks.
}

TEST_F(PhysicsTest, ComponentsBuiltFromATemplateKeepTheirAuthoredFields) {
    // The joint names its body "Wheel", a child listed after it, so the link can be made only once
    // the child exists. The car's y of 1 and the anchor of (1, -0.5) put the joint on the wheel's
    // centre at (1, 0.5).
    const auto car = ParseTemplate(R"({
        "name": "Car", "position": [0, 1, 0],
        "components": [
            {"type": "Rigidbody2D", "fields": {"gravityScale": 0, "mass": 3, "freezeRotation": true}},
            {"type": "BoxCollider2D", "fields": {"size": [2, 0.5], "offset": [0, 0.25], "friction": 0.9}},
            {"type": "WheelJoint2D", "fields": {"connectedBody": "Wheel", "anchor": [1, -0.5], "useMotor": true,
                "motor": {"motorSpeed": -90, "maxMotorTorque": 5},
                "suspension": {"frequency": 4, "dampingRatio": 0.5, "angle": 90}}}],
        "children": [{"name": "Wheel", "position": [1, -0.5, 0],
            "components": [
                {"type": "Rigidbody2D", "fields": {"bodyType": 1}},
                {"type": "CircleCollider2D", "fields": {"radius": 0.3, "isTrigger": true}},
                {"type": "PolygonCollider2D", "fields": {"points": [[0, 0], [1, 0], [0, 1]]}}]}]
    })", "car.template.json");
    ASSERT_TRUE(car);
    SceneObject* root = Instantiate(*car);
    ASSERT_NE(root, nullptr);
    SceneObject* wheel = &root->transform().Find("Wheel")->gameObject();

    auto* rb = root->GetComponent<Rigidbody2D>();
    EXPECT_FLOAT_EQ(rb->mass, 3.0f);
    EXPECT_TRUE(rb->freezeRotation);
    EXPECT_EQ(root->GetComponent<BoxCollider2D>()->size, (Vec2{2, 0.5f}));
    EXPECT_FLOAT_EQ(root->GetComponent<BoxCollider2D>()->friction, 0.9f);
    // The template gives the body type as a number, and 1 has to come out as kinematic.
    EXPECT_TRUE(wheel->GetComponent<Rigidbody2D>()->isKinematic());
    EXPECT_TRUE(wheel->GetComponent<CircleCollider2D>()->isTrigger);
    EXPECT_EQ(wheel->GetComponent<PolygonCollider2D>()->points.size(), 3u);
    auto* joint = root->GetComponent<WheelJoint2D>();
    // Must be the very body of this instance's child, not just one with equal fields.
    EXPECT_EQ(joint->connectedBody.get(), wheel->GetComponent<Rigidbody2D>());
    EXPECT_FLOAT_EQ(joint->motor.motorSpeed, -90.0f);
    EXPECT_FLOAT_EQ(joint->suspension.frequency, 4.0f);

    Frames(1, 0.02);
    // The fields are checked before any frame has run; the live joint and the mass are checked
    // after one.
    EXPECT_TRUE(joint->isConnected());
    EXPECT_NEAR(rb->currentMass(), 3.0f, 1e-4f);
    // The wheel is a body of its own: its colliders ride on it, not on the car.
    EXPECT_EQ(wheel->GetComponent<CircleCollider2D>()->rigidbody(), wheel->GetComponent<Rigidbody2D>());
    // About 0.14 from the wheel's centre, inside its radius of 0.3. The car's own box starts at y
    // = 1.0, so it cannot be what is found.
    EXPECT_EQ(Physics2D::OverlapPoint({1.1f, 0.6f})->gameObject().name, "Wheel");
}

// Every pairing of what carries a trigger and what it meets: the enter comes on the step the two
// first overlap and the exit on the step they part, whether the simulation pairs them itself or not.
TEST_F(PhysicsTest, TriggersEnterAndExitOnTheirStepForEveryPairOfBodyKinds) {
    // Without gravity the dynamic bodies stay put, and only the moves made below start or end an
    // overlap.
    PhysicsWorld2D::Of(E()).SetGravity({0, 0});
    enum class Carrier { None, Static, Kinematic, Dynamic };
    // Indexed by the value of Carrier, so both lists must keep the same order.
    const char* names[] = {"no body", "static", "kinematic", "dynamic"};
    const Carrier kinds[] = {Carrier::None, Carrier::Static, Carrier::Kinematic, Carrier::Dynamic};
    // None matches no branch and leaves a bare collider, which is a different case from a body of
    // type Static.
    auto carry = [&](SceneObject* o, Carrier k) {
        if (k == Carrier::Static) Body(o, BodyType2D::Static);
        if (k == Carrier::Kinematic) Body(o, BodyType2D::Kinematic);
        if (k == Carrier::Dynamic) Body(o, BodyType2D::Dynamic);
    };
    for (const Carrier t : kinds)
        for (const Carrier x : kinds)
            for (const bool otherIsTrigger : {false, true}) {
                SCOPED_TRACE(std::string("trigger on ") + names[static_cast<int>(t)] + ", other " +
                             names[static_cast<int>(x)] + (otherIsTrigger ? " trigger" : " solid"));
                SceneObject* zone = Make("zone");
                // The circle's right edge starts at -2.5 and the box's left edge is at -0.5, so
                // the two are clearly apart at first.
                zone->transform().SetPosition({-3, 0});
                carry(zone, t);
                auto* circle = zone->AddComponent<CircleCollider2D>();
                circle->radius = 0.5f;
                circle->isTrigger = true;
                auto* zoneLog = zone->AddComponent<ContactLog>();
                SceneObject* other = StaticBox("other", {0, 0}, {1, 1});
                other->GetComponent<BoxCollider2D>()->isTrigger = otherIsTrigger;
                carry(other, x);
                // Lets the new objects settle while apart, so that an enter after the next move
                // belongs to that move's step.
                Frames(2, 0.02);

                // Two shapes that never move with a body of their own never meet.
                const bool meet = !((t == Carrier::None || t == Carrier::Static) &&
                                    (x == Carrier::None || x == Carrier::Static));
                zone->transform().SetPosition({-0.8f, 0});  // overlapping by 0.2
                Frames(1, 0.02);
                // One kinematic or dynamic body on either side is enough for a meeting, even when
                // the trigger that moves has no body itself.
                EXPECT_EQ(zoneLog->Count("trigger enter other"), meet ? 1 : 0);
                Frames(1, 0.02);
                // Exactly 1 after two overlapping steps: the step that raises the enter raises no
                // stay.
                EXPECT_EQ(zoneLog->Count("trigger stay other"), meet ? 1 : 0);
                zone->transform().SetPosition({-3, 0});
                Frames(1, 0.02);
                EXPECT_EQ(zoneLog->Count("trigger exit other"), meet ? 1 : 0);
                E().Destroy(zone);
                E().Destroy(other);
                // Lets both objects go before the next pairing builds new ones with the same
                // names.
                Frames(1, 0.02);
            }
}

// Colliders find the body they ride on again when they, or an ancestor, change parents.
TEST_F(PhysicsTest, ACollidersBodyFollowsReparentingAtAnyDepth) {
    SceneObject* post = StaticBox("post", {0, 0}, {1, 1});
    post->GetComponent<BoxCollider2D>()->isTrigger = true;
    SceneObject* balloon = Make("balloon");
    balloon->transform().SetPosition({5, 0});
    Body(balloon, BodyType2D::Kinematic);
    auto* balloonLog = balloon->AddComponent<ContactLog>();
    // Has neither collider nor body; it only puts a level between the tag and the balloon, so that
    // the change of parent happens to an ancestor and not to the tag itself.
    SceneObject* holder = Make("holder");
    SceneObject* tag = Make("tag", holder);
    tag->transform().SetPosition({0, 3});
    tag->AddComponent<CircleCollider2D>()->radius = 0.3f;
    auto* tagLog = tag->AddComponent<ContactLog>();
    Frames(2, 0.02);

    // Riding on nothing: a static shape does not meet the static post.
    tag->transform().SetPosition({0, 0});
    Frames(1, 0.02);
    EXPECT_EQ(tagLog->Count("trigger enter post"), 0);

    // Its holder goes under the balloon: the tag now rides the balloon's body, and the balloon
    // hears what its parts touch.
    holder->transform().SetParent(&balloon->transform());
    Frames(1, 0.02);
    // The tag keeps its place on the post although the balloon is at x = 5. What changed is the
    // body it rides on: with a kinematic one, the overlap now counts.
    EXPECT_EQ(tagLog->Count("trigger enter post"), 1);
    EXPECT_EQ(balloonLog->Count("trigger enter post"), 1);
    EXPECT_EQ(tag->GetComponent<CircleCollider2D>()->rigidbody(), balloon->GetComponent<Rigidbody2D>());

    // Back out: static again, so the touch ends.
    holder->transform().SetParent(nullptr);
    Frames(1, 0.02);
    EXPECT_EQ(tagLog->Count("trigger exit post"), 1);
    EXPECT_EQ(tag->GetComponent<CircleCollider2D>()->rigidbody(), nullptr);
}

}  // namespace physics_test
