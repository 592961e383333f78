/*
 * Releases balloons through a chain of routines in which each step picks an entry, builds and
 * dresses one balloon, waits the interval and starts the next step. A side routine may add a
 * single balloon near the middle without carrying the chain on. The pick is handed to the build
 * through currentBalloonData, so the two must run back to back. Speed changes work on the same
 * state: they alter balloons in flight, override the data speed of new ones and turn middle
 * positions into random ones for a while.
 */
#include "balloons/core/BalloonSpawnner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonEntryResolver.h"
#include "balloons/core/BalloonTapHandler.h"
#include "balloons/core/RandomFromListGetter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "engine/content/Template.h"
#include "engine/anim/Tween.h"
#include "screens/GameScreenHandler.h"
#include "screens/ScreenBoundsManager.h"
#include "screens/SelectionScreenHandler.h"

namespace {
constexpr float SCALE_IN_DURATION = 0.3f;
constexpr float LATE_BAN_REMOVE_DELAY = 3;
// Middle spawns go this far to the side of the balloon nearest the middle.
constexpr float MIDDLE_SIDE_SHIFT = 10;
// Balloons this far or farther from height 0 are never taken as the reference for a middle spawn.
constexpr float MIDDLE_SEARCH_BOUND = 100;
constexpr float ORIGIN_EPSILON = 0.00001f;
}  // namespace

void BalloonSpawnner::Fields(engine::FieldVisitor& v) {
    v("balloonDataSO", balloonDataSO);
    v("balloonParent", balloonParent);
    v("balloonSpawnInterval", balloonSpawnInterval);
    v("isFixedSpawnPoint", isFixedSpawnPoint);
    v("fixedSpawnPos", fixedSpawnPos);
    v("MINIMUM_DISTANCE_OFFSET", MINIMUM_DISTANCE_OFFSET);
    v("xRangeOffset", xRangeOffset);
    v("_initialYPos", _initialYPos);
    v("lastElementsRelaxationForBalloon", lastElementsRelaxationForBalloon);
    v("balloonDestroyTime", balloonDestroyTime);
    v("isContinousBalloonData", isContinousBalloonData);
    v("noMiddleSpawn", noMiddleSpawn);
    v("minimumGeneratedVal", minimumGeneratedVal);
    v("middleSpawnBalloonFactor", middleSpawnBalloonFactor);
    v("canSpawn", canSpawn);
    v("isAttachTuto", isAttachTuto);
    v("fingerTapScript", fingerTapScript);
    v("spawnOnStart", spawnOnStart);
    v("isDoSortOrderThing", isDoSortOrderThing);
    v("currentSortOrder", currentSortOrder);
    v("sortOrderIncreaseFactor", sortOrderIncreaseFactor);
    v.Method("RestartSpawn", [this] { RestartSpawn(); });
    v.Method("SetCanSpawn", [this](bool value) { SetCanSpawn(value); });
    v.Method("DestroyAllBalloons", [this] { DestroyAllBalloons(); });
    v.Method("HideTutoMethod", [this] { HideTutoMethod(); });
    v.Method("SetBalloonSpawnIntervalThroughCode",
             [this](float interval) { SetBalloonSpawnIntervalThroughCode(interval); });
    v.Method("SetBalloonSpawnIntervalToDefault", [this] { SetBalloonSpawnIntervalToDefault(); });
    v.Method("SetBalloonMoveSpeedToDefault", [this] { SetBalloonMoveSpeedToDefault(); });
    v.Method("LateBanRemove", [this] { LateBanRemove(); });
}

void BalloonSpawnner::OnCreate() {
    // A second spawner leaves the first one registered, so code that goes through Instance, such
    // as the tap handler, reaches only the first.
    if (!Instance) Instance = this;
}

void BalloonSpawnner::OnEnable() {
    _revealToken = GameScreenHandler::OnSceneReveal.Subscribe([this] {
        // Tested when the event fires. With spawnOnStart set, OnStart begins the chain instead, so
        // the two do not both start one.
        if (!spawnOnStart) StartChain();
    });
}

void BalloonSpawnner::OnDisable() { GameScreenHandler::OnSceneReveal.Unsubscribe(_revealToken); }

void BalloonSpawnner::OnStart() {
    // Taken before anything changes the interval through this component's start, because
    // SetBalloonSpawnIntervalToDefault returns to this value.
    defaultBalloonSpawnInterval = balloonSpawnInterval;
    maxBalloonDataIndex = balloonDataSO ? balloonDataSO->EntryCount() : 0;
    // Must be known before the first spawn, since random positions are drawn from it. A half width
    // of 9 with an offset of 1.5 gives x from -7.5 to 7.5.
    _initialXRange = ScreenBoundsManager::GetScreenHalfWidth() - xRangeOffset;
    if (spawnOnStart) StartChain();
}

