#pragma once
// The home view's big play button, a collider tagged "Player" in the world: a touch that begins
// and ends on it brings in the selection view, once. It can also be pressed from a UI button.
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class SelectionScreenPlayButton : public engine::Component {
public:
    TOBBI_COMPONENT(SelectionScreenPlayButton)

    engine::Ref<engine::SceneObject> _raycastHitGO;  // the "Player" object the touch began on
    bool playButtonTapped = false;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnUpdate() override;

    void PlayButtonMethod();
    void Co_PlayButtonMethod();

private:
    // The "Player"-tagged object under a screen point, if any.
    static engine::SceneObject* PlayerUnder(engine::Vec2 screenPoint);
};
