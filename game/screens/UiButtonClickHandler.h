#pragma once
// Play and settings buttons of a home view: the settings open only behind the parental gate.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"

class UiButtonClickHandler : public engine::Component {
public:
    TOBBI_COMPONENT(UiButtonClickHandler)

    std::shared_ptr<engine::AudioClip> _playButtonClip;

    void Fields(engine::FieldVisitor& v) override;

    void OnClickSettingsButton();
    void OnClickPlayButton();
};
