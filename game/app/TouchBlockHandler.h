#pragma once
// The full-screen touch blocker: an invisible panel above every other UI that swallows touches
// while it is active.
#include <string_view>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"

class TouchBlockHandler : public engine::Component {
public:
    TOBBI_COMPONENT(TouchBlockHandler)

    engine::Ref<engine::SceneObject> touchBlockPanel;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;

    void BlockTouch(bool value);
    // True while touches are blocked (the panel is up).
    bool IsTouchEnabled() const;
};
