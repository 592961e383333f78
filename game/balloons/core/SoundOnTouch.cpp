/*
 * Answers an accepted click with one randomly picked clip, then shuts further clicks out while
 * OnUpdate counts the clip's length down. PlayTheSound closes the gate and starts the countdown;
 * OnUpdate reopens it and tells GameScreenHandler that the audio has ended. PlayTheSound, also
 * exposed as a method, does not check canClick itself, so a direct call plays even while clicks
 * are shut out and restarts the countdown.
 */
#include "balloons/core/SoundOnTouch.h"

#include "app/SoundManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "screens/GameScreenHandler.h"

void SoundOnTouch::Fields(engine::FieldVisitor& v) {
    v("toPlaySound", toPlaySound);
    v("lastSoundIndex", lastSoundIndex);
    v("canClick", canClick);
    v.Method("PlayTheSound", [this] { PlayTheSound(); });
}

void SoundOnTouch::OnEnable() {
    _clickToken = OnClick.Subscribe([this](engine::SceneObject*, engine::Vec3) { OnClicked(); });
}

void SoundOnTouch::OnDisable() { OnClick.Unsubscribe(_clickToken); }

void SoundOnTouch::OnClicked() {
    if (!canClick) return;
    PlayTheSound();
    GameScreenHandler::TouchedMethod();
}

void SoundOnTouch::PlayTheSound() {
    engine::log::Info("Play The Sound");
    if (toPlaySound.empty()) {
        // Touches stay accepted; the content is at fault, so say so once.
        if (!_reportedNoClips)
            engine::log::Error("SoundOnTouch: '" + gameObject().Path() + "' has no clips to play");
        _reportedNoClips = true;
        return;
    }
    const int count = static_cast<int>(toPlaySound.size());
    int index = 0;
    if (count > 1) {
        // Draws again until the index differs from the last one. That can only end with two or
        // more clips, so a single clip skips the loop and repeats.
        do {
            index = engine::Random::Shared().Range(0, count);
        } while (index == lastSoundIndex);
    }
    lastSoundIndex = index;
    const std::shared_ptr<engine::AudioClip>& clip = toPlaySound[static_cast<size_t>(index)];
    if (SoundManager::Instance && clip) SoundManager::Instance->PlaySound(clip, false);
    // An empty clip entry counts as length 0, so the next OnUpdate reopens the gate.
    resetTime = clip ? clip->Length() : 0;
    canClick = false;
    doReset = true;
}

void SoundOnTouch::OnUpdate() {
    if (!doReset) return;
    resetTime -= engine::Time::deltaTime();
    if (resetTime > 0) return;
    GameScreenHandler::TouchAudioEndsMethod();
    canClick = true;
    doReset = false;
}

TOBBI_REGISTER_COMPONENT(SoundOnTouch);
