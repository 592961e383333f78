#pragma once
// A tap anywhere in the play area makes a water balloon under the finger; it falls and rolls, and
// bursts over the walking character's head (a splash, a face and a voice), on the ground, or by
// itself after 15 to 25 seconds.
#include <memory>
#include <vector>

#include "balloons/core/BalloonData.h"
#include "balloons/core/BalloonDataSO.h"
#include "balloons/core/BalloonGameManager.h"
#include "balloons/core/FingerTapScript.h"
#include "balloons/water/WaterSplashes.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class RollingBalloonManager : public engine::Component, public WaterSplashHost {
public:
    TOBBI_COMPONENT(RollingBalloonManager)
    using Clips = BalloonGameManager::Clips;

    // The first manager created while no live one is registered; a destroyed one counts as none.
    static inline engine::Ref<RollingBalloonManager> Instance;

    std::shared_ptr<BalloonDataSO> balloonDataSO;
    engine::Ref<engine::SceneObject> balloonParent;
    BalloonData currentBalloonData;
    std::vector<int> usedBalloonIndexSet;
    int lastElementsRelaxationForBalloon = 3;
    std::shared_ptr<engine::TemplateAsset> waterSplashPrefab;      // the splash picture
    std::shared_ptr<engine::TemplateAsset> waterSplashPrefab_New;  // the drops
    float splashFadeDelay = 1;
    float splashFadeTime = 0.5f;
    float balloonSelfDestroyTimeMin = 15;
    float balloonSelfDestroyTimeMax = 25;
    int hitLayerMask = 0;  // layers of the touch area that take a tap
    std::vector<std::shared_ptr<engine::TemplateAsset>> allCharacterArray;
    engine::Ref<engine::SceneObject> characterHolder;
    std::vector<int> usedCharacterIndexListSEt;
    int randomCharacterIndex = -1;
    int lastElementRelaxationForCharacter = 1;
    std::vector<engine::Ref<engine::SceneObject>> tutoHelperTransformsArray;
    engine::Ref<FingerTapScript> fingerTapScript;
    bool isTutoShown = false;
    bool isTutoPlaying = false;
    Clips waterSplashAudioArray;
    Clips balloonSpawnAudioArray;
    Clips characterReactionSoundArray;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    void GenerateBalloon(engine::Vec3 position);
    engine::Routine GenerateGameData(engine::Vec3 position);
    void SetBalloonData(engine::Vec3 position);
    // Bursts the balloon, silently, if nothing has burst it by the end of its time.
    engine::Routine SelfPop(engine::Ref<engine::SceneObject> balloon);

    // The splash picture, with the splash sound.
    void SpawnSplash(engine::Vec3 position, engine::SceneObject* parent, engine::Color color, bool changeSorting,
                     float scale, bool headParent);
    // The drops.
    void SpawnSplash_New(engine::Vec3 position, engine::SceneObject* parent, engine::Color color, bool changeSorting,
                         float scale, bool headParent);
    void SpawnBothSplashes(engine::Vec3 position, engine::SceneObject* parent, engine::Color color, bool changeSorting,
                           float scale, bool headParent) override;
    void SplashFadeEffect(engine::SpriteRenderer* splash);
    void SplashDestroyEffect(engine::SceneObject* splash, float delay);

    void ShowTutoMethod();
    void HideTutoMethod();

    void PlaySplashAudio() { DelayPlayAudio(waterSplashAudioArray, 0); }
    void PlayBalloonSpawnAudio() { DelayPlayAudio(balloonSpawnAudioArray, 0); }
    void PlayCharacterReactionAudio(float delay) override { DelayPlayAudio(characterReactionSoundArray, delay); }
    void DelayPlayAudio(const Clips& clips, float delay);
    static void PlayAudio(const Clips& clips) { BalloonGameManager::PlayAudio(clips); }

    int Splashes() const { return _splashes; }

private:
    // The press of this frame, in screen pixels: the first touch beginning, which is also the mouse
    // button going down (one event here, taken once).
    bool TakePress(engine::Vec2& screen) const;
    // A press on the interface (the back button) is the interface's, not the play area's.
    bool OverInterface(engine::Vec2 screen) const;

    int _balloonsMade = 0;
    int _splashes = 0;
    bool _reportedBadData = false;
};
