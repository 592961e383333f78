/*
 * Turns presses on the play area into balloons and draws the splashes they leave. OnUpdate filters
 * a press and passes its world point to GenerateBalloon, whose routine picks an entry, builds and
 * dresses the balloon, and starts its countdown. Splashes are requested from outside through the
 * WaterSplashHost methods, and each one is removed on a timer. The tap hint runs from the start
 * until the first press that makes a balloon.
 */
#include "balloons/games/rolling_balloons/RollingBalloonManager.h"

#include <string>

#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonEntryResolver.h"
#include "balloons/core/BalloonTapHandler.h"
#include "balloons/core/RandomFromListGetter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvents.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

void RollingBalloonManager::Fields(engine::FieldVisitor& v) {
    v("balloonDataSO", balloonDataSO);
    v("balloonParent", balloonParent);
    v("lastElementsRelaxationForBalloon", lastElementsRelaxationForBalloon);
    v("waterSplashPrefab", waterSplashPrefab);
    v("waterSplashPrefab_New", waterSplashPrefab_New);
    v("splashFadeDelay", splashFadeDelay);
    v("splashFadeTime", splashFadeTime);
    v("balloonSelfDestroyTimeMin", balloonSelfDestroyTimeMin);
    v("balloonSelfDestroyTimeMax", balloonSelfDestroyTimeMax);
    v("hitLayerMask", hitLayerMask);
    v("allCharacterArray", allCharacterArray);
    v("characterHolder", characterHolder);
    v("lastElementRelaxationForCharacter", lastElementRelaxationForCharacter);
    v("tutoHelperTransformsArray", tutoHelperTransformsArray);
    v("fingerTapScript", fingerTapScript);
    v("waterSplashAudioArray", waterSplashAudioArray);
    v("balloonSpawnAudioArray", balloonSpawnAudioArray);
    v("characterReactionSoundArray", characterReactionSoundArray);
    v.Method("ShowTutoMethod", [this] { ShowTutoMethod(); });
    v.Method("HideTutoMethod", [this] { HideTutoMethod(); });
}

void RollingBalloonManager::RuntimeState(engine::StateWriter& w) const {
    w.Count("balloonsMade", _balloonsMade);
    w.Count("splashes", _splashes);
    w.Flag("isTutoPlaying", isTutoPlaying);
}

void RollingBalloonManager::OnCreate() {
    if (!Instance) Instance = this;
    BalloonGameManager::PlayGameMusic();
}

void RollingBalloonManager::OnStart() {
    WaterSplashes::SpawnCharacter(allCharacterArray, usedCharacterIndexListSEt, lastElementRelaxationForCharacter,
                                  characterHolder.get(), randomCharacterIndex);
    ShowTutoMethod();
}

// --- taps ------------------------------------------------------------------------------------------

bool RollingBalloonManager::TakePress(engine::Vec2& screen) const {
    const engine::InputSystem& input = engine::Input();
    // `screen` is written only when the result is true, so a caller must not read it after false.
    if (!input.GetMouseButtonDown(0)) return false;
    screen = input.MousePosition();
    return true;
}

bool RollingBalloonManager::OverInterface(engine::Vec2 screen) const {
    std::vector<engine::RaycastResult> hits;
    engine().Module<engine::EventSystem>().RaycastAll(screen, hits);
    for (const auto& hit : hits)
        if (hit.casterPriority > 0 && hit.gameObject) return true;  // UI casters rank above the world
    return false;
}

void RollingBalloonManager::OnUpdate() {
    engine::Vec2 screen;
    // The order matters: TakePress fills `screen`, and the || skips OverInterface when there was
    // no press, so an unset point is never tested.
    if (!TakePress(screen) || OverInterface(screen)) return;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    // A zero direction makes this a test of the single point under the finger, against the layers
    // in hitLayerMask. A press that misses them makes no balloon and leaves the hint up.
    if (!engine::Physics2D::Raycast(world.xy(), {0, 0}, engine::kInfiniteDistance, hitLayerMask)) return;
    HideTutoMethod();
    // Depth is set to 0, as the converted point carries the camera's depth.
    GenerateBalloon({world.x, world.y, 0});
}

// --- balloons --------------------------------------------------------------------------------------

void RollingBalloonManager::GenerateBalloon(engine::Vec3 position) {
    // Played before an entry is picked, so the sound is heard even when the data gives no balloon.
    PlayBalloonSpawnAudio();
    StartRoutine(GenerateGameData(position));
}

// `position` is taken by value because the routine outlives the call that started it.
engine::Routine RollingBalloonManager::GenerateGameData(engine::Vec3 position) {
    co_await engine::Seconds(0);
    // The history and the window of recent entries to pass over are kept by this manager, so they
    // carry across taps. Null means there is nothing to build.
    const BalloonData* entry = WaterSplashes::PickEntry(balloonDataSO, usedBalloonIndexSet,
                                                        lastElementsRelaxationForBalloon, *this, _reportedBadData);
    if (!entry) co_return;
    // Copied and used with no wait in between, so two quick taps cannot mix their data even though
    // they share this field.
    currentBalloonData = *entry;
    SetBalloonData(position);
}

