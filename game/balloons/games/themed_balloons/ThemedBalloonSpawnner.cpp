/*
 * Runs the themed game's spawning as a chain of routines begun by the scene reveal. Each link
 * picks a themed balloon, a plain one or a new theme, starts the generator for it, waits out the
 * spawn interval and starts the next link. The generators store an entry in currentBalloonData,
 * which SetBalloonData reads at once to build and dress the balloon. Middle spawns go through the
 * same decision without renewing the chain, so they use up the same gap and theme counters.
 * Touches are later judged against the sprite on the board.
 */
#include "balloons/games/themed_balloons/ThemedBalloonSpawnner.h"

#include <algorithm>
#include <string>

#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonEntryResolver.h"
#include "balloons/core/BalloonSpawnner.h"
#include "balloons/core/RandomFromListGetter.h"
#include "balloons/games/themed_balloons/ThemeBalloonManager.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "screens/GameScreenHandler.h"
#include "screens/ScreenBoundsManager.h"

namespace {
constexpr float APPEAR_EFFECT_LIFETIME = 4;
constexpr float LIGHT_OPEN_DELAY = 3;
}  // namespace

void ThemedBalloonSpawnner::Fields(engine::FieldVisitor& v) {
    v("balloonDataSO", balloonDataSO);
    v("balloonParent", balloonParent);
    v("balloonSpawnInterval", balloonSpawnInterval);
    v("MINIMUM_DISTANCE_OFFSET", MINIMUM_DISTANCE_OFFSET);
    v("xRangeOffset", xRangeOffset);
    v("_initialYPos", _initialYPos);
    v("lastElementsRelaxationForBalloon", lastElementsRelaxationForBalloon);
    v("lastElementsRelaxationForThemedBalloon", lastElementsRelaxationForThemedBalloon);
    v("balloonDestroyTime", balloonDestroyTime);
    v("themeBalloonGapMinimum", themeBalloonGapMinimum);
    v("themeBalloonGapMaximum", themeBalloonGapMaximum);
    v("themedSpriteRenderer", themedSpriteRenderer);
    v("themeChangeCountValue", themeChangeCountValue);
    v("middleSpawnBalloonFactor", middleSpawnBalloonFactor);
    v("themedAppearEffectPrefab", themedAppearEffectPrefab);
    v("fingerTapScript", fingerTapScript);
    v("isDoSortOrderThing", isDoSortOrderThing);
    v("currentSortOrder", currentSortOrder);
    v("sortOrderIncreaseFactor", sortOrderIncreaseFactor);
    v("themedBalloonScaleFactor", themedBalloonScaleFactor);
}

void ThemedBalloonSpawnner::RuntimeState(engine::StateWriter& w) const {
    w.Count("randomThemedBalloonIndex", randomThemedBalloonIndex);
    w.Count("currentGapCounter", currentGapCounter);
    w.Count("currentThemeChangeCountValue", currentThemeChangeCountValue);
}

void ThemedBalloonSpawnner::OnCreate() {
    if (!Instance) Instance = this;
}

// A spawner created while another was registered holds no registration, so its end must leave the
// other's in place.
void ThemedBalloonSpawnner::OnDestroy() {
    if (Instance == this) Instance.reset();
}

// The callback holds a bare this, so the subscription has to end in OnDisable, and the token is
// what identifies it there.
void ThemedBalloonSpawnner::OnEnable() {
    _revealToken = GameScreenHandler::OnSceneReveal.Subscribe(
        [this] { chooseBetweenRandomAndThemedCoroutine = StartRoutine(ChooseBetweenRandomAndThemed(false)); });
}

void ThemedBalloonSpawnner::OnDisable() { GameScreenHandler::OnSceneReveal.Unsubscribe(_revealToken); }

void ThemedBalloonSpawnner::OnStart() {
    // A half width of 9 with an offset of 1.5 lets balloons start between -7.5 and 7.5.
    _initialXRange = ScreenBoundsManager::GetScreenHalfWidth() - xRangeOffset;
    currentThemeChangeCountValue = 0;
}

