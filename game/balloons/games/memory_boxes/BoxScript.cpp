/*
 * Turns a click on a box into an answer. While enabled, the box listens to OnClick; an accepted
 * click opens it, locks every box and asks the manager whether the balloon inside is the wanted
 * one. A right answer hands over separateBalloon and leaves the boxes locked for the manager's win
 * sequence, while a wrong one runs WrongMethod, which shakes and closes this box and unlocks them
 * all.
 */
#include "balloons/games/memory_boxes/BoxScript.h"

#include "balloons/games/memory_boxes/MemoryBoxPopManager.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"

namespace {
constexpr float WRONG_REACTION_DELAY = 1;
constexpr float SHAKE_TIME = 0.5f;
constexpr int SHAKE_VIBRATO = 10;
constexpr float SHAKE_ELASTICITY = 5;
// Counted from the start of the shake, not its end. As it equals SHAKE_TIME, the boxes come free
// about when the lid starts to close.
constexpr float FREE_AFTER_SHAKE = 0.5f;
}  // namespace

void BoxScript::Fields(engine::FieldVisitor& v) {
    v("myAnimator", myAnimator);
    v("insideBalloon", insideBalloon);
    v("separateBalloon", separateBalloon);
    v("canClick", canClick);
    v("wrongShakeZval", wrongShakeZval);
}

void BoxScript::RuntimeState(engine::StateWriter& w) const { w.Flag("canClick", canClick); }

void BoxScript::OnEnable() {
    _clickToken = OnClick.Subscribe([this](engine::SceneObject* selected, engine::Vec3) { OnBoxClick(selected); });
}

void BoxScript::OnDisable() { OnClick.Unsubscribe(_clickToken); }

void BoxScript::Play(const std::string& state) {
    if (myAnimator) myAnimator->Play(state);
}

void BoxScript::PlayBoxOpenAnimation() {
    if (MemoryBoxPopManager* m = MemoryBoxPopManager::Instance.get()) Play(m->GetBoxOpenAnimConstant());
}
void BoxScript::PlayBoxCloseAnimation() {
    if (MemoryBoxPopManager* m = MemoryBoxPopManager::Instance.get()) Play(m->GetBoxCloseAnimConstant());
}
void BoxScript::PlayBoxIdleAnimation() {
    if (MemoryBoxPopManager* m = MemoryBoxPopManager::Instance.get()) Play(m->GetBoxIdleAnimConstant());
}

void BoxScript::SetInsideBallon(const std::shared_ptr<engine::Sprite>& sprite) {
    if (insideBalloon) insideBalloon->sprite = sprite;
}

std::shared_ptr<engine::Sprite> BoxScript::GetInsideBalloon() const {
    return insideBalloon ? insideBalloon->sprite : nullptr;
}

void BoxScript::OnBoxClick(engine::SceneObject*) {
    MemoryBoxPopManager* manager = MemoryBoxPopManager::Instance.get();
    if (!canClick || !manager) return;
    manager->HideTutoMethod();
    PlayBoxOpenAnimation();
    manager->PlayBoxOpenAudio();
    // Locked before the answer is known, so a second click during either reaction is dropped by
    // the canClick test above.
    manager->CanClickSetForAllBoxes(false);
    engine::SceneObject* balloon = insideBalloon ? &insideBalloon->gameObject() : nullptr;
    // On a match CheckResult only starts the win routine, which first waits 1 s, so the sprite
    // handed over next is in place before the friend needs it.
    if (manager->CheckResult(balloon, GetInsideBalloon()))
        manager->SetCorrectSeparatedBalloon(separateBalloon);
    else
        StartRoutine(WrongMethod());
}

engine::Routine BoxScript::WrongMethod() {
    co_await engine::Seconds(WRONG_REACTION_DELAY);
    MemoryBoxPopManager* manager = MemoryBoxPopManager::Instance.get();
    if (manager) {
        manager->PlayWrongAudio();
        manager->PlayCharacterAnim_Sad();
    }
    engine::KillTweensOf(&gameObject());
    const engine::Vec3 euler = transform().localEulerAngles();
    // A killed tween can leave the box tilted, and the punch swings around the angle it starts
    // from, so z goes back to 0 first.
    transform().SetLocalEulerAngles({euler.x, euler.y, 0});
    engine::DoPunchRotation(transform(), {0, 0, wrongShakeZval}, SHAKE_TIME, SHAKE_VIBRATO, SHAKE_ELASTICITY)
        .SetEase(engine::Ease::InOutSine)
        .OnComplete([this] {
            PlayBoxCloseAnimation();
            if (MemoryBoxPopManager* m = MemoryBoxPopManager::Instance.get()) m->PlayBoxCloseAudio();
        });
    co_await engine::Seconds(FREE_AFTER_SHAKE);
    if ((manager = MemoryBoxPopManager::Instance.get())) manager->CanClickSetForAllBoxes(true);
}

TOBBI_REGISTER_COMPONENT(BoxScript, PointerClickHandler);
