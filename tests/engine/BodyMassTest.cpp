// A body keeps the mass it was given when one of its colliders is switched off: an impulse right
// after still moves it by impulse / mass.
#include "TestWorld.h"
#include "engine/physics/Physics.h"

namespace body_mass_test {

using namespace engine;

namespace {

class BodyMassTest : public TestWorld {};

TEST_F(BodyMassTest, AnImpulseRightAfterAColliderGoesOffUsesTheBodysOwnMass) {
    Physics2D::SetGravity({0, 0});
    SceneObject* dart = Make("Dart");
    auto* body = dart->AddComponent<Rigidbody2D>();
    body->mass = 1;
    dart->AddComponent<BoxCollider2D>()->size = {0.6f, 3.0f};
    SceneObject* area = Make("Area", dart);
    auto* circle = area->AddComponent<CircleCollider2D>();
    circle->radius = 1.6f;
    circle->isTrigger = true;
    Frames(1);
    ASSERT_FLOAT_EQ(body->currentMass(), 1.0f);

    area->SetActive(false);
    body->AddForce({0, 2}, ForceKind2D::Impulse);
    EXPECT_NEAR(body->velocity().y, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(body->currentMass(), 1.0f);
}

}  // namespace

}  // namespace body_mass_test
