/*
 * Runs a memory game turn after turn as a chain of coroutines. GenerateGameData resets the stage,
 * deals a balloon to each box, shows them, closes the lids, then puts one box's sprite in the
 * thought bubble and unlocks the boxes. A box click comes back through HideTutoMethod and
 * CheckResult; a match starts GameOverMethod, which celebrates, resets the scales and starts
 * GenerateGameData again. A miss leaves the question standing for another try. The bubble's sprite
 * is the answer that clicks are compared with, and randomBoxIndex tells the tutorial finger where
 * to point.
 */
#include "balloons/games/memory_boxes/MemoryBoxPopManager.h"

#include <algorithm>
#include <string>

#include "balloons/core/RandomFromListGetter.h"
#include "balloons/games/memory_boxes/BoxScript.h"
#include "balloons/games/memory_boxes/MemoryBoxCharacterScript.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "engine/render/SpriteRenderer.h"
#include "screens/GameScreenHandler.h"

namespace {
constexpr engine::Vec3 CHARACTER_LOCAL_POS{0, 0.9f, 0};
constexpr float BOX_GROW_TIME = 0.35f;
constexpr float BOX_GROW_STAGGER = 0.075f;
constexpr float BOXES_CLOSED_WAIT = 0.5f;
// The friend's greeting starts with the slide, so the two go together.
constexpr float SLIDE_IN_VOICE_DELAY = 0;
constexpr float THOUGHT_GROW_TIME = 0.3f;
constexpr float TUTORIAL_DELAY = 0.5f;
constexpr float WIN_REACTION_DELAY = 1;
constexpr float BOX_SHRINK_TIME = 0.35f;
constexpr float BOX_SHRINK_STAGGER = 0.05f;
constexpr float THOUGHT_SHRINK_TIME = 0.35f;
// Longer than the 0.35 s shrink times, so the last box and the bubble have gone before the balloon
// flies.
constexpr float BEFORE_FLIGHT_WAIT = 0.6f;
constexpr float FLIGHT_TIME = 0.4f;
constexpr float CHEER_SCALE = 1.6f;
constexpr float CHEER_GROW_TIME = 0.75f;
// Runs from the start of the flight: after 0.4 s in the air about 2.65 s remain, of which the
// friend's growth takes 0.75 s.
constexpr float CHEER_TIME = 3.05f;
constexpr float FRIEND_SHRINK_TIME = 0.35f;
constexpr float AFTER_FRIEND_SHRINK = 0.6f;
constexpr float BEFORE_NEXT_TURN = 0.1f;

// Running tweens are killed first, since one left alive would overwrite the new scale on its next
// step.
void ScaleNow(engine::SceneObject* o, float s) {
    if (!o) return;
    engine::KillTweensOf(o);
    o->transform().SetLocalScale({s, s, s});
}
}  // namespace

void MemoryBoxPopManager::Fields(engine::FieldVisitor& v) {
    v("balloonSpriteArray", balloonSpriteArray);
    v("sepateBalloonSpriteArray", sepateBalloonSpriteArray);
    v("boxParent", boxParent);
    v("characterBalloonHoldingPos", characterBalloonHoldingPos);
    v("thoughtHolder", thoughtHolder);
    v("cloneballoonParent", cloneballoonParent);
    v("characterHolder", characterHolder);
    v("thoughtBalloonSR", thoughtBalloonSR);
    v("characterVisible_XPos", characterVisible_XPos);
    v("characterNotVisible_XPos", characterNotVisible_XPos);
    v("characterStart_YPos", characterStart_YPos);
    v("boxParentStartYpos", boxParentStartYpos);
    v("boxParentEndYpos", boxParentEndYpos);
    v("boxOpenAnimConstant", boxOpenAnimConstant);
    v("boxCloseAnimConstant", boxCloseAnimConstant);
    v("boxIdleAnimConstant", boxIdleAnimConstant);
    v("boxMoveUpAnimTime", boxMoveUpAnimTime);
    v("characterAppearTime", characterAppearTime);
    v("boxOpenShowTime", boxOpenShowTime);
    v("lastElementRelaxationForBalloons", lastElementRelaxationForBalloons);
    v("cloneBalloonScaleFactor", cloneBalloonScaleFactor);
    v("allCharacterArray", allCharacterArray);
    v("characterParent", characterParent);
    v("lastElementRelaxationForCharacter", lastElementRelaxationForCharacter);
    v("fingerTapScript", fingerTapScript);
    v("correctAudioArray", correctAudioArray);
    v("wrongAudioArray", wrongAudioArray);
    v("boxAppearAudioArray", boxAppearAudioArray);
    v("levelCompleteAudioArray", levelCompleteAudioArray);
    v("boxOpenAudioArray", boxOpenAudioArray);
    v("boxCloseAudioArray", boxCloseAudioArray);
    v("characterSlideInAudioArray", characterSlideInAudioArray);
}

