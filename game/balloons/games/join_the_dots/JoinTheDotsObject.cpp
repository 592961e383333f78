/*
 * Takes one dot picture from its hidden start to its release as a floating balloon. OnCreate and
 * OnStart put away the connection piece, the thread and the animated finale, switch tapping off
 * and give the dots one sprite. The joining is then led by callers of the public methods, and
 * SetActualSprite ends it. Without an animated finale it starts two routines side by side: a scale
 * bounce, and a timed release that turns on tapping, sway and movement.
 */
#include "balloons/games/join_the_dots/JoinTheDotsObject.h"

#include "app/SoundManager.h"
#include "balloons/core/BalloonEffectDirection.h"
#include "balloons/core/BalloonMainMovement.h"
#include "balloons/games/join_the_dots/DotsBalloonTapHandler.h"
#include "balloons/games/join_the_dots/JoinTheDotsManager.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"

namespace {
constexpr int DOTS_CHILD = 0, LINES_CHILD = 1, FIRST_CONNECTION_CHILD = 2;
constexpr float POP_UP_SCALE = 1.2f;
constexpr float POP_UP_TIME = 0.5f;
// The bounce is two tweens of POP_UP_TIME, about 1 s in all, so it is over before this delay ends.
constexpr float RELEASE_DELAY = 2;
constexpr float SWAY_RAMP_TIME = 1.5f;
constexpr float SWAY_AMPLITUDE = 0.5f;
}  // namespace

void JoinTheDotsObject::Fields(engine::FieldVisitor& v) {
    v("targetSR", targetSR);
    v("animatedObject", animatedObject);
    v("sprite", sprite);
    v("patternObj", patternObj);
    v("myAudioClip", myAudioClip);
    v("myThread", myThread);
    v.Method("SetActualSprite", [this] { SetActualSprite(); });
}

void JoinTheDotsObject::RuntimeState(engine::StateWriter& w) const {
    // Where each dot is and how far the joining has come, for a test to touch them in order.
    int popped = 0, drawn = 0, total = 0;
    // Dots are found through patternObj but lines through their child index, so either count works
    // without the other. A dot with no renderer adds to the total but not to the popped count.
    if (engine::SceneObject* dots = patternObj.get()) {
        for (const auto& dot : dots->children()) {
            w.Point("dot" + std::to_string(total++), dot->transform().position());
            const auto* r = dot->GetComponent<engine::SpriteRenderer>();
            popped += r && !r->enabled();
        }
    }
    if (engine::SceneObject* lines = Child(LINES_CHILD))
        for (const auto& line : lines->children())
            if (const auto* r = line->GetComponent<engine::SpriteRenderer>(); r && r->color.a > 0.99f) ++drawn;
    w.Count("dots", total);
    w.Count("dotsPopped", popped);
    w.Count("linesDrawn", drawn);
    w.Flag("showsPicture", targetSR && targetSR->sprite != nullptr);
    w.Flag("released", _released);
}

engine::SceneObject* JoinTheDotsObject::Child(int index) const {
    engine::Transform* t = transform().GetChild(index);
    return t ? &t->gameObject() : nullptr;
}

void JoinTheDotsObject::OnCreate() {
    EnableFirstConnection(false);
    if (animatedObject) animatedObject->SetActive(false);
    SetThread(false);
}

void JoinTheDotsObject::OnStart() {
    // Tapping stays off until MoveBalloons turns it on, so a picture still being joined can't be
    // popped as a balloon.
    if (auto* handler = GetComponent<DotsBalloonTapHandler>()) handler->SetEnabled(false);
    JoinTheDotsManager* manager = JoinTheDotsManager::Instance.get();
    if (!manager || !patternObj) return;
    // One look for every dot of a picture, so its pops share one colour.
    const std::shared_ptr<engine::Sprite> look = manager->GetRandomDotBalloon();
    for (const auto& dot : patternObj->children())
        if (auto* r = dot->GetComponent<engine::SpriteRenderer>()) r->sprite = look;
}

void JoinTheDotsObject::Play_VoiceOver(float delay) {
    if (myAudioClip) StartRoutine(CoPlayVoiceOver(delay));
}

engine::Routine JoinTheDotsObject::CoPlayVoiceOver(float _delay) {
    co_await engine::Seconds(_delay);
    // Both are tested after the wait because the sound manager or the clip may have gone
    // meanwhile.
    if (SoundManager::Instance && myAudioClip) SoundManager::Instance->PlaySound(myAudioClip, false);
}

void JoinTheDotsObject::SetActualSprite() {
    EnableFirstConnection(false);
    if (!animatedObject) {
        if (targetSR) targetSR->sprite = sprite;
        StartRoutine(PopUpAnim());
        StartRoutine(MoveBalloons());
        return;
    }
    // An animated finale of the template takes over from here.
    if (targetSR) targetSR->sprite = nullptr;
    // On this path MoveBalloons isn't started, so _released stays false and this class leaves the
    // tap handler off.
    animatedObject->SetActive(true);
}

void JoinTheDotsObject::EnableFirstConnection(bool isEnable) {
    if (engine::SceneObject* piece = Child(FIRST_CONNECTION_CHILD)) piece->SetActive(isEnable);
}

void JoinTheDotsObject::SetThread(bool val) {
    if (myThread) myThread->SetActive(val);
}

engine::Routine JoinTheDotsObject::PopUpAnim() {
    co_await engine::NextFrame();
    // The scale found here is also the one the second tween returns to: from 1 it grows to 1.2 in
    // 0.5 s, then settles back to 1.
    const float o = transform().localScale().x;
    engine::DoScale(transform(), o * POP_UP_SCALE, POP_UP_TIME).SetEase(engine::Ease::OutBack);
    co_await engine::Seconds(POP_UP_TIME);
    engine::DoScale(transform(), o, POP_UP_TIME).SetEase(engine::Ease::OutBack);
}

engine::Routine JoinTheDotsObject::MoveBalloons() {
    co_await engine::Seconds(RELEASE_DELAY);
    if (auto* handler = GetComponent<DotsBalloonTapHandler>()) handler->SetEnabled(true);
    if (auto* sway = GetComponent<BalloonEffectDirection>()) {
        // The offset is cleared before the effect is allowed, and the amplitude then builds up to
        // 0.5 over 1.5 s, so the sway starts gently.
        sway->SetTimeOffset(0);
        sway->SetCanEffect(true);
        sway->IncreaseAmplitudeOverTime(SWAY_RAMP_TIME, SWAY_AMPLITUDE);
    }
    if (auto* movement = GetComponent<BalloonMainMovement>()) movement->canMove = true;
    _released = true;
}

TOBBI_REGISTER_COMPONENT(JoinTheDotsObject);
