/*
 * Passes the presses and releases counted by the touch base on to the effects sitting on the same
 * object, and plays the note. The effect list is gathered once in OnStart, so effects added later
 * are not run. ForEachEffect serves both directions and decides at call time which effects take
 * part.
 */
#include "balloons/games/piano/MusicalInstrumentKeyHandler.h"

#include "app/PluginManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

void MusicalInstrumentKeyHandler::Fields(engine::FieldVisitor& v) { v("_noteAudioClip", _noteAudioClip); }

void MusicalInstrumentKeyHandler::RuntimeState(engine::StateWriter& w) const {
    w.Flag("pressed", _isKeyPressed);
    w.Count("presses", _presses);
}

void MusicalInstrumentKeyHandler::OnStart() {
    _musicalInstrumentKeyEffects.clear();
    // Disabled effects are collected too; ForEachEffect tests the state at each call, so an effect
    // can be switched on or off later.
    for (const auto& c : gameObject().components())
        if (dynamic_cast<IMusicalInstrumentKeyEffectHandler*>(c.get())) _musicalInstrumentKeyEffects.emplace_back(c.get());
    if (!_noteAudioClip) engine::log::Warning("MusicalInstrumentKeyHandler: key '" + gameObject().Path() + "' has no note");
}

template <class F>
void MusicalInstrumentKeyHandler::ForEachEffect(F&& fn) {
    // Copied first: an effect may take the key (or itself) away.
    const auto effects = _musicalInstrumentKeyEffects;
    // A reference whose component has gone yields null and is skipped. The cast back to the
    // interface relies on OnStart having kept only components that implement it.
    for (const auto& ref : effects)
        if (engine::Component* c = ref.get(); c && c->isActiveAndEnabled())
            fn(*dynamic_cast<IMusicalInstrumentKeyEffectHandler*>(c));
}

void MusicalInstrumentKeyHandler::OnKeyPressed() {
    ++_presses;
    ForEachEffect([](IMusicalInstrumentKeyEffectHandler& e) { e.OnPressed(); });
    // A missing clip or plugin manager only silences the key; its effects have already run.
    if (_noteAudioClip && PluginManager::Instance) PluginManager::Instance->PlaySound(_noteAudioClip);
}

void MusicalInstrumentKeyHandler::OnKeyReleased() {
    ForEachEffect([](IMusicalInstrumentKeyEffectHandler& e) { e.OnReleased(); });
}

TOBBI_REGISTER_COMPONENT(MusicalInstrumentKeyHandler);
