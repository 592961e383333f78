#include "balloons/games/darts/DartController.h"

#include <cmath>

#include "balloons/games/darts/DartBalloonSpawnner.h"
#include "balloons/games/darts/DartScript.h"
#include "balloons/games/darts/PopWithDartManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "screens/ScreenBoundsManager.h"

namespace {
constexpr float RAD_TO_DEG = 57.29577951308232f;
}

void DartController::Fields(engine::FieldVisitor& v) {
    v("dartMoveSpeed", dartMoveSpeed);
    v("nail", nail);
    v("dartHitArea", dartHitArea);
    v("dartLayerMask", dartLayerMask);
    v("canPlayDartFallAudio", canPlayDartFallAudio);
    v("dartFallGapTime", dartFallGapTime);
    v("maxFlightTime", maxFlightTime);
    v("fieldMargin", fieldMargin);
    v("returnTime", returnTime);
}

void DartController::RuntimeState(engine::StateWriter& w) const {
    w.Flag("isHolded", isHolded);
    w.Flag("isShooted", isShooted);
    w.Flag("isMoveDownRegistered", isMoveDownRegistered);
    w.Flag("isGroundedRegistered", isGroundedRegistered);
    w.Flag("returning", _returning);
}

void DartController::OnCreate() { myBody = GetComponent<engine::Rigidbody2D>(); }

engine::Vec3 DartController::ToWorld(engine::Vec2 screen) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return {};
    const engine::Vec3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    return {w.x, w.y, 0};
}

void DartController::OnUpdate() {
    // The mouse button and the first touch are one and the same press here: read it once.
    const engine::InputSystem& input = engine::Input();
    if (input.GetMouseButtonDown(0)) Press(input.MousePosition());
    if (input.GetMouseButtonUp(0) && isHolded) Release(input.MousePosition());
    if (isShooted) FlightLogic();
    DartFallAudioGapLogic();
}

void DartController::Press(engine::Vec2 screen) {
    if (PopWithDartManager* manager = PopWithDartManager::Instance.get()) manager->HideTuto();
    if (_returning) return;
    const engine::Vec3 world = ToWorld(screen);
    if (!engine::Physics2D::OverlapPoint({world.x, world.y}, dartLayerMask)) return;
    // Only a press that takes the dart starts a new throw: a stray touch elsewhere must not switch
    // the tip back on under a falling dart.
    isMoveDownRegistered = false;
    isGroundedRegistered = false;
    if (nail) nail->SetActive(true);
    isHolded = true;
    dragStartPos = world;
    if (PopWithDartManager* manager = PopWithDartManager::Instance.get()) manager->PlayDartPickAudio();
}

void DartController::Release(engine::Vec2 screen) {
    isHolded = false;
    dragEndPos = ToWorld(screen);
    const engine::Vec3 drag = dragEndPos - dragStartPos;
    const float distance = drag.Length();
    // Pressed and let go on the spot: nothing to throw, the dart stays ready.
    if (distance <= ZERO_DRAG) return;
    ShootTheDart(drag / distance, distance);
}

void DartController::ShootTheDart(engine::Vec3 direction, float distance) {
    if (PopWithDartManager* manager = PopWithDartManager::Instance.get()) manager->PlayDartShootAudio();
    isShooted = true;
    _flightTime = 0;
    // Its own up axis along the throw.
    transform().SetEulerAngles({0, 0, -std::atan2(direction.x, direction.y) * RAD_TO_DEG});
    if (engine::Rigidbody2D* body = myBody.get()) {
        // A dart resting in its place is held still; in flight it falls like anything else.
        body->gravityScale = 1;
        body->AddForce(engine::Vec2{direction.x, direction.y} * (dartMoveSpeed * distance), engine::ForceKind2D::Impulse);
    }
    // After the impulse: taking a collider off the body has the physics work its mass out again.
    if (dartHitArea) dartHitArea->SetActive(false);
}

void DartController::FlightLogic() {
    _flightTime += engine::Time::deltaTime();
    const engine::Vec2 velocity = myBody ? myBody->velocity() : engine::Vec2{};
    if (!isMoveDownRegistered && velocity.y < 0) {
        if (PopWithDartManager* manager = PopWithDartManager::Instance.get()) manager->PlayDartFallAudio();
        engine::log::Info("FallingDown");
        if (nail) nail->SetActive(false);
        isMoveDownRegistered = true;
    } else if (isMoveDownRegistered && velocity.Length() <= REST_SPEED) {
        // Only after the fall: at the top of a steep throw the dart is still for a moment too.
        engine::log::Info("Grounded Back");
        Settle();
        return;
    }
    if (_flightTime > maxFlightTime || OutOfField()) ReturnToPlace();
}

void DartController::Settle() {
    if (DartBalloonSpawnner* spawner = DartBalloonSpawnner::Instance.get()) spawner->RespawnBalloons();
    if (dartHitArea) dartHitArea->SetActive(true);
    isGroundedRegistered = true;
    isShooted = false;
}

bool DartController::OutOfField() const {
    const engine::Vec3 p = transform().position();
    const float w = ScreenBoundsManager::GetScreenHalfWidth() + fieldMargin;
    const float h = ScreenBoundsManager::GetScreenHalfHeight() + fieldMargin;
    return !std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > w || std::abs(p.y) > h;
}

void DartController::ReturnToPlace() {
    engine::log::Info("The dart goes back to its place");
    isShooted = false;
    _returning = true;
    if (nail) nail->SetActive(false);
    DartScript* script = GetComponent<DartScript>();
    if (!script) {
        _returning = false;
        Settle();
        return;
    }
    engine::Ref<DartController> self(this);
    script->BackToOriginalPos(returnTime, [self] {
        if (!self) return;
        self->_returning = false;
        self->Settle();
    });
}

void DartController::DartFallAudioGapLogic() {
    if (canPlayDartFallAudio) return;
    currentDartFallGapTime -= engine::Time::deltaTime();
    if (currentDartFallGapTime <= 0) canPlayDartFallAudio = true;
}

void DartController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!canPlayDartFallAudio) return;
    const engine::SceneObject& other = collision.otherObject();
    PopWithDartManager* manager = PopWithDartManager::Instance.get();
    if (other.CompareTag(GROUND_TAG)) {
        if (manager) manager->PlayDartDropAudio();
    } else if (other.CompareTag(WALL_TAG)) {
        if (manager) manager->PlayDartWallAudio();
    } else {
        return;
    }
    canPlayDartFallAudio = false;
    currentDartFallGapTime = dartFallGapTime;
}

TOBBI_REGISTER_COMPONENT(DartController);
