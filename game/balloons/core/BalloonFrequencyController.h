#pragma once
// Every now and then makes its spawner busier for a few seconds: balloons come more often and
// travel faster, then everything eases back and the next burst is scheduled.
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class BalloonSpawnner;

class BalloonFrequencyController : public engine::Component {
public:
    TOBBI_COMPONENT(BalloonFrequencyController)

    engine::Ref<BalloonSpawnner> balloonSpawnner;
    float spawnMultiplier = 0.75f;
    float randomMinTime = 6;
    float randomMaxTime = 15;
    float moreBalloonForTime = 5;
    float speedMultiplier = 2;
    float randomTime = 0;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;

    void IncreaseBalloonFrequency();
    void ResetBalloonFrequency();

private:
    void ScheduleNextIncrease();
};