void BalloonSpawnner::StartChain() { generateGameDataCoroutine = StartRoutine(GenerateGameData(false)); }

void BalloonSpawnner::RestartSpawn() {
    canSpawn = true;
    StartChain();
}

// --- the chain -------------------------------------------------------------------------------------

engine::Routine BalloonSpawnner::GenerateGameData(bool isMiddleSpawn) {
    // Read at the head of each step, so clearing canSpawn lets a waiting chain run out at its next
    // step. Setting it again after that does not revive the chain; RestartSpawn does.
    if (!canSpawn) co_return;
    co_await engine::Seconds(0);
    // Bad content ends the chain here, after one error line; the rest of the game goes on.
    if (!PickEntry()) co_return;
    // No wait may come between the pick and this call: a middle spawn running in between would
    // replace currentBalloonData.
    SetBalloonData(isMiddleSpawn);
    // A middle spawn is a single extra balloon. Going on from here would leave a second chain
    // running beside the first.
    if (isMiddleSpawn) co_return;
    co_await engine::Seconds(balloonSpawnInterval);
    if (!noMiddleSpawn && !isContinousBalloonData) {
        ++generatedCounter;
        // The counter is not reset, so this is a warm-up and not a rhythm: with a minimum of 3,
        // the first two steps only count, and the third and each later one run the check.
        if (generatedCounter >= minimumGeneratedVal) StartRoutine(CheckForMiddleSpawn());
    }
    // Each step reads the interval anew, so a changed interval applies from the next wait on, not
    // to the one in progress.
    generateGameDataCoroutine = StartRoutine(GenerateGameData(false));
}

engine::Routine BalloonSpawnner::CheckForMiddleSpawn() {
    co_await engine::Seconds(0);
    const int draw = engine::Random::Shared().Range(0, 3);
    const int present = balloonParent ? balloonParent->transform().childCount() : 0;
    // A draw of 0 adds a balloon however full the screen is. Other draws need fewer children than
    // the factor: with 4, three children pass and four do not. All children of the parent count,
    // balloons or not.
    if (draw == 0 || present < middleSpawnBalloonFactor) StartRoutine(GenerateGameData(true));
}

bool BalloonSpawnner::HasSpawnableData() {
    // The data's own problem comes first; the broken template is named only when the data has
    // none.
    std::string problem = BalloonDataSO::SpawnProblem(balloonDataSO.get());
    if (problem.empty() && _templateBroken)
        problem = "cannot build the balloon template of '" + balloonDataSO->name + "'";
    if (problem.empty()) return true;
    if (!_reportedBadData) engine::log::Error("BalloonSpawnner '" + gameObject().Path() + "' " + problem + "; no balloons");
    _reportedBadData = true;
    return false;
}

bool BalloonSpawnner::PickEntry() {
    if (!HasSpawnableData()) return false;
    const int count = balloonDataSO->EntryCount();
    int index = 0;
    if (isContinousBalloonData) {
        // The index may lie outside the current data set, so it is brought back to 0 before use.
        // With three entries the picks run 0, 1, 2, 0.
        if (currentBalloonDataIndex < 0 || currentBalloonDataIndex >= count) currentBalloonDataIndex = 0;
        index = currentBalloonDataIndex;
        if (++currentBalloonDataIndex >= count) currentBalloonDataIndex = 0;
    } else {
        // The history in usedBalloonIndexSet belongs to this spawner, so it carries over from one
        // step to the next and through a restart.
        index = RandomFromListGetter::GetRandomNonRepetitiveNumber(usedBalloonIndexSet, count, true,
                                                                   lastElementsRelaxationForBalloon);
    }
    currentBalloonData = balloonDataSO->balloonData[static_cast<size_t>(index)];
    return true;
}

