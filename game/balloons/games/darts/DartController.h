#pragma once
// The dart's throw and flight. A press on the dart's touch area grabs it; the release throws it
// along the drag, harder the longer the drag. Its tip pops balloons while it rises; once it falls
// the tip is off, and when it lies still it can be grabbed again. A dart that leaves the field or
// does not settle in time glides back to its place.
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsCallbacks2D.h"
#include "engine/physics/PhysicsTypes2D.h"
#include "engine/physics/Rigidbody2D.h"

class DartController : public engine::Component, public engine::PhysicsCallbacks2D {
public:
    TOBBI_COMPONENT(DartController)

    static constexpr float REST_SPEED = 0.1f;
    static constexpr float ZERO_DRAG = 0.00001f;
    static constexpr const char* GROUND_TAG = "Ground";
    static constexpr const char* WALL_TAG = "Wall";

    engine::Ref<engine::Rigidbody2D> myBody;
    bool isHolded = false;
    float dartMoveSpeed = 1;
    engine::Ref<engine::SceneObject> nail;
    engine::Ref<engine::SceneObject> dartHitArea;
    engine::Vec3 dragStartPos{};
    engine::Vec3 dragEndPos{};
    int dartLayerMask = engine::kAllLayers;
    bool isShooted = false;
    bool isMoveDownRegistered = false;
    bool isGroundedRegistered = false;
    bool canPlayDartFallAudio = true;
    float dartFallGapTime = 1.5f;
    float currentDartFallGapTime = 0;
    // A throw that has not settled after this long, or a dart this far outside the visible field,
    // goes back to its place in `returnTime`.
    float maxFlightTime = 6;
    float fieldMargin = 1;
    float returnTime = 0.5f;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    void ShootTheDart(engine::Vec3 direction, float distance);
    void DartFallAudioGapLogic();

    // The press and release of the finger, in screen pixels (origin bottom-left).
    void Press(engine::Vec2 screen);
    void Release(engine::Vec2 screen);
    bool IsReturning() const { return _returning; }

private:
    void FlightLogic();
    void Settle();
    void ReturnToPlace();
    bool OutOfField() const;
    static engine::Vec3 ToWorld(engine::Vec2 screen);

    float _flightTime = 0;
    bool _returning = false;
};
