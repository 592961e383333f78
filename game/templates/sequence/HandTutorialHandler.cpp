/*
 * Steps through a list of hints by moving this object about and playing animations on the hand
 * nested beneath it. Each new hint stops the drag loop left by the one before, then either places
 * the hand at a point or starts a loop of its own. That loop has no exit, so it lasts until
 * another hint or a hide stops it through dragRoutine. The counter says which hint comes next and
 * is set back to zero only on creation.
 */
#include "templates/sequence/HandTutorialHandler.h"

#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"

namespace VantroBase::Core::Hand_Tutorial::Scripts {

void HandTutorialHandler::Fields(engine::FieldVisitor& v) {
    v("handAnimations", handAnimations);
    v("touchPanel", touchPanel);
    v.Method("PlayNextTutorial", [this] { PlayNextTutorial(); });
    v.Method("HideTutorial", [this] { HideTutorial(); });
}

void HandTutorialHandler::RuntimeState(engine::StateWriter& w) const {
    w.Count("counter", counter);
    const engine::SceneObject* hand = Hand();
    w.Flag("shown", hand && hand->activeSelf());
}

engine::SceneObject* HandTutorialHandler::Hand() const {
    if (engine::Animator* a = handAnimator.get()) return &a->gameObject();
    return nullptr;
}

void HandTutorialHandler::OnCreate() {
    // The hand's picture and animation sit on the first child of its first child.
    engine::Transform* first = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
    // A missing level in the nesting leaves handAnimator as it was; the methods that use the hand
    // test for null.
    engine::Transform* inner = first && first->childCount() > 0 ? first->GetChild(0) : nullptr;
    if (inner) handAnimator = inner->gameObject().GetComponent<engine::Animator>();
    counter = 0;
    ShowHand(false);
}

// Hiding also switches the touch panel off, while showing leaves the panel as it is.
void HandTutorialHandler::ShowHand(bool shown) {
    if (engine::SceneObject* hand = Hand()) hand->SetActive(shown);
    if (!shown)
        if (engine::SceneObject* panel = touchPanel.get()) panel->SetActive(false);
}

void HandTutorialHandler::SetTrigger(const char* trigger) {
    if (engine::Animator* a = handAnimator.get(); a && a->HasState(trigger)) a->Play(trigger);
}

void HandTutorialHandler::PlayNextTutorial() {
    engine::KillTweensOf(&gameObject());
    // With two hints the counter runs 0, 1, 2: the third request finds 2 >= 2, hides the hand and
    // leaves the counter alone, so later requests hide it again.
    if (counter >= static_cast<int>(handAnimations.size())) {
        HideTutorial();
        return;
    }
    PlayTutorial(handAnimations[static_cast<size_t>(counter)]);
    counter += 1;
}

void HandTutorialHandler::PlayTutorial(const HandAnimation& h) {
    ShowHand(true);
    // Needed before a tap as well, since a running loop would keep pulling the hand back to its
    // own start point.
    if (dragRoutine.IsRunning()) StopRoutine(dragRoutine);
    const engine::SceneObject* from = h.fromPositionTransform.get();
    const engine::Vec3 a = from ? from->transform().position() : transform().position();
    if (h.handTutorialType == HandTutorialType::Tap) {
        TapAt(a);
        return;
    }
    const engine::SceneObject* to = h.toPositionTransform.get();
    // Without an end object the drag stays at its start point.
    dragRoutine = StartRoutine(Drag(a, to ? to->transform().position() : a, h.duration));
}

void HandTutorialHandler::TapAt(engine::Vec3 position) {
    transform().SetPosition(position);
    SetTrigger(TapTrigger);
}

engine::Routine HandTutorialHandler::Drag(engine::Vec3 fromPosition, engine::Vec3 toPosition, float duration) {
    // With a duration of 1, a round takes 0.3 + 1 + 1 = 2.3 seconds: press, travel, rest.
    for (;;) {
        transform().SetPosition(fromPosition);
        SetTrigger(DownTrigger);
        co_await engine::Seconds(0.3f);
        engine::DoMove(transform(), toPosition, duration).SetEase(engine::Ease::InOutQuad);
        co_await engine::Seconds(duration);
        co_await engine::Seconds(1);
    }
}

void HandTutorialHandler::HideTutorial() {
    // The routine goes first because it starts the moves; a move already under way is a separate
    // tween and has to be killed on its own.
    if (dragRoutine.IsRunning()) StopRoutine(dragRoutine);
    engine::KillTweensOf(&gameObject());
    ShowHand(false);
}

}  // namespace VantroBase::Core::Hand_Tutorial::Scripts

using VantroBase::Core::Hand_Tutorial::Scripts::HandTutorialHandler;
TOBBI_REGISTER_COMPONENT(HandTutorialHandler);