// Asked at every decision. The flag keeps the error to one line even when the chain and a middle
// spawn both get here.
bool ThemedBalloonSpawnner::HasSpawnableData() {
    const std::string problem = BalloonDataSO::SpawnProblem(balloonDataSO.get());
    if (problem.empty()) return true;
    if (!_reportedBadData)
        engine::log::Error("ThemedBalloonSpawnner '" + gameObject().Path() + "' " + problem + "; no balloons");
    _reportedBadData = true;
    return false;
}

// --- the decision chain ----------------------------------------------------------------------------

engine::Routine ThemedBalloonSpawnner::ChooseBetweenRandomAndThemed(bool isMiddleSpawn) {
    // Bad content ends the chain after one error line; the screen stays usable.
    if (!HasSpawnableData()) co_return;
    // An index of -1 means no theme has been drawn yet. GenerateThemedData must be awaited, not
    // just started, because SetThemedSR reads what it stores after its own wait.
    if (randomThemedBalloonIndex == -1) {
        co_await GenerateThemedData();
        SetThemedSR();
        StartRoutine(GenerateRandomBalloon(isMiddleSpawn));
    } else if (currentGapCounter <= 0) {
        // The gap is the number of plain balloons still due before the next themed slot. Range
        // leaves out its upper bound, hence the + 1. A draw of 2 gives a themed balloon now, two
        // plain ones (2 to 1, 1 to 0), then a themed slot again.
        currentGapCounter = engine::Random::Shared().Range(themeBalloonGapMinimum, themeBalloonGapMaximum + 1);
        // With a limit of 20, twenty themed slots raise the count from 0 to 20, and the next one
        // finds 20 and changes the theme instead.
        if (currentThemeChangeCountValue >= themeChangeCountValue) {
            co_await GenerateThemedData();  // drops the gap just drawn
            SetThemedSR();
            StartRoutine(GenerateRandomBalloon(isMiddleSpawn));
            currentThemeChangeCountValue = 0;
        } else {
            StartRoutine(GenerateThemedBalloon(isMiddleSpawn));
            ++currentThemeChangeCountValue;
        }
    } else {
        StartRoutine(GenerateRandomBalloon(isMiddleSpawn));
        --currentGapCounter;
    }
    // A middle spawn must stop here: renewing the chain from it would leave two chains running
    // side by side.
    if (isMiddleSpawn) co_return;
    co_await engine::Seconds(balloonSpawnInterval);
    chooseBetweenRandomAndThemedCoroutine = StartRoutine(ChooseBetweenRandomAndThemed(false));
    // The count first exceeds 3 on the fourth link, so the first three bring no check for a middle
    // spawn.
    ++generatedCounter;
    if (generatedCounter > 3) StartRoutine(CheckForMiddleSpawn());
}

engine::Routine ThemedBalloonSpawnner::CheckForMiddleSpawn() {
    co_await engine::Seconds(0);
    const int present = balloonParent ? balloonParent->transform().childCount() : 0;
    // The draw gives 0, 1 or 2, so one check in three adds a balloon whatever the crowd. Otherwise
    // it takes too few children: with a factor of 7, six present add one and seven do not.
    if (engine::Random::Shared().Range(0, 3) == 0 || present < middleSpawnBalloonFactor)
        StartRoutine(ChooseBetweenRandomAndThemed(true));
}

engine::Routine ThemedBalloonSpawnner::GenerateThemedData() {
    co_await engine::Seconds(0);
    // Themes keep a history of their own, apart from the one for plain balloons. The index is used
    // unchecked below, so this relies on HasSpawnableData having passed first.
    const int index = RandomFromListGetter::GetRandomNonRepetitiveNumber(
        usedThemeBalloonIndexSet, balloonDataSO->EntryCount(), true, lastElementsRelaxationForThemedBalloon);
    currentThemedBalloonData = balloonDataSO->balloonData[static_cast<size_t>(index)];
    randomThemedBalloonIndex = index;
    // Zero makes the decision after the theme change a themed slot, so just one plain balloon
    // comes before the first match.
    currentGapCounter = 0;
}

