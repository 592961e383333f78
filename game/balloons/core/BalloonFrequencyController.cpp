/*
 * Runs an endless cycle of two timed calls, a burst and a reset, where each one schedules the
 * other. OnStart begins it with a random wait. The spawner is looked up anew at each step, and the
 * cycle keeps going without one.
 */
#include "balloons/core/BalloonFrequencyController.h"

#include "balloons/core/BalloonSpawnner.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

void BalloonFrequencyController::Fields(engine::FieldVisitor& v) {
    v("balloonSpawnner", balloonSpawnner);
    v("spawnMultiplier", spawnMultiplier);
    v("randomMinTime", randomMinTime);
    v("randomMaxTime", randomMaxTime);
    v("moreBalloonForTime", moreBalloonForTime);
    v("speedMultiplier", speedMultiplier);
    v.Method("IncreaseBalloonFrequency", [this] { IncreaseBalloonFrequency(); });
    v.Method("ResetBalloonFrequency", [this] { ResetBalloonFrequency(); });
}

void BalloonFrequencyController::OnStart() { ScheduleNextIncrease(); }

void BalloonFrequencyController::ScheduleNextIncrease() {
    // Drawn again for each round, so with the default limits the quiet time varies between 6 and
    // 15 seconds.
    randomTime = engine::Random::Shared().Range(randomMinTime, randomMaxTime);
    Invoke("IncreaseBalloonFrequency", randomTime, [this] { IncreaseBalloonFrequency(); });
}

void BalloonFrequencyController::IncreaseBalloonFrequency() {
    engine::log::Info("Increase Freq");
    if (BalloonSpawnner* s = balloonSpawnner.get()) {
        s->IncreaseDecresaeBalloonSpawnIntervalWithMultiplier(spawnMultiplier);
        s->IncreaseDecreaseBalloonSpeed(speedMultiplier);
    }
    // Counted from the start of the burst: after a wait of 10 seconds and with moreBalloonForTime
    // at 5, the reset comes at 15 and the next wait begins there.
    Invoke("ResetBalloonFrequency", moreBalloonForTime, [this] { ResetBalloonFrequency(); });
}

void BalloonFrequencyController::ResetBalloonFrequency() {
    if (BalloonSpawnner* s = balloonSpawnner.get()) {
        s->SetBalloonSpawnIntervalToDefault();
        s->SetBalloonMoveSpeedToDefault();
    }
    ScheduleNextIncrease();
}

TOBBI_REGISTER_COMPONENT(BalloonFrequencyController);
