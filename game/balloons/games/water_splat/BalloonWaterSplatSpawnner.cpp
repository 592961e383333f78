/*
 * Lays out a row of rope points across the top of the screen, hangs a balloon on each and refills
 * a point some time after its balloon has dropped. A point's children carry its state: child 0 is
 * the rope, child 1 the balloon if there is one, so counting children tells whether it is free.
 * CreateLevel must run before anything hangs, as it fills _points and sets the screenFactor that
 * the balloons' height uses. The class also spawns the splashes that falling balloons ask for and
 * shows the finger hint until the first touch.
 */
#include "balloons/games/water_splat/BalloonWaterSplatSpawnner.h"

#include <algorithm>
#include <string>

#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonEntryResolver.h"
#include "balloons/core/RandomFromListGetter.h"
#include "balloons/core/Rope.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "screens/ScreenBoundsManager.h"

namespace {
constexpr float SWING_DELAY_MIN = 0.1f;
constexpr float SWING_DELAY_MAX = 0.5f;
constexpr float SCREEN_FACTOR = 1.85f;  // how much lower the ropes hang per unit of aspect ratio
}  // namespace

void BalloonWaterSplatSpawnner::Fields(engine::FieldVisitor& v) {
    v("balloonDataSO", balloonDataSO);
    v("balloonSpawnTransformsParent", balloonSpawnTransformsParent);
    v("lastElementsRelaxationForBalloon", lastElementsRelaxationForBalloon);
    v("balloonSpawnTransform", balloonSpawnTransform);
    v("numberOfBalloonsSpawnner", numberOfBalloonsSpawnner);
    v("xRangeOffset", xRangeOffset);
    v("yRangeOffset", yRangeOffset);
    v("waterSplashPrefabOld", waterSplashPrefabOld);
    v("waterSplashPrefab", waterSplashPrefab);
    v("splashFadeDelay", splashFadeDelay);
    v("splashFadeTime", splashFadeTime);
    v("allCharacterArray", allCharacterArray);
    v("characterHolder", characterHolder);
    v("lastElementRelaxationForCharacter", lastElementRelaxationForCharacter);
    v("fingerTapScript", fingerTapScript);
    v("balloonFallSoundArray", balloonFallSoundArray);
    v("waterSplatSoundArray", waterSplatSoundArray);
    v("characterReactionSoundArray", characterReactionSoundArray);
    v.Method("ShowTutoMethod", [this] { ShowTutoMethod(); });
    v.Method("HideTutoMethod", [this] { HideTutoMethod(); });
    v.Method("GenerateBalloons", [this] { GenerateBalloons(); });
}

void BalloonWaterSplatSpawnner::RuntimeState(engine::StateWriter& w) const {
    long long hanging = 0;
    for (const auto& p : _points)
        if (p && HasBalloon(*p)) ++hanging;
    w.Count("ropePoints", static_cast<long long>(_points.size()));
    w.Count("balloonsHanging", hanging);
    w.Count("splashes", _splashes);
    w.Number("screenFactor", screenFactor);
    w.Flag("isTutoPlaying", isTutoPlaying);
}

void BalloonWaterSplatSpawnner::OnCreate() {
    if (!instance) instance = this;
    BalloonGameManager::PlayGameMusic();
}

void BalloonWaterSplatSpawnner::OnStart() {
    CreateLevel();
    GenerateBalloons();
    // Delayed because GenerateBalloons only starts routines that wait before hanging anything, so
    // there is nothing to point at yet.
    Invoke("ShowTutoMethod", TUTO_DELAY, [this] { ShowTutoMethod(); });
}

// --- the row of ropes ------------------------------------------------------------------------------