void ThemedBalloonSpawnner::SetThemedSR() {
    engine::SpriteRenderer* board = themedSpriteRenderer.get();
    if (board) {
        if (auto picture = BalloonEntryResolver::SeparateBalloonSprite(*balloonDataSO, currentThemedBalloonData))
            board->sprite = picture;
        if (themedAppearEffectPrefab)
            if (engine::SceneObject* effect =
                    engine::Instantiate(*themedAppearEffectPrefab, board->transform().position(), {0, 0, 0}))
                engine().Destroy(effect, APPEAR_EFFECT_LIFETIME);
    }
    if (ThemeBalloonManager* manager = ThemeBalloonManager::Instance.get()) {
        manager->PlayNewBalloonAppearAudio(0);
        manager->Play_LightFocus(0);
        // Both light moves are ordered now and the second carries its own delay, so nothing here
        // has to wait for the light to open again.
        manager->Play_LightNotFocus(LIGHT_OPEN_DELAY);
    }
}

engine::Routine ThemedBalloonSpawnner::GenerateRandomBalloon(bool isMiddleSpawn) {
    co_await engine::Seconds(0);
    // With a single entry the redraw below is skipped, since its loop could never find another
    // index; the plain balloon then shows the theme's own entry.
    const int count = balloonDataSO->EntryCount();
    // Entering the theme in the history makes the picker treat it as already used. The search
    // keeps it from being entered twice.
    if (std::find(usedBalloonIndexSet.begin(), usedBalloonIndexSet.end(), randomThemedBalloonIndex) ==
        usedBalloonIndexSet.end())
        usedBalloonIndexSet.push_back(randomThemedBalloonIndex);
    int index = RandomFromListGetter::GetRandomNonRepetitiveNumber(usedBalloonIndexSet, count, true,
                                                                   lastElementsRelaxationForBalloon);
    // A trimmed cycle can drop the theme from the history; a balloon that is not the theme must
    // never carry it, so draw again; the new draw takes the theme's place in the history.
    if (count > 1 && index == randomThemedBalloonIndex) {
        while (index == randomThemedBalloonIndex) index = engine::Random::Shared().Range(0, count);
        usedBalloonIndexSet.back() = index;
    }
    // Keep this store and the call after it free of any wait: overlapping generators share
    // currentBalloonData and could swap the entry in between.
    currentBalloonData = balloonDataSO->balloonData[static_cast<size_t>(index)];
    SetBalloonData(isMiddleSpawn, false);
}

engine::Routine ThemedBalloonSpawnner::GenerateThemedBalloon(bool isMiddleSpawn) {
    co_await engine::Seconds(0);
    currentBalloonData = currentThemedBalloonData;
    SetBalloonData(isMiddleSpawn, true);
}

void ThemedBalloonSpawnner::SetBalloonData(bool isMiddleSpawn, bool isThemedBalloon) {
    BalloonDataSO& set = *balloonDataSO;
    engine::Transform* parent = balloonParent ? &balloonParent->transform() : nullptr;
    engine::SceneObject* balloon = engine::Instantiate(*set.balloonPrefab, parent);
    if (!balloon) return;  // the template loader has said why
    balloon->transform().SetPosition(GetRandomPos(isMiddleSpawn));
    if (isThemedBalloon) ShowTutoMethod(balloon);

    const float grow = isThemedBalloon ? themedBalloonScaleFactor : 1.0f;
    // The target size is read before the scale is zeroed. A template scale of 1 with a factor of
    // 1.25 grows from 0 to 1.25.
    const engine::Vec3 scale = balloon->transform().localScale() * grow;
    balloon->transform().SetLocalScale({0, 0, 0});
    engine::DoScale(balloon->transform(), scale, SCALE_IN_DURATION);

    BalloonDataSetter* setter = balloon->GetComponent<BalloonDataSetter>();
    // A balloon without a setter stays undressed but still gets its timed removal at the end.
    if (!setter) {
        engine::log::Error("ThemedBalloonSpawnner: the balloon template of '" + set.name + "' has no BalloonDataSetter");
    } else {
        setter->SetBalloonPopEffectColor(BalloonEntryResolver::PopEffectColor(set, currentBalloonData));
        // For an entry without a sprite the setter is not called, so the template's own picture
        // stays; the pop sound works the same way.
        if (auto sprite = BalloonEntryResolver::BalloonSprite(set, currentBalloonData)) setter->SetBalloonSprite(sprite);
        // Passed on even when null, because this is the sprite a touch compares with the board.
        setter->SetSeparateBalloonSprite(BalloonEntryResolver::SeparateBalloonSprite(set, currentBalloonData));
        if (auto color = BalloonEntryResolver::BalloonColor(set, currentBalloonData))
            setter->SetBalloonColor(color->color, color->show);
        else
            setter->SetBalloonColor(engine::Color{1, 1, 1, 1}, false);
        setter->SetBalloonPopEffectScale(BalloonEntryResolver::PopEffectScale(set, currentBalloonData));
        if (auto clip = BalloonEntryResolver::PopAudio(set, currentBalloonData)) setter->SetBalloonPopAudio(*clip);
        if (const BalloonAttachmentChoice attachment = BalloonEntryResolver::Attachment(set, currentBalloonData);
            attachment.apply)
            setter->SetBalloonAttachmentSprite(attachment.sprite);
        if (isDoSortOrderThing) {
            // Starting at 2 with a step of 2, successive balloons get orders 2, 4, 6 and so on.
            setter->SetSortingOrder(currentSortOrder);
            currentSortOrder += sortOrderIncreaseFactor;
        }
        BalloonEntryResolver::ApplyMovement(BalloonEntryResolver::Movement(set, currentBalloonData), *setter);
        BalloonEntryResolver::ApplyEffect(BalloonEntryResolver::Effect(set, currentBalloonData), *setter);
    }
    // The lifetime scales with the height ratio: 12 seconds at a ratio of 1.5 become 18.
    engine().Destroy(balloon, balloonDestroyTime * ScreenBoundsManager::HeightRatio());
}

