/*
 * Runs a keypad whose keys are the children of keyParent. InitKeys derives each key's value from
 * its object name at the start; a press then arrives as a child index, KeyAt finds the key, Typed
 * works out the new display and the sounds follow. _voice remembers the word now playing so that
 * the next key can stop it.
 */
#include "phone/KeyboardFunctioningHandler.h"

#include "app/SoundManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "phone/KeyFunction.h"

void KeyboardFunctioningHandler::Fields(engine::FieldVisitor& v) {
    v("keyParent", keyParent);
    v("displayText", displayText);
    v("maxDisplayLength", maxDisplayLength);
    v("voiceDelay", voiceDelay);
    v.Method("InitKeys", [this] { InitKeys(); });
    v.Method("OnKeyPressed", [this](int index) { OnKeyPressed(index); });
}

void KeyboardFunctioningHandler::RuntimeState(engine::StateWriter& w) const {
    w.Count("keysPressed", _presses);
}

void KeyboardFunctioningHandler::OnStart() { InitKeys(); }

bool KeyboardFunctioningHandler::ValueOfName(std::string_view name, std::string& value) {
    // This prefix is cut out wherever it stands and the text on both sides is kept, while the
    // secondary branch below drops what comes before its prefix.
    if (const size_t at = name.find(_primaryKey); at != std::string_view::npos) {
        value = std::string(name.substr(0, at)) + std::string(name.substr(at + _primaryKey.size()));
        return true;
    }
    const size_t at = name.find(_secondaryKey);
    if (at == std::string_view::npos) return false;
    const std::string_view rest = name.substr(at + _secondaryKey.size());
    if (rest == _spaceKey) value = " ";
    else if (rest == _enterKey) value = "\n";
    else if (rest == _bkspKey) value = "\b";
    else if (rest == _delKey) value = std::string(_emptyString);
    else value = std::string(rest);
    return true;
}

void KeyboardFunctioningHandler::InitKeys() {
    if (!keyParent) {
        engine::log::Error("KeyboardFunctioningHandler: no keyParent; the keypad has no keys");
        return;
    }
    for (const auto& child : keyParent->children()) {
        KeyFunction* key = child->GetComponent<KeyFunction>();
        std::string value;
        if (key && ValueOfName(child->name, value)) key->Init(value);
    }
}

// The index counts all children, also those without a KeyFunction; for these the result is null,
// as it is for an index out of range.
KeyFunction* KeyboardFunctioningHandler::KeyAt(int index) const {
    if (!keyParent || index < 0) return nullptr;
    const auto& children = keyParent->children();
    if (static_cast<size_t>(index) >= children.size()) return nullptr;
    return children[static_cast<size_t>(index)]->GetComponent<KeyFunction>();
}

std::string KeyboardFunctioningHandler::Typed(std::string display, const std::string& value, int maxLength) {
    if (value == "\b") {
        if (!display.empty()) display.pop_back();
        return display;
    }
    display += value;
    const size_t keep = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
    // Drops the oldest characters: with a limit of 10, "1234567890" and a 5 become "2345678905". A
    // limit of 0 or less leaves nothing.
    if (display.size() > keep) display.erase(0, display.size() - keep);
    return display;
}

void KeyboardFunctioningHandler::OnKeyPressed(int index) {
    KeyFunction* key = KeyAt(index);
    if (!key) {
        engine::log::Warning("KeyboardFunctioningHandler: no key " + std::to_string(index));
        return;
    }
    ++_presses;
    if (displayText) displayText->text = Typed(displayText->text, key->GetDefaultAction(), maxDisplayLength);
    if (!SoundManager::Instance) return;
    if (key->keyTone) SoundManager::Instance->PlaySound(key->keyTone, false);
    // A new key cuts the last word short: quick taps each get their own word, not a pile of them.
    if (engine::AudioSource* last = _voice.get(); last && last->isPlaying()) last->Stop();
    _voice.reset();
    // Drops a word that is still waiting for its delay; the Stop above reaches just one that is
    // already playing. Without this, two taps within voiceDelay could both speak.
    CancelInvoke("SayKey");
    if (!key->keyVoice) return;
    // The lambda holds the clip itself, and the sound manager is looked up again because it may be
    // gone after the delay.
    Invoke("SayKey", voiceDelay, [this, voice = key->keyVoice] {
        if (SoundManager::Instance) _voice = SoundManager::Instance->PlaySound_Voice(voice);
    });
}

TOBBI_REGISTER_COMPONENT(KeyboardFunctioningHandler);