void BalloonSpawnner::SetBalloonData(bool isMiddleSpawn) {
    // Checked again because this method is public and can be called without a pick before it.
    if (!canSpawn || !HasSpawnableData()) return;
    BalloonDataSO& set = *balloonDataSO;
    engine::Transform* parent = balloonParent ? &balloonParent->transform() : nullptr;
    engine::SceneObject* balloon = engine::Instantiate(*set.balloonPrefab, parent);
    if (!balloon) {
        // The template loader has said why; one try is enough.
        _templateBroken = true;
        // Called for its error line only. With the flag set, the next step's pick fails and the
        // chain ends there.
        HasSpawnableData();
        return;
    }

    // A fixed point wins over everything, middle spawns included. During the ban a middle spawn
    // still adds its balloon, but from a random point below the field.
    engine::Vec3 position;
    if (isFixedSpawnPoint)
        position = fixedSpawnPos;
    else if (isMiddleSpawn)
        position = freqChangeMiddleSpawnBan ? GetRandomPos() : GetMiddlePos();
    else
        position = GetRandomPos();
    balloon->transform().SetPosition(position);

    // Asked for each balloon; ShowTutoMethod itself lets the finger appear only once.
    if (isAttachTuto) ShowTutoMethod(balloon);

    // The template's scale has to be read before it is zeroed, as it is the target the balloon
    // grows to.
    const engine::Vec3 scale = balloon->transform().localScale();
    balloon->transform().SetLocalScale({0, 0, 0});
    engine::DoScale(balloon->transform(), scale, SCALE_IN_DURATION);

    if (BalloonDataSetter* setter = balloon->GetComponent<BalloonDataSetter>()) {
        BalloonEntryResolver::ApplyLook(set, currentBalloonData, *setter);
        if (isDoSortOrderThing) {
            // Starting at 2 with a factor of 2, successive balloons get 2, 4 and 6, which keeps
            // overlapping balloons from sharing an order.
            setter->SetSortingOrder(currentSortOrder);
            currentSortOrder += sortOrderIncreaseFactor;
        }
        BalloonMovementChoice travel = BalloonEntryResolver::Movement(set, currentBalloonData);
        // During a speed change a travelling balloon takes the changed speed, while one that
        // stands still is left alone. defaultMoveSpeed is not touched then, so it keeps the data
        // speed of the last balloon spawned before the change, the base for further multipliers.
        if (speedChangeInProgress) {
            if (travel.canMove) travel.speed = currentMoveSpeed;
        } else {
            defaultMoveSpeed = travel.speed;  // 0 when travel is off
        }
        BalloonEntryResolver::ApplyMovement(travel, *setter);
        BalloonEntryResolver::ApplyEffect(BalloonEntryResolver::Effect(set, currentBalloonData), *setter);
    } else {
        engine::log::Error("BalloonSpawnner: the balloon template of '" + set.name +
                           "' has no BalloonDataSetter; the balloon keeps its template look");
    }

    // Balloons that float away unpopped go after their lifetime, wherever they are.
    engine().Destroy(balloon, balloonDestroyTime * ScreenBoundsManager::HeightRatio());
}

// --- positions -------------------------------------------------------------------------------------

float BalloonSpawnner::SpreadFromPrevious(float x, float previousX, float range, float minimumDistance) {
    // A negative range becomes 0, because std::clamp needs its lower bound not to exceed the upper
    // one.
    const float r = std::max(range, 0.0f);
    const float distance = std::abs(x - previousX);
    // With a range of 7.5, a minimum of 2.5 and the previous x at 6, a draw of 5 moves to 3.5. A
    // draw of 7 moves to 8.5, leaves the range, flips to -8.5 and is clamped to -7.5.
    if (distance < minimumDistance) {
        const float gap = minimumDistance - distance;
        if (x < previousX) {
            x -= gap;
            if (x <= -r) x = -x;
        } else if (x > previousX) {
            x += gap;
            if (x >= r) x = -x;
        }
    }
    return std::clamp(x, -r, r);
}

engine::Vec3 BalloonSpawnner::GetRandomPos() {
    const float r = std::max(_initialXRange, 0.0f);
    float x = engine::Random::Shared().Range(-r, r);
    // The previous x starts at 0, so the first balloon is pushed off the centre too: a draw of 1
    // becomes 2.5.
    x = SpreadFromPrevious(x, _prevSpawnPos.x, r, MINIMUM_DISTANCE_OFFSET);
    // Only random spawns are remembered here; fixed and middle ones do not influence the next
    // spread.
    _prevSpawnPos = {x, ScreenBoundsManager::KeepBelowField(_initialYPos), 0};
    return _prevSpawnPos;
}