engine::Vec3 ThemedBalloonSpawnner::GetRandomPos(bool isMiddleSpawn) {
    // A margin wider than half the screen makes the range negative; the floor of 0 keeps the
    // bounds given to std::clamp in order.
    const float r = std::max(_initialXRange, 0.0f);
    if (isMiddleSpawn) {
        const engine::Vec3 reference = BalloonSpawnner::MiddleReference(balloonParent.get());
        // Moves to the other side of the reference balloon. With r at 8, a reference at 3 gives
        // -7, and one at -1 gives 9, clamped to 8.
        const float x = reference.x > 0 ? reference.x - MIDDLE_SIDE_SHIFT : reference.x + MIDDLE_SIDE_SHIFT;
        return {std::clamp(x, -r, r), 0, reference.z};
    }
    const float x = BalloonSpawnner::SpreadFromPrevious(engine::Random::Shared().Range(-r, r), _prevSpawnPos.x, r,
                                                        MINIMUM_DISTANCE_OFFSET);
    // Only regular spawns are remembered, so a middle spawn does not affect the spacing of the
    // next regular one.
    _prevSpawnPos = {x, ScreenBoundsManager::KeepBelowField(_initialYPos), 0};
    return _prevSpawnPos;
}

bool ThemedBalloonSpawnner::isSeparateBalloonMatch(const std::shared_ptr<engine::Sprite>& sprite) const {
    const engine::SpriteRenderer* board = themedSpriteRenderer.get();
    // Compares pointers, not pixels: both sides must hold the same Sprite object.
    return sprite && board && board->sprite == sprite;
}

// --- tutorial finger: once per game, on the first matching balloon ----------------------------------

void ThemedBalloonSpawnner::ShowTutoMethod(engine::SceneObject* target) {
    FingerTapScript* finger = fingerTapScript.get();
    // While the finger is showing, later matching balloons do not take it over.
    if (isTutoShown || isTutoPlaying || !finger) return;
    finger->gameObject().SetActive(true);
    finger->SetTargetTransform(target, true, -1);
    finger->ShowTutoMethod();
    isTutoPlaying = true;
}

void ThemedBalloonSpawnner::HideTutoMethod() {
    FingerTapScript* finger = fingerTapScript.get();
    // Runs on every right pop, but only the one that ends a running hint changes anything;
    // isTutoShown then bars further hints.
    if (!isTutoPlaying || isTutoShown) return;
    if (finger) finger->gameObject().SetActive(false);
    isTutoShown = true;
    isTutoPlaying = false;
}

TOBBI_REGISTER_COMPONENT(ThemedBalloonSpawnner);
TOBBI_STATIC_RESET(ThemedBalloonSpawnner, [] { ThemedBalloonSpawnner::Instance.reset(); });