// Call only after an entry has been picked: it reads balloonDataSO directly and dresses the
// balloon from currentBalloonData.
void RollingBalloonManager::SetBalloonData(engine::Vec3 position) {
    BalloonDataSO& set = *balloonDataSO;
    engine::SceneObject* parent = balloonParent.get();
    engine::SceneObject* balloon = engine::Instantiate(*set.balloonPrefab, parent ? &parent->transform() : nullptr);
    if (!balloon) return;
    balloon->transform().SetPosition({position.x, position.y, 0});
    ++_balloonsMade;
    WaterSplashes::Dress(set, currentBalloonData, *balloon);
    // Each balloon gets its own countdown, so several can be in play and go at different times.
    StartRoutine(SelfPop(balloon));
}

engine::Routine RollingBalloonManager::SelfPop(engine::Ref<engine::SceneObject> balloon) {
    // Drawn anew for each balloon, between 15 and 25 seconds by default.
    co_await engine::Seconds(engine::Random::Shared().Range(balloonSelfDestroyTimeMin, balloonSelfDestroyTimeMax));
    // A balloon burst earlier, by the character or the ground, is gone by now and its Ref reads as
    // empty.
    if (!balloon) co_return;
    if (auto* tap = balloon->GetComponent<BalloonTapHandler>())
        tap->PlayPopEffect();  // no sound: it just goes
    else
        engine().Destroy(balloon.get());
}

// --- splashes --------------------------------------------------------------------------------------

void RollingBalloonManager::SpawnSplash(engine::Vec3 position, engine::SceneObject* parent, engine::Color color,
                                        bool changeSorting, float scale, bool headParent) {
    // Comes before the template check, so the splash is heard even if no picture is set.
    PlaySplashAudio();
    if (!waterSplashPrefab) return;
    // The result may be null; SplashFadeEffect ignores that.
    SplashFadeEffect(WaterSplashes::SpawnSprite(*waterSplashPrefab, position,
                                                WaterSplashes::SplashParent(parent, headParent), color, changeSorting,
                                                scale));
}

void RollingBalloonManager::SpawnSplash_New(engine::Vec3 position, engine::SceneObject* parent, engine::Color color,
                                            bool changeSorting, float scale, bool headParent) {
    if (!waterSplashPrefab_New) return;
    engine::SceneObject* drops = WaterSplashes::SpawnDrops(*waterSplashPrefab_New, position,
                                                           WaterSplashes::SplashParent(parent, headParent), color,
                                                           changeSorting, scale);
    // Unlike the picture, the drops do not fade here: they are removed whole after a fixed
    // lifetime.
    if (drops) SplashDestroyEffect(drops, WaterSplashes::DROPS_LIFETIME);
}

void RollingBalloonManager::SpawnBothSplashes(engine::Vec3 position, engine::SceneObject* parent, engine::Color color,
                                              bool changeSorting, float scale, bool headParent) {
    // One burst counts once though it makes two effects. The sound also plays once, since only
    // SpawnSplash starts it.
    ++_splashes;
    SpawnSplash(position, parent, color, changeSorting, scale, headParent);
    SpawnSplash_New(position, parent, color, changeSorting, scale, headParent);
}

void RollingBalloonManager::SplashFadeEffect(engine::SpriteRenderer* splash) {
    // With the defaults the picture stays for 1 second, then fades over 0.5, so it is gone after
    // about 1.5 seconds.
    if (splash) StartRoutine(WaterSplashes::FadeAndRemove(splash, splashFadeDelay, splashFadeTime));
}

void RollingBalloonManager::SplashDestroyEffect(engine::SceneObject* splash, float delay) {
    if (splash) engine().Destroy(splash, delay);
}

// --- hint ------------------------------------------------------------------------------------------

void RollingBalloonManager::ShowTutoMethod() {
    FingerTapScript* finger = fingerTapScript.get();
    std::vector<engine::SceneObject*> places;
    // Empty entries are dropped first, so the random pick below chooses only among places that
    // exist.
    for (const auto& p : tutoHelperTransformsArray)
        if (p) places.push_back(p.get());
    // The cue is asked last, so it is not taken while a hint is playing or when there is no place
    // to point at. The code below uses `finger` unchecked and depends on the cue being refused
    // without one.
    if (isTutoPlaying || places.empty() || !BalloonGameManager::TakeTutorialCue(isTutoShown, finger != nullptr)) return;
    finger->gameObject().SetActive(true);
    finger->SetTargetTransform(places[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(places.size())))],
                               false, -1);
    finger->ShowTutoMethod();
    isTutoPlaying = true;
}

void RollingBalloonManager::HideTutoMethod() {
    // Called on each accepted press, so it does nothing when no hint is up. The hint is marked as
    // shown only after it has really played.
    if (!isTutoPlaying) return;
    if (FingerTapScript* finger = fingerTapScript.get()) finger->gameObject().SetActive(false);
    isTutoPlaying = false;
    isTutoShown = true;
}

void RollingBalloonManager::DelayPlayAudio(const Clips& clips, float delay) {
    StartRoutine(BalloonGameManager::DelayPlayAudio(clips, delay));
}

TOBBI_REGISTER_COMPONENT(RollingBalloonManager);
// Instance is static and outlives any scene, so it is emptied here along with the other static
// state.
TOBBI_STATIC_RESET(RollingBalloonManager, [] { RollingBalloonManager::Instance.reset(); });