void MemoryBoxPopManager::RuntimeState(engine::StateWriter& w) const {
    w.Count("randomBoxIndex", randomBoxIndex);
    w.Count("randomCharacterIndex", randomCharacterIndex);
}

void MemoryBoxPopManager::OnCreate() {
    // The first manager created keeps the slot, and OnDestroy clears it only if this one holds it,
    // so a duplicate going away does no harm to it.
    if (!Instance) Instance = this;
    BalloonGameManager::PlayGameMusic();
    // Recorded before a turn scales these to 0, because later turns must return to the authored
    // size, which needn't be 1. Only x is read, so the scale is taken to be uniform.
    if (characterHolder) characterHolderInitialScale = characterHolder->transform().localScale().x;
    if (thoughtHolder) thoughtBoxInitialScale = thoughtHolder->transform().localScale().x;
}

void MemoryBoxPopManager::OnDestroy() {
    if (Instance == this) Instance.reset();
}

void MemoryBoxPopManager::OnEnable() {
    _revealToken = GameScreenHandler::OnSceneReveal.Subscribe([this] { StartRoutine(GenerateGameData(0)); });
}

void MemoryBoxPopManager::OnDisable() { GameScreenHandler::OnSceneReveal.Unsubscribe(_revealToken); }

// Reads the children afresh on each call and keeps their order, which is what randomBoxIndex
// counts in. Children with no BoxScript are left out, and a missing parent gives an empty list.
std::vector<BoxScript*> MemoryBoxPopManager::Boxes() const {
    std::vector<BoxScript*> boxes;
    if (engine::SceneObject* parent = boxParent.get())
        for (const auto& child : parent->children())
            if (auto* box = child->GetComponent<BoxScript>()) boxes.push_back(box);
    return boxes;
}

// Only the first living child is considered: if it has no character script the result is null, and
// the callers then do nothing.
MemoryBoxCharacterScript* MemoryBoxPopManager::Character() const {
    engine::SceneObject* parent = characterParent.get();
    if (!parent) return nullptr;
    // The last turn's friend may still be there until the end of the frame.
    for (const auto& child : parent->children())
        if (!child->IsDestroyRequested()) return child->GetComponent<MemoryBoxCharacterScript>();
    return nullptr;
}

// GenerateGameData uses its holders without checks of its own and relies on this test; a non-empty
// box list also proves that boxParent is set. The shared flag keeps the same complaint from being
// logged on every turn.
bool MemoryBoxPopManager::HasContent() {
    std::string problem;
    const size_t boxes = Boxes().size();
    if (boxes == 0)
        problem = "has no boxes";
    else if (balloonSpriteArray.empty() || balloonSpriteArray.size() != sepateBalloonSpriteArray.size())
        problem = "needs as many held balloons as balloons, and at least one";
    else if (allCharacterArray.empty() || !characterParent || !characterHolder || !thoughtHolder || !thoughtBalloonSR)
        problem = "needs its friends, their holder and the thought bubble";
    if (problem.empty()) {
        if (balloonSpriteArray.size() < boxes && !_reportedBadContent) {
            engine::log::Error("MemoryBoxPopManager: fewer balloons than boxes; a balloon will show twice");
            _reportedBadContent = true;
        }
        return true;
    }
    if (!_reportedBadContent) engine::log::Error("MemoryBoxPopManager '" + gameObject().Path() + "' " + problem);
    _reportedBadContent = true;
    return false;
}

