#pragma once
// The phone's keypad: each key's value comes from its name ("Primary_7" stands for 7); a pressed
// key plays its tone, says its word and shows its value on the display.
#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class KeyFunction;

class KeyboardFunctioningHandler : public engine::Component {
public:
    TOBBI_COMPONENT(KeyboardFunctioningHandler)

    static constexpr std::string_view _primaryKey = "Primary_";
    static constexpr std::string_view _secondaryKey = "Secondary_";
    static constexpr std::string_view _hiddenKey = "Hidden_";
    static constexpr std::string_view _spaceKey = "SPACE";
    static constexpr std::string_view _enterKey = "ENTER";
    static constexpr std::string_view _bkspKey = "BKSP";
    static constexpr std::string_view _delKey = "DEL";
    static constexpr std::string_view _emptyString = "";

    engine::Ref<engine::SceneObject> keyParent;
    engine::Ref<engine::Text> displayText;
    // The display keeps the newest characters, so endless tapping never overflows it.
    int maxDisplayLength = 10;
    // The word follows the tone after this long, so both are heard.
    float voiceDelay = 0.18f;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;

    void InitKeys();
    // The key that is child `index` of keyParent was pressed.
    void OnKeyPressed(int index);

    // What a key of this name stands for; false when the name says nothing (the key keeps its value).
    static bool ValueOfName(std::string_view name, std::string& value);
    // `display` after typing `value`: a backspace removes the last character, the rest is added,
    // and only the newest `maxLength` characters stay.
    static std::string Typed(std::string display, const std::string& value, int maxLength);

private:
    KeyFunction* KeyAt(int index) const;

    engine::Ref<engine::AudioSource> _voice;
    int _presses = 0;
};
