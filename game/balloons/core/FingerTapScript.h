#pragma once
// The tutorial hand: it goes to a target (or a point), optionally rides along as the target's
// child, and plays its tapping and/or rubbing animation.
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class FingerTapScript : public engine::Component {
public:
    TOBBI_COMPONENT(FingerTapScript)

    engine::Ref<engine::SceneObject> targetTransform;
    engine::Vec3 targetPos{};
    // The hand's animation states, shared by every finger.
    static constexpr std::string_view handRub = "HandRub";
    static constexpr std::string_view handTap = "HandTapAnimSR";
    engine::Ref<engine::Animator> anim;
    bool isRub = false;
    bool isTap = false;
    bool setParentAlso = false;
    float scaleReq = -1;  // uniform local scale once parented; -1 keeps the scale

    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override;

    void SetTargetTransform(engine::SceneObject* target, bool setParent, float scaleRequirement);
    void SetTargetPosition(engine::Vec3 position) { targetPos = position; }
    void SetParent(engine::Transform* parent) { transform().SetParent(parent, true); }
    void ShowTutoMethod() { CoShowTutoMethod(); }
    // Despite the name it completes at once.
    void CoShowTutoMethod();
};