// --- one turn --------------------------------------------------------------------------------------

engine::Routine MemoryBoxPopManager::GenerateGameData(float delay) {
    co_await engine::Seconds(delay);
    // Ends the chain: no further turn starts until the next scene reveal.
    if (!HasContent()) co_return;
    const std::vector<BoxScript*> boxes = Boxes();

    // The stage as a turn starts.
    thoughtBalloonSR->sprite = nullptr;
    engine::KillTweensOf(boxParent.get());
    {
        const engine::Vec3 p = boxParent->transform().position();
        boxParent->transform().SetPosition({p.x, boxParentStartYpos, p.z});
    }
    engine::KillTweensOf(characterHolder.get());
    characterHolder->transform().SetPosition(
        {characterNotVisible_XPos, characterStart_YPos, characterHolder->transform().position().z});
    // The win sequence shrank the holder to 0, so its size must come back before the friend slides
    // in.
    ScaleNow(characterHolder.get(), characterHolderInitialScale);
    ScaleNow(thoughtHolder.get(), 0);
    for (BoxScript* box : boxes) {
        box->PlayBoxIdleAnimation();
        box->transform().SetLocalEulerAngles({0, 0, 0});
    }
    // Locked until the question is up, since a click before that would be compared with an empty
    // bubble and count as wrong.
    CanClickSetForAllBoxes(false);
    _clickedThisTurn = false;
    for (const auto& child : characterParent->children()) engine().Destroy(child.get());

    randomCharacterIndex = RandomFromListGetter::GetRandomNonRepetitiveNumber(
        usedCharacterIndexListSEt, static_cast<int>(allCharacterArray.size()), true, lastElementRelaxationForCharacter);
    if (const auto& friendTemplate = allCharacterArray[static_cast<size_t>(randomCharacterIndex)])
        if (engine::SceneObject* made = engine::Instantiate(*friendTemplate, &characterParent->transform()))
            made->transform().SetLocalPosition(CHARACTER_LOCAL_POS);

    // A window of at least one less than the boxes keeps every earlier pick of the turn barred, so
    // no balloon shows in two boxes at once.
    const int window = std::max(lastElementRelaxationForBalloons, static_cast<int>(boxes.size()) - 1);
    // With 4 boxes and a relaxation of 1 the window is max(1, 3) = 3, so the fourth pick still
    // avoids the first three.
    for (BoxScript* box : boxes) {
        choosenBalloonIndex = RandomFromListGetter::GetRandomNonRepetitiveNumber(
            usedBalloonIndexesHashSet, static_cast<int>(balloonSpriteArray.size()), true, window);
        // One index serves both arrays, so the balloon in the box and the one held later belong
        // together; HasContent made sure the sizes agree.
        box->SetInsideBallon(balloonSpriteArray[static_cast<size_t>(choosenBalloonIndex)]);
        box->SetSeparateBallon(sepateBalloonSpriteArray[static_cast<size_t>(choosenBalloonIndex)]);
    }

    for (BoxScript* box : boxes) ScaleNow(&box->gameObject(), 0);
    PlayBoxAppearAudio();
    // There is no wait after the last box: 4 boxes start at 0, 0.075, 0.15 and 0.225 s, and the
    // lids are told to open while the last is still growing.
    for (size_t i = 0; i < boxes.size(); ++i) {
        engine::DoScale(boxes[i]->transform(), 1.0f, BOX_GROW_TIME).SetEase(engine::Ease::OutBack);
        if (i + 1 < boxes.size()) co_await engine::Seconds(BOX_GROW_STAGGER);
    }

    for (BoxScript* box : Boxes()) box->PlayBoxOpenAnimation();
    co_await engine::Seconds(boxOpenShowTime);
    for (BoxScript* box : Boxes()) box->PlayBoxCloseAnimation();
    co_await engine::Seconds(BOXES_CLOSED_WAIT);

    // Both moves start together but only characterAppearTime is waited for, so a longer
    // boxMoveUpAnimTime would bring the question while the boxes still rise.
    engine::DoMoveY(boxParent->transform(), boxParentEndYpos, boxMoveUpAnimTime);
    engine::DoMoveX(characterHolder->transform(), characterVisible_XPos, characterAppearTime);
    StartRoutine(DelayPlayAudio(characterSlideInAudioArray, SLIDE_IN_VOICE_DELAY));
    co_await engine::Seconds(characterAppearTime);

    const std::vector<BoxScript*> asking = Boxes();
    if (asking.empty()) co_return;
    randomBoxIndex = engine::Random::Shared().Range(0, static_cast<int>(asking.size()));
    thoughtBalloonSR->sprite = asking[static_cast<size_t>(randomBoxIndex)]->GetInsideBalloon();
    engine::DoScale(thoughtHolder->transform(), thoughtBoxInitialScale, THOUGHT_GROW_TIME).SetEase(engine::Ease::OutBack);
    CanClickSetForAllBoxes(true);
    PlayCharacterAnim_Thinking();
    // The half second lets a quick player answer first, in which case TutoLogic shows no finger.
    Invoke("TutoLogic", TUTORIAL_DELAY, [this] { TutoLogic(); });
}

