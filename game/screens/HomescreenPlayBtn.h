#pragma once
// The home screen's big play button, a collider tagged "Player" in the world: a touch that begins
// and ends on it goes to the selection scene. Touches are ignored while a panel or the gate is up,
// while the touch blocker is, and once a switch has begun, so a double tap switches once.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"

class HomescreenPlayBtn : public engine::Component {
public:
    TOBBI_COMPONENT(HomescreenPlayBtn)

    std::shared_ptr<engine::AudioClip> _playButtonClip;
    engine::Ref<engine::SceneObject> _raycastHitGO;

    void Fields(engine::FieldVisitor& v) override { v("_playButtonClip", _playButtonClip); }
    void OnStart() override;
    void OnUpdate() override;
    bool switching() const { return _switching; }

    // The "Player"-tagged object under a screen point, if any.
    static engine::SceneObject* PlayerUnder(engine::Vec2 screenPoint);

private:
    bool _switching = false;
};