void BalloonWaterSplatSpawnner::CreateLevel() {
    _initialXRange = ScreenBoundsManager::GetScreenHalfWidth() - xRangeOffset + 1;
    _initialYRange = ScreenBoundsManager::GetScreenHalfHeight() + 1;
    // The wider the screen, the lower the balloons hang, and the closer to the middle.
    screenFactor = SCREEN_FACTOR / (ScreenBoundsManager::GetScreenHeight() / ScreenBoundsManager::GetScreenWidth());
    // On a screen 16 wide and 10 high the factor is 1.85 / 0.625 = 2.96, so each end of the row
    // moves in by 2.96.
    _initialXRange -= screenFactor;

    _points.clear();
    const int n = numberOfBalloonsSpawnner;
    // Without a template the row stays empty, but the character below is still spawned.
    if (!balloonSpawnTransform || n <= 0) {
        engine::log::Error("BalloonWaterSplatSpawnner '" + gameObject().Path() + "' has no rope point template; no ropes");
    } else {
        engine::SceneObject* parent = balloonSpawnTransformsParent.get();
        for (int d = 0; d < n; ++d) {
            // A row of one hangs in the middle.
            const float t = n > 1 ? std::clamp(static_cast<float>(d) / static_cast<float>(n - 1), 0.0f, 1.0f) : 0.5f;
            engine::SceneObject* point = engine::Instantiate(*balloonSpawnTransform, parent ? &parent->transform() : nullptr);
            if (!point) break;  // the template loader has said why
            // With a range of 5 and five ropes, t runs 0, 0.25, 0.5, 0.75, 1 and x becomes -5,
            // -2.5, 0, 2.5, 5. The height lies one unit above the top edge.
            point->transform().SetPosition({-_initialXRange + 2 * _initialXRange * t, _initialYRange, 0});
            point->transform().SetEulerAngles({0, 0, 0});
            point->name = "BalloonSpawnTransform_" + std::to_string(d);
            if (engine::Transform* rope = point->transform().GetChild(0)) {
                // The rope stays hidden until SetBalloonData hangs a balloon on it.
                rope->gameObject().SetActive(false);
                const engine::Vec3 p = rope->localPosition();
                rope->SetLocalPosition({p.x, p.y - screenFactor, p.z});
            }
            _points.emplace_back(point);
        }
    }
    WaterSplashes::SpawnCharacter(allCharacterArray, usedCharacterIndexListSEt, lastElementRelaxationForCharacter,
                                  characterHolder.get(), randomCharacterIndex);
}

bool BalloonWaterSplatSpawnner::HasBalloon(const engine::SceneObject& point) {
    return point.transform().childCount() > 1;
}

void BalloonWaterSplatSpawnner::GenerateBalloons() {
    // A count of exactly 1 means only the rope is there, so calling this again fills free points
    // and leaves occupied ones alone.
    for (const auto& point : _points)
        if (point && point->transform().childCount() == 1) StartRoutine(GenerateGameData(point));
}

void BalloonWaterSplatSpawnner::GenerateBalloonForParticularTransform(engine::SceneObject* point) {
    if (point && point->transform().childCount() == 1) StartRoutine(GenerateGameData(point));
}

// Takes a Ref because the point can be destroyed during the wait; it is tested again afterwards.
engine::Routine BalloonWaterSplatSpawnner::GenerateGameData(engine::Ref<engine::SceneObject> point) {
    co_await engine::Seconds(0);
    // Two hangs asked for in one frame must not put two balloons on one rope.
    if (!point || point->transform().childCount() != 1) co_return;
    // The history is shared by all ropes, so the relaxation applies to the row as a whole and not
    // to each rope. A null entry leaves the rope empty.
    const BalloonData* entry = WaterSplashes::PickEntry(balloonDataSO, usedBalloonIndexSet,
                                                        lastElementsRelaxationForBalloon, *this, _reportedBadData);
    if (!entry) co_return;
    currentBalloonData = *entry;
    SetBalloonData(*point);
}

void BalloonWaterSplatSpawnner::SetBalloonData(engine::SceneObject& point) {
    BalloonDataSO& set = *balloonDataSO;
    // Created under the point, which is what marks the point as occupied from here on.
    engine::SceneObject* balloon = engine::Instantiate(*set.balloonPrefab, &point.transform());
    if (!balloon) return;
    engine::Transform* ropeChild = point.transform().GetChild(0);
    if (ropeChild) ropeChild->gameObject().SetActive(true);

    const engine::Vec3 p = balloon->transform().localPosition();
    // Lowered by the same screenFactor as the rope, plus yRangeOffset, so the two keep their
    // distance on any screen shape.
    balloon->transform().SetLocalPosition({p.x, p.y - (yRangeOffset + screenFactor), 0});

    // The rope runs from its hook down to the balloon's knot.
    if (Rope* rope = ropeChild ? ropeChild->gameObject().GetComponent<Rope>() : nullptr) {
        // Looked up after the balloon has been moved, since the line is laid to the knot's world
        // position. A template without a Knot child gets the rope tied to its own origin.
        engine::Transform* knot = balloon->transform().Find("Knot");
        rope->endAnchorPoint = knot ? &knot->gameObject() : balloon;
        rope->LayLineTo(rope->endAnchorPoint->transform().position());
    }

    // The random delay keeps ropes filled at the same moment from swinging in step.
    StartRoutine(SetAnimation(point.GetComponent<engine::Animator>(), ropeSwing,
                              engine::Random::Shared().Range(SWING_DELAY_MIN, SWING_DELAY_MAX)));

    WaterSplashes::Dress(set, currentBalloonData, *balloon);
}

// The state is a view that is read only after the delay, so callers must pass text that outlives
// the wait, as the constants ropeIdle and ropeSwing do. The animator may go meanwhile and is
// checked then.
engine::Routine BalloonWaterSplatSpawnner::SetAnimation(engine::Ref<engine::Animator> animator, std::string_view state,
                                                        float delay) {
    co_await engine::Seconds(delay);
    if (animator) animator->Play(state);
}