engine::Vec3 BalloonSpawnner::MiddleReference(const engine::SceneObject* parent) {
    engine::Vec3 reference{0, 0, 0};
    if (parent) {
        float nearest = MIDDLE_SEARCH_BOUND;
        for (const auto& child : parent->children()) {
            const engine::Vec3 p = child->transform().position();
            if (std::abs(p.x) < ORIGIN_EPSILON && std::abs(p.y) < ORIGIN_EPSILON && std::abs(p.z) < ORIGIN_EPSILON)
                continue;  // a balloon just made, not yet placed
            // Heights of 5, -2 and 3 choose the balloon at -2. On a tie the first child found
            // stays.
            if (std::abs(p.y) < nearest) {
                nearest = std::abs(p.y);
                reference = p;
            }
        }
    }
    return reference;
}

engine::Vec3 BalloonSpawnner::GetMiddlePos() {
    const engine::Vec3 reference = MiddleReference(balloonParent.get());
    const float r = std::max(_initialXRange, 0.0f);
    // With a range of 7.5, a reference at -6 gives 4, while one at 2 gives -8, which the clamp
    // brings to -7.5. A reference at 0 counts as left and sends the balloon right.
    const float x = reference.x > 0 ? reference.x - MIDDLE_SIDE_SHIFT : reference.x + MIDDLE_SIDE_SHIFT;
    return {std::clamp(x, -r, r), engine::Random::Shared().Range(-1.0f, 1.0f), reference.z};
}

// --- speed-ups -------------------------------------------------------------------------------------

void BalloonSpawnner::IncreaseDecreaseBalloonSpeed(float multiplier) {
    // Based on the data speed and not on the current one, so calls do not pile up: with a default
    // of 3, a multiplier of 2 gives 6 and a following 0.5 gives 1.5. It must be set before the
    // next call, which hands it to the balloons in flight.
    currentMoveSpeed = defaultMoveSpeed * multiplier;
    SpeedChangesForAllExistingBalloons();
    speedChangeInProgress = true;
    freqChangeMiddleSpawnBan = true;
}

void BalloonSpawnner::SetBalloonMoveSpeedToDefault() {
    // Balloons already in flight are not touched and keep the changed speed.
    speedChangeInProgress = false;
    Invoke("LateBanRemove", LATE_BAN_REMOVE_DELAY, [this] { LateBanRemove(); });
}

void BalloonSpawnner::SpeedChangesForAllExistingBalloons() {
    engine::SceneObject* parent = balloonParent.get();
    if (!parent) return;
    for (const auto& child : parent->children())
        if (auto* setter = child->GetComponent<BalloonDataSetter>()) setter->SetBalloonMoveSpeedOnly(currentMoveSpeed);
}

void BalloonSpawnner::DestroyAllBalloons() {
    engine::SceneObject* parent = balloonParent.get();
    if (!parent) return;
    // Collected first: each pop moves its attachment into the parent.
    std::vector<engine::Ref<BalloonTapHandler>> balloons;
    // Balloons already on their way out are left off the list.
    for (const auto& child : parent->children())
        if (auto* tap = child->GetComponent<BalloonTapHandler>(); tap && !child->IsDestroyRequested())
            balloons.emplace_back(tap);
    // Each reference is tested at its turn, as a handler may have gone since the list was made.
    for (auto& tap : balloons)
        if (tap) tap->PlayPopEffect();
}

// --- tutorial finger -------------------------------------------------------------------------------

void BalloonSpawnner::ShowTutoMethod(engine::SceneObject* target) {
    FingerTapScript* finger = fingerTapScript.get();
    // All three must hold: not shown before, arrival from the selection screen, and a finger to
    // show.
    if (isTutoShown || !SelectionScreenHandler::cameFromSelectionScreen || !finger) return;
    finger->gameObject().SetActive(true);
    finger->SetTargetTransform(target, true, -1);
    finger->ShowTutoMethod();
    isTutoPlaying = true;
    // Uses up the arrival, so later balloons do not call the finger again while it is still
    // playing.
    SelectionScreenHandler::cameFromSelectionScreen = false;
}

void BalloonSpawnner::HideTutoMethod() {
    FingerTapScript* finger = fingerTapScript.get();
    // Does nothing unless the finger is playing, so every tap may call it. Once hidden,
    // isTutoShown keeps the finger away for the rest of this spawner's life.
    if (isTutoShown || !isTutoPlaying || !finger) return;
    finger->gameObject().SetActive(false);
    isTutoShown = true;
    isTutoPlaying = false;
}

TOBBI_REGISTER_COMPONENT(BalloonSpawnner);
// Instance is static and outlives any single spawner, hence the registered reset that empties it.
TOBBI_STATIC_RESET(BalloonSpawnner, [] { BalloonSpawnner::Instance.reset(); });
