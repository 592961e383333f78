#pragma once
// The themed game's watching face, its voice-overs and the spotlight that narrows onto the board
// while a new theme is shown.
#include <string>

#include "balloons/core/BalloonGameManager.h"
#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Light2D.h"

class ThemeBalloonManager : public engine::Component {
public:
    TOBBI_COMPONENT(ThemeBalloonManager)

    struct lightData {
        float innerRaius = 1;
        float outerRaius = 2;
        float intensity = 0.7f;
        void Fields(engine::FieldVisitor& v);
    };
    using Clips = BalloonGameManager::Clips;

    // Registered when created if none is; cleared when its manager goes.
    static inline engine::Ref<ThemeBalloonManager> Instance;

    engine::Ref<engine::Animator> characterAnimator;
    std::string characterIdleAnimConstant = "Idle";
    std::string characterHappyAnimConstant = "Happy";
    std::string characterSadAnimConstant = "Sad";
    Clips correctSoundArray;
    Clips wrongSoundArray;
    Clips newBalloonSpawnSoundArray;
    engine::Ref<engine::Light2D> spotLight;
    engine::Ref<engine::Light2D> spotLight_supporter;
    lightData focusLightData;
    lightData notFocusLightData;
    float focusingAnimTime = 0.4f;
    float notFocusingAnimTime = 0.4f;
    // How far in from the screen's left edge the face sits, whatever the screen's shape.
    float characterEdgeInset = 2.4f;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void PlayCharacterAnim_Idle() { PlayCharacterAnim(characterIdleAnimConstant); }
    void PlayCharacterAnim_Happy() { PlayCharacterAnim(characterHappyAnimConstant); }
    void PlayCharacterAnim_Sad() { PlayCharacterAnim(characterSadAnimConstant); }
    void PlayCorrectAudio(float delay) { StartRoutine(DelayPlayAudio(correctSoundArray, delay)); }
    void PlayWrongAudio(float delay) { StartRoutine(DelayPlayAudio(wrongSoundArray, delay)); }
    void PlayNewBalloonAppearAudio(float delay) { StartRoutine(DelayPlayAudio(newBalloonSpawnSoundArray, delay)); }
    static engine::Routine DelayPlayAudio(Clips clips, float delay) { return BalloonGameManager::DelayPlayAudio(clips, delay); }
    static void PlayAudio(const Clips& clips) { BalloonGameManager::PlayAudio(clips); }

    // Narrows the light onto the board / opens it again, after `delay` seconds.
    void Play_LightFocus(float delay);
    void Play_LightNotFocus(float delay);

    // Each ramp drives one value of a light linearly from where it stands to `finalValue`; either
    // direction, whatever the name says.
    void IncreaseOuterRadius(float finalValue, float duration, float delay);
    void IncreaseInnerRadius(float finalValue, float duration, float delay);
    void DecreaseOuterRadius(float finalValue, float duration, float delay);
    void DecreaseInnerRadius(float finalValue, float duration, float delay);
    void IncreaseIntensity(engine::Ref<engine::Light2D> light, float finalValue, float duration, float delay);
    void DecreaseIntensity(engine::Ref<engine::Light2D> light, float finalValue, float duration, float delay);

private:
    enum class LightValue { Inner, Outer, Intensity };
    void PlayCharacterAnim(const std::string& state);
    engine::Routine CoLight(bool focus, float delay);
    engine::Routine Ramp(engine::Ref<engine::Light2D> light, LightValue value, float finalValue, float duration,
                         float delay);
};