// Compares sprite pointers, not pictures, so the bubble must hold the very object that was dealt
// to the box. An empty box doesn't match. The win routine starts here but pauses for 1 s, so the
// caller gets its answer at once.
bool MemoryBoxPopManager::CheckResult(engine::SceneObject* balloon, const std::shared_ptr<engine::Sprite>& sprite) {
    if (!sprite || !thoughtBalloonSR || sprite != thoughtBalloonSR->sprite) return false;
    StartRoutine(GameOverMethod(balloon));
    return true;
}

void MemoryBoxPopManager::CanClickSetForAllBoxes(bool value) {
    for (BoxScript* box : Boxes()) box->SetCanClick(value);
}

engine::Routine MemoryBoxPopManager::GameOverMethod(engine::Ref<engine::SceneObject> balloon) {
    co_await engine::Seconds(WIN_REACTION_DELAY);
    PlayCorrectAudio();
    GameScreenHandler::VictoryAnim();
    engine::Ref<engine::SceneObject> copy;
    if (balloon) {
        engine::Transform* parent = cloneballoonParent ? &cloneballoonParent->transform() : nullptr;
        // The box is about to shrink with its balloon inside, so a copy outside the box makes the
        // flight and the original is hidden meanwhile.
        copy = engine::Clone(*balloon, balloon->transform().position(), {0, 0, 0}, parent);
        if (copy) {
            const float s = cloneBalloonScaleFactor;
            copy->transform().SetLocalScale({s, s, s});
            if (auto* renderer = copy->GetComponent<engine::SpriteRenderer>()) renderer->sortingLayerName = "Foreground";
        }
        balloon->SetActive(false);
    }

    for (BoxScript* box : Boxes()) {
        engine::DoScale(box->transform(), 0.0f, BOX_SHRINK_TIME).SetEase(engine::Ease::OutBounce);
        co_await engine::Seconds(BOX_SHRINK_STAGGER);
    }
    engine::SceneObject* thought = thoughtHolder.get();
    engine::Ref<engine::SceneObject> thoughtRef = thought;
    // The callback holds a Ref, not the raw pointer, because the bubble may be destroyed before
    // the tween ends. ResetData switches it on again for the next turn.
    engine::DoScale(thought->transform(), 0.0f, THOUGHT_SHRINK_TIME).OnComplete([thoughtRef] {
        if (thoughtRef) thoughtRef->SetActive(false);
    });
    co_await engine::Seconds(BEFORE_FLIGHT_WAIT);

    if (balloon) balloon->SetActive(true);  // its box has shrunk away
    // Runs when the copy lands, or at once if there is no copy or no holding position, so the turn
    // doesn't depend on the flight.
    const auto arrive = [this, copy] {
        if (MemoryBoxCharacterScript* character = Character()) character->SetBalloonSR(correctSeparatedBalloon);
        if (copy) engine().Destroy(copy.get());
        PlayCharacterAnim_Happy();
        Invoke("PlayLevelCompleteAudio", 0, [] { PlayLevelCompleteAudio(); });
        PlayLevelCompleteAudio_Character();
        // The cheer scales characterParent while the later shrink scales characterHolder;
        // ResetData restores the first and GenerateGameData the second.
        if (characterParent) engine::DoScale(characterParent->transform(), CHEER_SCALE, CHEER_GROW_TIME);
    };
    if (copy && characterBalloonHoldingPos)
        engine::DoMove(copy->transform(), characterBalloonHoldingPos->transform().position(), FLIGHT_TIME)
            .OnComplete(arrive);
    else
        arrive();
    co_await engine::Seconds(CHEER_TIME);

    engine::DoScale(characterHolder->transform(), 0.0f, FRIEND_SHRINK_TIME).SetEase(engine::Ease::OutBounce);
    co_await engine::Seconds(AFTER_FRIEND_SHRINK);
    ResetData();
    co_await engine::Seconds(BEFORE_NEXT_TURN);
    StartRoutine(GenerateGameData(0));
}

