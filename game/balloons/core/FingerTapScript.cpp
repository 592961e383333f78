/*
 * Places the hand on its target or, without one, at the stored point, then starts its animation.
 * Showing happens in a single call, so target, parenting and scale must be set beforehand.
 */
#include "balloons/core/FingerTapScript.h"

#include "engine/content/ComponentRegistry.h"

void FingerTapScript::Fields(engine::FieldVisitor& v) {
    v("targetTransform", targetTransform);
    v("targetPos", targetPos);
    v("anim", anim);
    v("isRub", isRub);
    v("isTap", isTap);
    v("setParentAlso", setParentAlso);
    v("scaleReq", scaleReq);
    v.Method("ShowTutoMethod", [this] { ShowTutoMethod(); });
    v.Method("CoShowTutoMethod", [this] { ShowTutoMethod(); });
}

void FingerTapScript::OnEnable() {
    // A hand switched on with a target shows itself.
    if (targetTransform) ShowTutoMethod();
}

void FingerTapScript::SetTargetTransform(engine::SceneObject* target, bool setParent, float scaleRequirement) {
    targetTransform = target;
    setParentAlso = setParent;
    scaleReq = scaleRequirement;
}

void FingerTapScript::CoShowTutoMethod() {
    engine::SceneObject* target = targetTransform.get();
    if (target) targetPos = target->transform().position();
    // Only x and y follow the target; z is set to 0.
    transform().SetPosition({targetPos.x, targetPos.y, 0});
    if (setParentAlso && target) {
        transform().SetParent(&target->transform(), true);
        // Set after parenting because a local scale is relative to the parent.
        if (scaleReq != -1) transform().SetLocalScale({scaleReq, scaleReq, scaleReq});
    }
    if (engine::Animator* a = anim.get()) {
        if (isTap) a->Play(handTap);
        // With both flags on, the rub is requested last.
        if (isRub) a->Play(handRub);
    }
}

TOBBI_REGISTER_COMPONENT(FingerTapScript);
