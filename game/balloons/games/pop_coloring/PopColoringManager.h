#pragma once
// Pop colouring: balloons of every colour rise in front of a picture and each one popped splashes
// its colour onto it. "Done" bounces the picture, plays the victory, and two seconds later the
// next picture (of fifteen, none of the last three again) pops in.
#include <memory>
#include <string>
#include <vector>

#include "balloons/core/BalloonGameManager.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"

class PopColoringManager : public engine::Component {
public:
    TOBBI_COMPONENT(PopColoringManager)
    using Clips = BalloonGameManager::Clips;

    static constexpr const char* PICTURE_ADDRESS = "/Coloring_{0}";
    static constexpr float POP_IN_TIME = 0.3f;
    static constexpr float NEXT_PICTURE_DELAY = 2.0f;

    engine::Ref<engine::SceneObject> colorObjectParent;
    engine::Ref<engine::SceneObject> currentColorObject;
    int totalPrefabs = 15;
    engine::Ref<engine::Canvas> myCancas;
    bool canClick = false;
    Clips newImageAppearAudioArray;

    // Registered when created if none is; cleared when its manager goes.
    static inline engine::Ref<PopColoringManager> Instance;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void OnClick_DoneButton();
    engine::SceneObject* GetCurrentColorObject() const { return currentColorObject.get(); }
    static void PlayLevelCompleteAudio() { BalloonGameManager::PlayLevelCompleteAudio(); }
    void PlayNewImageAppearAudio(float delay) { StartRoutine(DelayPlayAudio(newImageAppearAudioArray, delay)); }
    static engine::Routine DelayPlayAudio(Clips clips, float delay) { return BalloonGameManager::DelayPlayAudio(clips, delay); }
    static void PlayAudio(const Clips& clips) { BalloonGameManager::PlayAudio(clips); }

    int ChoosenGameIndex() const { return _pictures.choosenGameIndex; }
    int PicturesShown() const { return _picturesShown; }

private:
    engine::Routine GeneratedGameData();
    engine::Routine GameEndLogic();
    static engine::Routine PopUpAnim(engine::Ref<engine::SceneObject> target, float scaleMultiplier);
    void ReleaseMemory();

    GameVariantLoader _pictures;
    int _picturesShown = 0;
};
