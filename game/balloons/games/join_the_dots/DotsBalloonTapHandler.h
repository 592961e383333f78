#pragma once
// The finished join-the-dots picture as a balloon: a touch pops it (burst, pop sound) and asks for the
// next picture, unless its string's end already did at the detector. Idle until the balloon flies.
#include <memory>

#include "balloons/core/BalloonTapHandler.h"
#include "engine/audio/AudioClip.h"

class DotsBalloonTapHandler : public BalloonTapHandler {
public:
    TOBBI_COMPONENT(DotsBalloonTapHandler)

    // The base handler's popEffectColor serves as this balloon's own (white unless authored).
    float popEffectScale = 2;
    std::shared_ptr<engine::AudioClip> popEffectAudio;

    DotsBalloonTapHandler() { popEffectColor = {1, 1, 1, 1}; }

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;
    void OnPointerDown(engine::SceneObject* selected, engine::Vec3 position) override;
    void OnPointerUp(engine::SceneObject*, engine::Vec3) override {}
    void OnPointerClick(engine::SceneObject*, engine::Vec3) override {}

    void PopLogic();
    // The string's end reached the detector: the next picture, at once.
    void DetectorMethod();
    // Out of sight: the balloon goes (asking for the next picture if nothing has yet).
    void DestroyerMethod();

    // Whether this balloon has asked for the next picture already.
    bool AskedForNext() const { return _askedForNext; }

private:
    // Only the first of pop, detector and removal asks; the others just let the balloon go.
    void AskForNext(float delay);
    void PlayPopAudioEffect();

    bool _askedForNext = false;
};