void MemoryBoxPopManager::ResetData() {
    if (thoughtHolder) thoughtHolder->SetActive(true);
    ScaleNow(characterParent.get(), 1);
}

// --- tutorial finger: the first turn of a game opened from the grid --------------------------------

void MemoryBoxPopManager::TutoLogic() {
    // Once a box has been clicked the finger would only point into the win or the wrong shake.
    if (_clickedThisTurn) return;
    const std::vector<BoxScript*> boxes = Boxes();
    if (randomBoxIndex < 0 || randomBoxIndex >= static_cast<int>(boxes.size())) return;
    ShowTutoMethod(&boxes[static_cast<size_t>(randomBoxIndex)]->gameObject());
}

void MemoryBoxPopManager::ShowTutoMethod(engine::SceneObject* target) {
    FingerTapScript* finger = fingerTapScript.get();
    // isTutoPlaying is tested first, so no cue is taken while the finger is already up. The calls
    // below rely on the cue being refused when there is no finger.
    if (isTutoPlaying || !BalloonGameManager::TakeTutorialCue(isTutoShown, finger != nullptr)) return;
    finger->gameObject().SetActive(true);
    finger->SetTargetTransform(target, true, -1);
    finger->ShowTutoMethod();
    isTutoPlaying = true;
}

void MemoryBoxPopManager::HideTutoMethod() {
    // Every box click comes here first.
    _clickedThisTurn = true;
    // A click made before the finger appears stops here and leaves isTutoShown as it was.
    if (!isTutoPlaying) return;
    if (FingerTapScript* finger = fingerTapScript.get()) finger->gameObject().SetActive(false);
    isTutoPlaying = false;
    isTutoShown = true;
}

// --- the friend's moods ----------------------------------------------------------------------------

void MemoryBoxPopManager::PlayCharacterAnim_Idle() {
    if (MemoryBoxCharacterScript* c = Character()) c->PlayCharacterAnim_Idle();
}
void MemoryBoxPopManager::PlayCharacterAnim_Thinking() {
    if (MemoryBoxCharacterScript* c = Character()) c->PlayCharacterAnim_Thinking();
}
void MemoryBoxPopManager::PlayCharacterAnim_Happy() {
    if (MemoryBoxCharacterScript* c = Character()) c->PlayCharacterAnim_Happy();
}
void MemoryBoxPopManager::PlayCharacterAnim_Sad() {
    if (MemoryBoxCharacterScript* c = Character()) c->PlayCharacterAnim_Sad();
}

TOBBI_REGISTER_COMPONENT(MemoryBoxPopManager);
// Instance is static and can outlive a scene's objects, so a reset of static state clears it too,
// not just OnDestroy.
TOBBI_STATIC_RESET(MemoryBoxPopManager, [] { MemoryBoxPopManager::Instance.reset(); });