void BalloonWaterSplatSpawnner::OnBalloonDetached(engine::SceneObject* point, float delay) {
    if (point) StartRoutine(HangAgainAfter(point, delay));
}

// The point is held by Ref across the delay. If it has gone, the call below receives null and does
// nothing; if it has been filled meanwhile, the child count stops a second balloon.
engine::Routine BalloonWaterSplatSpawnner::HangAgainAfter(engine::Ref<engine::SceneObject> point, float delay) {
    co_await engine::Seconds(delay);
    GenerateBalloonForParticularTransform(point.get());
}

// --- splashes --------------------------------------------------------------------------------------

void BalloonWaterSplatSpawnner::SpawnSplash(engine::Vec3 position, engine::SceneObject* parent, engine::Color color,
                                            bool changeSorting, float scale, bool headParent) {
    // Played before the template check, so a splash is heard even when there are no drops to show.
    PlayWaterSplatSound();
    if (!waterSplashPrefab) return;
    engine::SceneObject* drops = WaterSplashes::SpawnDrops(*waterSplashPrefab, position,
                                                           WaterSplashes::SplashParent(parent, headParent), color,
                                                           changeSorting, scale);
    if (drops) SplashDestroyEffect(drops, WaterSplashes::DROPS_LIFETIME);
}

void BalloonWaterSplatSpawnner::SpawnSplash_Old(engine::Vec3 position, engine::SceneObject* parent, engine::Color color,
                                                bool changeSorting, float scale, bool headParent) {
    if (!waterSplashPrefabOld) return;
    // SpawnSprite's result goes on unchecked because SplashFadeEffect ignores null.
    SplashFadeEffect(WaterSplashes::SpawnSprite(*waterSplashPrefabOld, position,
                                                WaterSplashes::SplashParent(parent, headParent), color, changeSorting,
                                                scale));
}

void BalloonWaterSplatSpawnner::SpawnBothSplashes(engine::Vec3 position, engine::SceneObject* parent,
                                                  engine::Color color, bool changeSorting, float scale,
                                                  bool headParent) {
    // Counts one splash for the pair. Only SpawnSplash plays the sound, so it is heard once.
    ++_splashes;
    SpawnSplash(position, parent, color, changeSorting, scale, headParent);
    SpawnSplash_Old(position, parent, color, changeSorting, scale, headParent);
}

void BalloonWaterSplatSpawnner::SplashFadeEffect(engine::SpriteRenderer* splash) {
    if (splash) StartRoutine(WaterSplashes::FadeAndRemove(splash, splashFadeDelay, splashFadeTime));
}

void BalloonWaterSplatSpawnner::SplashDestroyEffect(engine::SceneObject* splash, float delay) {
    if (splash) engine().Destroy(splash, delay);
}

// --- hint ------------------------------------------------------------------------------------------

void BalloonWaterSplatSpawnner::ShowTutoMethod() {
    FingerTapScript* finger = fingerTapScript.get();
    if (isTutoShown || isTutoPlaying || _childHasTapped || !finger) return;
    // Only ropes that hold a balloon: one may be falling right now.
    std::vector<engine::SceneObject*> hung;
    // HasBalloon guarantees at least two children, which makes GetChild(1) the balloon.
    for (const auto& p : _points)
        if (p && HasBalloon(*p)) hung.push_back(&p->transform().GetChild(1)->gameObject());
    // The empty test comes first, so the tutorial cue is not asked for when there is no balloon to
    // point at.
    if (hung.empty() || !BalloonGameManager::TakeTutorialCue(isTutoShown, true)) return;
    // Range leaves out its upper bound: three hanging balloons give an index of 0, 1 or 2.
    engine::SceneObject* target = hung[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(hung.size())))];
    finger->gameObject().SetActive(true);
    finger->SetTargetTransform(target, true, -1);
    finger->ShowTutoMethod();
    isTutoPlaying = true;
}

void BalloonWaterSplatSpawnner::HideTutoMethod() {
    // Set before the early return, so a touch that comes before the delayed hint cancels it for
    // good.
    _childHasTapped = true;
    FingerTapScript* finger = fingerTapScript.get();
    if (!isTutoPlaying) return;
    if (finger) finger->gameObject().SetActive(false);
    isTutoPlaying = false;
    isTutoShown = true;
}

void BalloonWaterSplatSpawnner::DelayPlayAudio(const Clips& clips, float delay) {
    StartRoutine(BalloonGameManager::DelayPlayAudio(clips, delay));
}

TOBBI_REGISTER_COMPONENT(BalloonWaterSplatSpawnner);
// The static instance is not tied to any one scene, so it needs a reset of its own.
TOBBI_STATIC_RESET(BalloonWaterSplatSpawnner, [] { BalloonWaterSplatSpawnner::instance.reset(); });
