#pragma once
// The themed game's spawner and theme logic: a board shows one entry's picture (the theme), balloons
// rise as in the plain game, and after every two to four others one balloon carries the theme. After
// twenty matching balloons the next matching slot brings a new theme instead.
#include <memory>
#include <vector>

#include "balloons/core/BalloonData.h"
#include "balloons/core/BalloonDataSO.h"
#include "balloons/core/FingerTapScript.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class ThemedBalloonSpawnner : public engine::Component {
    static constexpr float MIDDLE_SIDE_SHIFT = 10;
    static constexpr float SCALE_IN_DURATION = 0.3f;
public:
    TOBBI_COMPONENT(ThemedBalloonSpawnner)

    // Registered when created if none is; cleared when its spawner goes, so a later visit registers its own.
    static inline engine::Ref<ThemedBalloonSpawnner> Instance;

    std::shared_ptr<BalloonDataSO> balloonDataSO;
    engine::Ref<engine::SceneObject> balloonParent;
    float balloonSpawnInterval = 2.5f;
    engine::Vec3 _prevSpawnPos{};
    float MINIMUM_DISTANCE_OFFSET = 2.5f;
    float xRangeOffset = 1.5f;
    float _initialYPos = -7.5f;
    float _initialXRange = 0;
    BalloonData currentBalloonData;
    BalloonData currentThemedBalloonData;
    std::vector<int> usedBalloonIndexSet;
    std::vector<int> usedThemeBalloonIndexSet;
    int lastElementsRelaxationForBalloon = 3;
    int lastElementsRelaxationForThemedBalloon = 3;
    float balloonDestroyTime = 12;
    int themeBalloonGapMinimum = 2;
    int themeBalloonGapMaximum = 4;
    int currentGapCounter = -1;
    int randomThemedBalloonIndex = -1;
    engine::Ref<engine::SpriteRenderer> themedSpriteRenderer;
    int themeChangeCountValue = 20;
    int currentThemeChangeCountValue = 0;
    engine::RoutineHandle chooseBetweenRandomAndThemedCoroutine;
    int middleSpawnBalloonFactor = 7;
    int generatedCounter = 0;
    std::shared_ptr<engine::TemplateAsset> themedAppearEffectPrefab;
    engine::Ref<FingerTapScript> fingerTapScript;
    bool isTutoShown = false;
    bool isTutoPlaying = false;
    bool isDoSortOrderThing = false;
    int currentSortOrder = 2;
    int sortOrderIncreaseFactor = 2;
    // The matching balloon is drawn this much bigger than the others, so a small child spots it.
    float themedBalloonScaleFactor = 1.25f;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

    // True when the board shows `sprite`; a balloon without a picture never matches.
    bool isSeparateBalloonMatch(const std::shared_ptr<engine::Sprite>& sprite) const;
    void ShowTutoMethod(engine::SceneObject* target);
    void HideTutoMethod();

    // One decision: the first theme, a matching balloon, a non-matching one, or a new theme; then
    // (unless a middle spawn) the next decision after the interval.
    engine::Routine ChooseBetweenRandomAndThemed(bool isMiddleSpawn);
    engine::Routine CheckForMiddleSpawn();
    engine::Routine GenerateThemedData();
    void SetThemedSR();
    engine::Routine GenerateRandomBalloon(bool isMiddleSpawn);
    engine::Routine GenerateThemedBalloon(bool isMiddleSpawn);
    void SetBalloonData(bool isMiddleSpawn, bool isThemedBalloon);
    engine::Vec3 GetRandomPos(bool isMiddleSpawn);

private:
    bool HasSpawnableData();
    int _revealToken = 0;
    bool _reportedBadData = false;
};
