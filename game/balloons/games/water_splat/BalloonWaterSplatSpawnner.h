#pragma once
// Water balloons hanging on ropes in a row along the top of the screen above a walking character.
// A tapped balloon comes off its rope and falls; it bursts over the character's head (a splash, a
// face and a voice) or on the ground, and half a second later a new balloon hangs on that rope.
#include <memory>
#include <string_view>
#include <vector>

#include "balloons/core/BalloonData.h"
#include "balloons/core/BalloonDataSO.h"
#include "balloons/core/BalloonGameManager.h"
#include "balloons/core/FingerTapScript.h"
#include "balloons/water/WaterSplashes.h"
#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class BalloonWaterSplatSpawnner : public engine::Component, public WaterSplashHost {
    static constexpr float TUTO_DELAY = 1;
public:
    TOBBI_COMPONENT(BalloonWaterSplatSpawnner)
    using Clips = BalloonGameManager::Clips;

    // The first spawner created while no live one is registered; a destroyed one counts as none.
    static inline engine::Ref<BalloonWaterSplatSpawnner> instance;

    std::shared_ptr<BalloonDataSO> balloonDataSO;
    engine::Ref<engine::SceneObject> balloonSpawnTransformsParent;
    BalloonData currentBalloonData;
    std::vector<int> usedBalloonIndexSet;
    int lastElementsRelaxationForBalloon = 3;
    // A rope point: child 0 is its rope; a hung balloon becomes child 1.
    std::shared_ptr<engine::TemplateAsset> balloonSpawnTransform;
    int numberOfBalloonsSpawnner = 3;
    float _initialXRange = 0;
    float _initialYRange = 0;
    float xRangeOffset = 1.5f;
    float yRangeOffset = 1.5f;
    std::shared_ptr<engine::TemplateAsset> waterSplashPrefabOld;  // the splash picture
    std::shared_ptr<engine::TemplateAsset> waterSplashPrefab;     // the drops
    float splashFadeDelay = 1;
    float splashFadeTime = 0.5f;
    static constexpr std::string_view ropeIdle = "RopeIdle";
    static constexpr std::string_view ropeSwing = "RopeSwing";
    std::vector<std::shared_ptr<engine::TemplateAsset>> allCharacterArray;
    engine::Ref<engine::SceneObject> characterHolder;
    std::vector<int> usedCharacterIndexListSEt;
    int randomCharacterIndex = -1;
    int lastElementRelaxationForCharacter = 1;
    float screenFactor = 0;
    engine::Ref<FingerTapScript> fingerTapScript;
    bool isTutoShown = false;
    bool isTutoPlaying = false;
    Clips balloonFallSoundArray;
    Clips waterSplatSoundArray;
    Clips characterReactionSoundArray;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;

    void CreateLevel();
    // A balloon on every rope that has none.
    void GenerateBalloons();
    void GenerateBalloonForParticularTransform(engine::SceneObject* point);
    engine::Routine GenerateGameData(engine::Ref<engine::SceneObject> point);
    void SetBalloonData(engine::SceneObject& point);
    // Waits, then plays `state` (when the animator is still there).
    static engine::Routine SetAnimation(engine::Ref<engine::Animator> animator, std::string_view state, float delay);
    // A balloon has come off the rope at `point`: a new one hangs there after `delay` seconds if the
    // rope is still empty. The wait runs here, not on the falling balloon, so a balloon that bursts
    // quickly still gets its rope filled again.
    void OnBalloonDetached(engine::SceneObject* point, float delay);

    // The drops, with the splash sound.
    void SpawnSplash(engine::Vec3 position, engine::SceneObject* parent, engine::Color color, bool changeSorting,
                     float scale, bool headParent);
    // The splash picture, which fades after a while.
    void SpawnSplash_Old(engine::Vec3 position, engine::SceneObject* parent, engine::Color color, bool changeSorting,
                         float scale, bool headParent);
    void SpawnBothSplashes(engine::Vec3 position, engine::SceneObject* parent, engine::Color color, bool changeSorting,
                           float scale, bool headParent) override;
    void SplashFadeEffect(engine::SpriteRenderer* splash);
    void SplashDestroyEffect(engine::SceneObject* splash, float delay);

    // The hint points at a hanging balloon, unless the child has tapped one already.
    void ShowTutoMethod();
    void HideTutoMethod();

    void PlayBalloonFallSound() { DelayPlayAudio(balloonFallSoundArray, 0); }
    void PlayWaterSplatSound() { DelayPlayAudio(waterSplatSoundArray, 0); }
    void PlayCharacterReactionAudio(float delay) override { DelayPlayAudio(characterReactionSoundArray, delay); }
    void DelayPlayAudio(const Clips& clips, float delay);
    static void PlayAudio(const Clips& clips) { BalloonGameManager::PlayAudio(clips); }

    const std::vector<engine::Ref<engine::SceneObject>>& RopePoints() const { return _points; }

    int Splashes() const { return _splashes; }

private:
    engine::Routine HangAgainAfter(engine::Ref<engine::SceneObject> point, float delay);
    static bool HasBalloon(const engine::SceneObject& point);

    std::vector<engine::Ref<engine::SceneObject>> _points;
    bool _childHasTapped = false;
    int _splashes = 0;
    bool _reportedBadData = false;
};
