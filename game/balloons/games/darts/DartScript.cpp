/*
 * Moves the dart with the finger and brings it back to its starting place. The drag events drive
 * three steps: hold and turn upright, follow the finger, then give gravity and collisions back.
 * BackToOriginalPos uses the same hold but leaves gravity off at the end, so the dart stays put
 * until DartController throws it or a drag ends.
 */
#include "balloons/games/darts/DartScript.h"

#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/render/Camera.h"

void DartScript::Fields(engine::FieldVisitor& v) {
    v("myCollidingCollider", myCollidingCollider);
    v("rotateTime", rotateTime);
}

void DartScript::OnCreate() {
    myBody = GetComponent<engine::Rigidbody2D>();
    // Taken once at creation, so later drags and throws do not shift the place the dart returns
    // to.
    originalPos = transform().position();
}

void DartScript::OnEnable() {
    _startToken = OnStart.Subscribe([this](engine::SceneObject* o, engine::Vec3 p) { DragStartMethod(o, p); });
    _updateToken = OnDragUpdate.Subscribe([this](engine::SceneObject* o, engine::Vec3 p) { DragUpdateMethod(o, p); });
    _completeToken = OnComplete.Subscribe([this](engine::SceneObject* o, engine::Vec3 p) { DragCompleteMethod(o, p); });
}

void DartScript::OnDisable() {
    OnStart.Unsubscribe(_startToken);
    OnDragUpdate.Unsubscribe(_updateToken);
    OnComplete.Unsubscribe(_completeToken);
}

void DartScript::Hold() {
    if (engine::Rigidbody2D* body = myBody.get()) {
        body->gravityScale = 0;
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    // As a trigger the collider still reports overlaps but no longer pushes against anything.
    if (myCollidingCollider) myCollidingCollider->isTrigger = true;
}

void DartScript::TurnUpright(float duration) {
    // Physics may have wound the angle round several times: take the short way back.
    engine::Vec3 euler = transform().eulerAngles();
    // Brings the angle into -180 to 180 degrees: 810 becomes 90, and 350 becomes -10, so the tween
    // to zero turns 10 degrees instead of 350.
    euler.z = std::remainder(euler.z, 360.0f);
    transform().SetEulerAngles(euler);
    engine::DoRotate(transform(), {0, 0, 0}, duration);
}

void DartScript::DragStartMethod(engine::SceneObject*, engine::Vec3) {
    Hold();
    TurnUpright(rotateTime);
}

void DartScript::DragUpdateMethod(engine::SceneObject*, engine::Vec3 screenPosition) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vec3 world = camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, 0});
    transform().SetPosition({world.x, world.y, 0});
    // Clears any speed picked up between drag updates, so the body does not drift away from the
    // finger.
    if (myBody) myBody->SetVelocity({0, 0});
}

void DartScript::DragCompleteMethod(engine::SceneObject*, engine::Vec3) {
    if (myBody) myBody->gravityScale = 1;
    if (myCollidingCollider) myCollidingCollider->isTrigger = false;
}

void DartScript::BackToOriginalPos(float duration, std::function<void()> arrived) {
    // Has to come before TurnUpright, whose new rotation tween would otherwise be killed along
    // with the old ones.
    engine::KillTweensOf(&gameObject());
    Hold();
    TurnUpright(duration);
    // The callback captures this reference instead of the component, and checks it on arrival in
    // case the collider is gone.
    engine::Ref<engine::Collider2D> collider = myCollidingCollider;
    engine::DoMove(transform(), originalPos, duration)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([collider, arrived = std::move(arrived)] {
            if (collider) collider->isTrigger = false;
            if (arrived) arrived();
        });
}

TOBBI_REGISTER_COMPONENT(DartScript);
