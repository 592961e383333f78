/*
 * Runs an endless run of rounds in which mud is rubbed off an animal. StartRound shrinks the old
 * animal away, picks a new one, lets DirtyTheAnimal lay out the splats and then opens the round.
 * The eraser's events drive the rest: OnMudErased answers a single splat, and OnAllClean closes
 * the round and starts StartRound again after a delay. Both do nothing while _roundOpen is false,
 * so the last splat has to be reported before the all-clean event for its star and word to come.
 */
#include "VantroBase/GameUtils/Games/wash/WashManager.h"

#include <algorithm>

#include "VantroBase/GameUtils/Scripts/Basic/Container.h"
#include "VantroBase/GameUtils/Scripts/Basic/SpriteRendererGroup.h"
#include "balloons/core/RandomFromListGetter.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "screens/GameScreenHandler.h"

using VantroBase::GameUtils::Scripts::Container;
using VantroBase::GameUtils::Scripts::SpriteRendererGroup;

namespace {
constexpr float kVoiceAfterSqueak = 0.25f;
// With two bubbles per puff this caps the stream at about 25 bubbles a second.
constexpr float kBubblesEvery = 0.08f;  // seconds between puffs of bubbles while scrubbing
constexpr int kBubblesPerPuff = 2;
}  // namespace

void WashManager::Fields(engine::FieldVisitor& v) {
    v("animalSprites", animalSprites);
    v("animalIntroAudioArray", animalIntroAudioArray);
    v("animalRenderer", animalRenderer);
    v("animalAnimator", animalAnimator);
    v("mudParent", mudParent);
    v("mudPositions", mudPositions);
    v("mudPerRound", mudPerRound);
    v("eraser", eraser);
    v("sponge", sponge);
    v("bubbles", bubbles);
    v("scrubAudioArray", scrubAudioArray);
    v("cleanWordAudioArray", cleanWordAudioArray);
    v("allCleanAudioArray", allCleanAudioArray);
    v("happyTrigger", happyTrigger);
    v("nextRoundDelay", nextRoundDelay);
    v("animalSwapTime", animalSwapTime);
    v("lastAnimalsRelaxation", lastAnimalsRelaxation);
    hint.Fields(v);
    v.Method("HideTuto", [this] { HideTuto(); });
}

void WashManager::RuntimeState(engine::StateWriter& w) const {
    w.Count("round", _round);
    w.Count("roundsCompleted", _roundsCompleted);
    w.Count("mudLeft", _mudLeft);
    w.Count("animalIndex", _animalIndex);
}

void WashManager::OnCreate() {
    if (!Instance) Instance = this;
    BalloonGameManager::PlayGameMusic();
}

void WashManager::OnDestroy() {
    // A second manager never took Instance, so its end must not clear the first one's entry.
    if (Instance == this) Instance.reset();
}

void WashManager::OnEnable() {
    _revealToken = GameScreenHandler::OnSceneReveal.Subscribe([this] { StartRoutine(StartRound(0)); });
}

void WashManager::OnDisable() { GameScreenHandler::OnSceneReveal.Unsubscribe(_revealToken); }

void WashManager::OnStart() {
    HideTuto();
    // The eraser and the sponge may still raise events when this manager is gone, so the listeners
    // test their Ref first.
    engine::Ref<WashManager> self(this);
    if (eraser) {
        eraser->OnItemErase.AddListener([self](engine::Transform* t) {
            if (self) self->OnMudErased(t);
        });
        eraser->OnAllItemsErased.AddListener([self] {
            if (self) self->OnAllClean();
        });
    }
    if (sponge) {
        sponge->onHoverEvent.AddListener([self] {
            if (self) self->OnScrub();
        });
        sponge->onPointerDownEvent.AddListener([self] {
            if (self) self->HideTuto();
        });
    }
    // Opened without the game screen (a template on its own): start at once.
    if (!GameScreenHandler::Instance) StartRoutine(StartRound(0));
}

bool WashManager::HasContent() {
    std::string problem;
    if (animalSprites.empty() || !animalRenderer)
        problem = "needs its animals and the renderer that shows them";
    else if (!mudParent || mudParent->transform().childCount() == 0)
        problem = "has no mud splats";
    else if (mudPositions.empty())
        problem = "has no places for the mud";
    else if (!eraser || !sponge)
        problem = "needs its sponge and its eraser";
    if (problem.empty()) return true;
    // The check runs again for each round, but the error is logged once per manager.
    if (!_reportedBadContent) engine::log::Error("WashManager '" + gameObject().Path() + "' " + problem);
    _reportedBadContent = true;
    return false;
}

