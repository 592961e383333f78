#pragma once
// One key of the phone's keypad: the text it stands for, its tone and the word it says.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"

class KeyFunction : public engine::Component {
public:
    TOBBI_COMPONENT(KeyFunction)

    std::string defaultPerformance;
    std::shared_ptr<engine::AudioClip> keyTone;
    std::shared_ptr<engine::AudioClip> keyVoice;

    void Fields(engine::FieldVisitor& v) override;

    void Init(std::string value) { defaultPerformance = std::move(value); }
    const std::string& GetDefaultAction() const { return defaultPerformance; }
};
