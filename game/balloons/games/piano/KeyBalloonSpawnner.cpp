/*
 * Answers a key press by asking the shared piano manager for one balloon. The key supplies the
 * release point, a random picture and the pop effect's colour and size; the manager creates and
 * places the balloon. Without a manager a press does nothing here.
 */
#include "balloons/games/piano/KeyBalloonSpawnner.h"

#include "balloons/games/piano/PianoBalloonPopManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

void KeyBalloonSpawnner::Fields(engine::FieldVisitor& v) {
    v("isOwnBalloonColor", isOwnBalloonColor);
    v("balloonColor", balloonColor);
    v("spawnTransform", spawnTransform);
    v("popEffectColor", popEffectColor);
    v("balloonSpriteArray", balloonSpriteArray);
    v("popEffectScale", popEffectScale);
}

void KeyBalloonSpawnner::OnPressed() {
    PianoBalloonPopManager* manager = PianoBalloonPopManager::Instance.get();
    if (!manager) return;
    // Must come before GenerateBalloon: the first balloon brings the finger back to ride on it,
    // and hiding afterwards would take that hint away.
    if (!manager->GetIsKeyTutoHideDone()) {
        manager->HideTutoMethod();
        manager->SetIsKeyTutoHideDone(true);
    }
    // Checked after the tutorial step, so a key without pictures still takes the finger off the
    // keys.
    if (balloonSpriteArray.empty()) {
        // The note still plays; only the balloon is missing.
        if (!_reported) engine::log::Error("KeyBalloonSpawnner: key '" + gameObject().Path() + "' has no balloon pictures");
        _reported = true;
        return;
    }
    const engine::Vec3 at = spawnTransform ? spawnTransform->transform().position() : transform().position();
    const auto& sprite = balloonSpriteArray[static_cast<size_t>(
        engine::Random::Shared().Range(0, static_cast<int>(balloonSpriteArray.size())))];
    manager->GenerateBalloon({at.x, at.y, 0}, popEffectColor, sprite, popEffectScale);
}

TOBBI_REGISTER_COMPONENT(KeyBalloonSpawnner);
