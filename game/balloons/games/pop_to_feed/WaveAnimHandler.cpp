/*
 * Waits for the scene reveal, then starts the child waves one by one in child order. The
 * subscription lasts only while the component is enabled, and its token links the two halves.
 */
#include "balloons/games/pop_to_feed/WaveAnimHandler.h"

#include <vector>

#include "balloons/games/pop_to_feed/WaveScript.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "screens/GameScreenHandler.h"

void WaveAnimHandler::OnEnable() {
    _revealToken = GameScreenHandler::OnSceneReveal.Subscribe([this] { StartRoutine(CoPlayWaves()); });
}

void WaveAnimHandler::OnDisable() { GameScreenHandler::OnSceneReveal.Unsubscribe(_revealToken); }

engine::Routine WaveAnimHandler::CoPlayWaves() {
    // Refs, not raw pointers, because a wave may be destroyed during the waits.
    std::vector<engine::Ref<WaveScript>> waves;
    for (const auto& child : gameObject().children())
        if (auto* wave = child->GetComponent<WaveScript>()) waves.emplace_back(wave);
    for (size_t i = 0; i < waves.size(); ++i) {
        // The first wave starts without a wait, the third after 0.16 seconds.
        if (i > 0) co_await engine::Seconds(WAVE_STAGGER);
        if (WaveScript* wave = waves[i].get()) wave->PlayWaveAnim();
    }
}

TOBBI_REGISTER_COMPONENT(WaveAnimHandler);
