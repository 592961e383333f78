#pragma once
// A touchable figure that speaks: a touch plays one of its clips (never the same twice in a row)
// and the figure ignores touches until the clip has ended.
#include <memory>
#include <vector>

#include "balloons/core/PointerClickHandler.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"

class SoundOnTouch : public PointerClickHandler {
public:
    TOBBI_COMPONENT(SoundOnTouch)

    std::vector<std::shared_ptr<engine::AudioClip>> toPlaySound;
    int lastSoundIndex = -1;
    bool canClick = true;
    bool doReset = false;
    float resetTime = 0;

    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    void PlayTheSound();

private:
    void OnClicked();

    int _clickToken = 0;
    bool _reportedNoClips = false;
};
