/*
 * Bobs an object on a sine wave of game time. The base class records the start position through
 * Read and each late update sends the new height through Write, so the kinds differ only in what
 * those two touch.
 */
#include "fitting/FloatingEffect.h"

#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Time.h"

namespace Qor::GameUtils {

float FloatingY(float originalY, float amplitude, float speed, float startTime, double t) {
    // The amplitude is also part of the phase: with amplitude 1, speed 1 and startTime 0, time 0
    // already gives originalY + 0.84.
    return originalY + amplitude * static_cast<float>(std::sin(startTime + amplitude + speed * t));
}

void FloatingEffectBase::Fields(engine::FieldVisitor& v) {
    v("amplitude", amplitude);
    v("speed", speed);
    v("startTime", startTime);
    v("_originalY", _originalY);
    v("_targetPos", _targetPos);
}

void FloatingEffectBase::OnCreate() {
    _targetPos = Read();
    _originalY = _targetPos.y;
}

void FloatingEffectBase::OnLateUpdate() {
    // x and z come from creation, so other movement of the object is overwritten.
    Write({_targetPos.x, FloatingY(_originalY, amplitude, speed, startTime, engine::Time::time()), _targetPos.z});
}

void FloatingEffectUI::OnCreate() {
    // Comes first because the base OnCreate calls Read, which returns zero without the rectangle.
    rect_ = &engine::RectTransform::Require(gameObject());
    FloatingEffectBase::OnCreate();
}

engine::Vec3 FloatingEffectUI::Read() const {
    const engine::Vec2 p = rect_ ? rect_->anchoredPosition : engine::Vec2{};
    return {p.x, p.y, 0};
}

void FloatingEffectUI::Write(engine::Vec3 p) {
    if (engine::RectTransform* r = rect_.get()) r->SetAnchoredPosition({p.x, p.y});
}

}  // namespace Qor::GameUtils

TOBBI_REGISTER_COMPONENT(Qor::GameUtils::FloatingEffect2D);
TOBBI_REGISTER_COMPONENT(Qor::GameUtils::FloatingEffect3D);
TOBBI_REGISTER_COMPONENT(Qor::GameUtils::FloatingEffectUI);
