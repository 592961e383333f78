#pragma once
// Fades, disables or lets touches through a whole branch of the UI at once.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class RectTransform;

class CanvasGroup final : public Component {
public:
    TOBBI_COMPONENT(CanvasGroup)

    float alpha = 1;             // multiplies the colour of everything below
    bool interactable = true;    // buttons and toggles below react to touches
    bool blocksRaycasts = true;  // false: touches pass through everything below
    bool ignoreParentGroups = false;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }

    // Whether the groups from `object` up (until one ignores its parents) let controls react.
    static bool AllowsInteraction(const SceneObject& object);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~CanvasGroup() override;

private:
    Ref<RectTransform> rect_;
};

}  // namespace engine
