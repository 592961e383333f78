#pragma once
// A gentle bob up and down around where the object was created: y = start + amplitude ×
// sin(startTime + amplitude + speed × game time). The 2D and 3D kinds move the world position,
// the UI kind the anchored position (in canvas units).
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Qor::GameUtils {

// The bobbing height at game time `t`.
float FloatingY(float originalY, float amplitude, float speed, float startTime, double t);

class FloatingEffectBase : public engine::Component {
public:
    float amplitude = 1;
    float speed = 1;
    float startTime = 0;
    float _originalY = 0;
    engine::Vec3 _targetPos{};

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnLateUpdate() override;

protected:
    virtual engine::Vec3 Read() const { return transform().position(); }
    virtual void Write(engine::Vec3 p) { transform().SetPosition(p); }
};

class FloatingEffect2D final : public FloatingEffectBase {
public:
    TOBBI_COMPONENT(FloatingEffect2D)
};

class FloatingEffect3D final : public FloatingEffectBase {
public:
    TOBBI_COMPONENT(FloatingEffect3D)
};

class FloatingEffectUI final : public FloatingEffectBase {
public:
    TOBBI_COMPONENT(FloatingEffectUI)
    FloatingEffectUI() { amplitude = 30; }
    void OnCreate() override;

protected:
    engine::Vec3 Read() const override;
    void Write(engine::Vec3 p) override;

private:
    engine::Ref<engine::RectTransform> rect_;
};

}  // namespace Qor::GameUtils
