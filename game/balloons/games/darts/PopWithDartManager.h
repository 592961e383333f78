#pragma once
// The darts game's manager: its music, the drag hint from the dart to the balloons on the first
// visit from the grid, and the sounds of the dart (pick-up, landing, wall, throw, fall).
#include "balloons/core/BalloonGameManager.h"
#include "balloons/core/FingerDragDropTutoScript.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class PopWithDartManager : public engine::Component {
public:
    TOBBI_COMPONENT(PopWithDartManager)

    // The first manager created while no live one is registered; a destroyed one counts as none.
    static inline engine::Ref<PopWithDartManager> Instance;

    bool isTutoShown = false;
    engine::Ref<engine::SceneObject> handParent;
    engine::Ref<FingerDragDropTutoScript> fingerDragandDropScript;
    engine::Ref<engine::SceneObject> tutoHelperParent;
    engine::Ref<engine::SceneObject> dartTransform;
    BalloonGameManager::Clips dartPickAudioArray;
    BalloonGameManager::Clips dartDropAudioArray;
    BalloonGameManager::Clips dartWallAudioArray;
    BalloonGameManager::Clips dartShootAudioArray;
    BalloonGameManager::Clips dartFallAudioArray;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

    // Once per game: after `delay`, the hand taps at the start and carries to the end target.
    engine::Routine ShowTuto(engine::Ref<engine::SceneObject> startPos, engine::Ref<engine::SceneObject> startTransform,
                             engine::Ref<engine::SceneObject> endTransform, float delay);
    void HideTuto();

    void PlayDartPickAudio() { DelayPlayAudio(dartPickAudioArray, 0); }
    void PlayDartDropAudio() { DelayPlayAudio(dartDropAudioArray, 0); }
    void PlayDartWallAudio() { DelayPlayAudio(dartWallAudioArray, 0); }
    void PlayDartShootAudio() { DelayPlayAudio(dartShootAudioArray, 0); }
    void PlayDartFallAudio() { DelayPlayAudio(dartFallAudioArray, 0); }
    void DelayPlayAudio(const BalloonGameManager::Clips& clips, float delay);
    void PlayAudio(const BalloonGameManager::Clips& clips) { BalloonGameManager::PlayAudio(clips); }

private:
    void OnRevealed();
    int _revealToken = 0;
};
