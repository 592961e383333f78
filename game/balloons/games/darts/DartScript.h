#pragma once
// The dart under the finger: while dragged it floats upright at the finger, passes through
// everything and keeps no speed; let go, it falls and collides again. It can also glide back
// to where it started.
#include <functional>

#include "balloons/core/DragDropHandler.h"
#include "engine/anim/Tween.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

class DartScript : public DragDropHandler {
public:
    TOBBI_COMPONENT(DartScript)

    engine::Ref<engine::Rigidbody2D> myBody;
    float rotateTime = 0.25f;
    engine::Ref<engine::Collider2D> myCollidingCollider;
    engine::Vec3 originalPos{};

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void DragStartMethod(engine::SceneObject* selected, engine::Vec3 screenPosition);
    void DragUpdateMethod(engine::SceneObject* selected, engine::Vec3 screenPosition);
    void DragCompleteMethod(engine::SceneObject* selected, engine::Vec3 screenPosition);
    // Glides back to `originalPos`, upright, touching nothing on the way; it then waits there, held
    // still, for the next throw, and `arrived` runs.
    void BackToOriginalPos(float duration, std::function<void()> arrived = {});

private:
    // Holds the dart where it is: no gravity, no speed, no collisions.
    void Hold();
    void TurnUpright(float duration);

    int _startToken = 0, _updateToken = 0, _completeToken = 0;
};
