#pragma once
// The plain balloon spawner: releases balloons from a data set one after another from random
// points below the play field so that they rise across the screen, and adds extra balloons near
// the middle of the screen when few are on it. It can show the tutorial finger on the first
// balloon, and be sped up for a while (BalloonFrequencyController).
#include <memory>
#include <vector>

#include "balloons/core/BalloonData.h"
#include "balloons/core/BalloonDataSO.h"
#include "balloons/core/FingerTapScript.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class BalloonSpawnner : public engine::Component {
public:
    TOBBI_COMPONENT(BalloonSpawnner)

    // The first spawner created while no live one is registered; a destroyed one counts as none.
    static inline engine::Ref<BalloonSpawnner> Instance;

    std::shared_ptr<BalloonDataSO> balloonDataSO;
    engine::Ref<engine::SceneObject> balloonParent;
    float balloonSpawnInterval = 2.5f;
    float defaultBalloonSpawnInterval = 2.5f;
    engine::Vec3 _prevSpawnPos{};
    bool isFixedSpawnPoint = false;
    engine::Vec3 fixedSpawnPos{};
    float MINIMUM_DISTANCE_OFFSET = 2.5f;
    float xRangeOffset = 1.5f;
    float _initialYPos = -7.5f;  // below the visible field
    float _initialXRange = 0;
    BalloonData currentBalloonData;
    engine::RoutineHandle generateGameDataCoroutine;
    std::vector<int> usedBalloonIndexSet;
    int lastElementsRelaxationForBalloon = 3;
    float balloonDestroyTime = 12;
    bool isContinousBalloonData = false;
    bool noMiddleSpawn = false;
    int currentBalloonDataIndex = 0;
    int maxBalloonDataIndex = 0;
    int generatedCounter = 0;
    int minimumGeneratedVal = 3;
    int middleSpawnBalloonFactor = 4;
    bool canSpawn = true;
    bool isAttachTuto = false;
    engine::Ref<FingerTapScript> fingerTapScript;
    bool isTutoShown = false;
    bool isTutoPlaying = false;
    bool spawnOnStart = false;
    bool isDoSortOrderThing = false;
    int currentSortOrder = 2;
    int sortOrderIncreaseFactor = 2;
    float defaultMoveSpeed = 0;
    float currentMoveSpeed = 0;
    bool speedChangeInProgress = false;
    bool freqChangeMiddleSpawnBan = false;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

    void SetCanSpawn(bool value) { canSpawn = value; }
    // Starts a new chain; one still running is not stopped.
    void RestartSpawn();
    // Pops every balloon under the parent (burst, drop, removal; no sound). Other children stay.
    void DestroyAllBalloons();
    void SetBalloonSpawnIntervalThroughCode(float interval) { balloonSpawnInterval = interval; }
    void IncreaseDecresaeBalloonSpawnIntervalWithMultiplier(float multiplier) { balloonSpawnInterval *= multiplier; }
    void SetBalloonSpawnIntervalToDefault() { balloonSpawnInterval = defaultBalloonSpawnInterval; }
    void IncreaseDecreaseBalloonSpeed(float multiplier);
    // New balloons take their data speed again; middle spawns come back 3 seconds later.
    void SetBalloonMoveSpeedToDefault();
    void LateBanRemove() { freqChangeMiddleSpawnBan = false; }
    void SpeedChangesForAllExistingBalloons();
    void ShowTutoMethod(engine::SceneObject* target);
    void HideTutoMethod();
    engine::Vec3 GetFixedPos() const { return fixedSpawnPos; }

    // One step of the chain: picks an entry, spawns it, and (unless a middle spawn) waits the
    // interval and starts the next step.
    engine::Routine GenerateGameData(bool isMiddleSpawn);
    engine::Routine CheckForMiddleSpawn();
    void SetBalloonData(bool isMiddleSpawn);
    engine::Vec3 GetRandomPos();
    engine::Vec3 GetMiddlePos();

    // A random x pushed away from the previous spawn's x until they are `minimumDistance` apart,
    // mirrored when the push leaves the range, then clamped to [-range, range].
    static float SpreadFromPrevious(float x, float previousX, float range, float minimumDistance);
    // The child of `parent` whose world height is nearest 0 (one still at the origin, just made, is
    // skipped); the origin when there is none. Middle spawns go to the other side of it.
    static engine::Vec3 MiddleReference(const engine::SceneObject* parent);

private:
    // False (after one error line for the spawner's life) when the data set cannot be spawned from.
    bool HasSpawnableData();
    bool PickEntry();
    void StartChain();

    int _revealToken = 0;
    bool _reportedBadData = false;
    bool _templateBroken = false;
};
