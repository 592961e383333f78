#pragma once
// One key of the toy piano: a press runs every effect on the key, in the order they sit on it, and
// then plays the key's note; a release lets the effects go back.
#include <memory>
#include <vector>

#include "balloons/games/piano/IMusicalInstrumentKeyEffectHandler.h"
#include "balloons/games/piano/InstrumentTouchHandler.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Ref.h"

class MusicalInstrumentKeyHandler : public InstrumentTouchHandler {
public:
    TOBBI_COMPONENT(MusicalInstrumentKeyHandler)

    std::shared_ptr<engine::AudioClip> _noteAudioClip;
    // Collected on the first frame: every enabled component of the key that is an effect.
    std::vector<engine::Ref<engine::Component>> _musicalInstrumentKeyEffects;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;

    void OnKeyPressed() override;
    void OnKeyReleased() override;

private:
    template <class F>
    void ForEachEffect(F&& fn);
    int _presses = 0;
};