void WashManager::DirtyTheAnimal() {
    engine::Transform& parent = mudParent->transform();
    const int slots = parent.childCount();
    std::vector<int> places(mudPositions.size());
    for (size_t i = 0; i < places.size(); ++i) places[i] = static_cast<int>(i);
    // Shuffling the indices rather than drawing at random keeps the places distinct: if the order
    // becomes 3, 0, 2, 1, slot 0 takes mudPositions[3] and slot 1 takes mudPositions[0], and no
    // place comes twice.
    std::shuffle(places.begin(), places.end(), engine::Random::Shared().Generator());
    // With mudPerRound 4, 3 splats and 6 places the count is 3; with mudPerRound 0 it is 1.
    // HasContent has ruled out zero splats and zero places, which would put the upper bound below
    // 1 and break std::clamp.
    const int count = std::clamp(mudPerRound, 1, std::min(slots, static_cast<int>(places.size())));
    engine::Random& r = engine::Random::Shared();
    for (int i = 0; i < slots; ++i) {
        engine::SceneObject& mud = parent.GetChild(i)->gameObject();
        // Bubbles left from the last round's splat go with it.
        for (const auto& child : mud.children())
            if (child->name != Container::InteractionColliderName) engine().Destroy(child.get());
        const bool used = i < count;
        mud.SetActive(used);
        if (!used) continue;
        mud.transform().SetLocalPosition(mudPositions[static_cast<size_t>(places[static_cast<size_t>(i)])]);
        mud.transform().SetLocalEulerAngles({0, 0, r.Range(0.0f, 360.0f)});
        const float s = r.Range(0.8f, 1.0f);
        mud.transform().SetLocalScale({s, s, 1});
        // The splat objects are used again from round to round, so alpha and collider are put back
        // whatever state the last round left them in.
        SpriteRendererGroup::Require(mud).SetAlpha(1);
        if (auto* c = mud.GetComponent<Container>()) c->SetColliderActive(true);
    }
    _mudLeft = count;
    if (eraser) {
        // The eraser must expect the same number of splats as were switched on, because its
        // all-erased event, not _mudLeft, ends the round. ResetErased goes with it so that the
        // last round's splats do not count.
        eraser->NumItemsToErase = count;
        eraser->ResetErased();
    }
}

engine::Routine WashManager::StartRound(float delay) {
    if (delay > 0) co_await engine::Seconds(delay);
    if (!HasContent()) co_return;
    _roundOpen = false;
    engine::Transform& face = animalRenderer->transform();
    // The first round has no old animal to send away. Later ones wait for the shrinking to end, so
    // the picture changes while its scale is zero; with the default times that is 4.5 + 0.35 =
    // 4.85 s after the last splat.
    if (_round > 0) {
        engine::KillTweensOf(&face.gameObject());
        co_await engine::DoScale(face, 0.0f, animalSwapTime).SetEase(engine::Ease::InBack);
    }
    ++_round;
    _animalIndex = RandomFromListGetter::GetRandomNonRepetitiveNumber(
        _usedAnimals, static_cast<int>(animalSprites.size()), true, lastAnimalsRelaxation);
    // A negative pick leaves the routine with the round still closed and the old picture in place.
    if (_animalIndex < 0) co_return;
    animalRenderer->sprite = animalSprites[static_cast<size_t>(_animalIndex)];
    DirtyTheAnimal();
    face.SetLocalScale({0, 0, 1});
    // Not awaited, so the greeting plays and the round opens while the animal is still growing.
    engine::DoScale(face, 1.0f, animalSwapTime).SetEase(engine::Ease::OutBack);
    if (static_cast<size_t>(_animalIndex) < animalIntroAudioArray.size() && animalIntroAudioArray[static_cast<size_t>(_animalIndex)])
        BalloonGameManager::PlayAudio({animalIntroAudioArray[static_cast<size_t>(_animalIndex)]});
    // Opened after DirtyTheAnimal has set the counts, since from here on erased splats are counted
    // down.
    _roundOpen = true;
    if (hint.TakeCue()) {
        co_await engine::Seconds(kHintDelay);
        // The child may have cleaned everything during the wait; then the hand would have no splat
        // to point to.
        if (_roundOpen && _mudLeft > 0) hint.Show(sponge->gameObject(), *mudParent);
    }
}

void WashManager::HideTuto() { hint.Hide(); }

void WashManager::OnScrub() {
    if (!bubbles || !sponge) return;
    const double now = engine().time().time;
    // Hover events may come faster than bubbles are wanted. After a puff at 10.00 s an event at
    // 10.05 s is dropped and one at 10.09 s puffs again. The starting value of -1 lets the first
    // one through.
    if (_lastBubbles >= 0 && now - _lastBubbles < kBubblesEvery) return;
    _lastBubbles = now;
    bubbles->Emit(kBubblesPerPuff);
}

void WashManager::OnMudErased(engine::Transform* mud) {
    if (!_roundOpen) return;
    _mudLeft = std::max(0, _mudLeft - 1);
    BalloonGameManager::PlayAudio(scrubAudioArray);
    // A missing transform costs the star only; the splat is still counted, heard and praised.
    if (mud) GameScreenHandler::SpawnStar(mud->position());
    StartRoutine(BalloonGameManager::DelayPlayAudio(cleanWordAudioArray, kVoiceAfterSqueak));
}

void WashManager::OnAllClean() {
    if (!_roundOpen) return;
    // Closed before anything else, so a repeated event cannot count the round twice and a hint
    // still waiting in StartRound is not shown. HideTuto below covers a hint already on screen.
    _roundOpen = false;
    ++_roundsCompleted;
    HideTuto();
    BalloonGameManager::PlayAudio(allCleanAudioArray);
    BalloonGameManager::PlayLevelCompleteAudio();
    GameScreenHandler::VictoryAnim();
    if (animalAnimator) animalAnimator->SetTrigger(happyTrigger);
    if (animalRenderer) GameScreenHandler::SpawnStar(animalRenderer->transform().position());
    StartRoutine(StartRound(nextRoundDelay));
}

TOBBI_REGISTER_COMPONENT(WashManager);
