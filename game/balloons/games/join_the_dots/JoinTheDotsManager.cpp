/*
 * Runs one join-the-dots picture from loading to finished balloon. The scene reveal or a balloon's
 * request calls SetGame, which clears the last picture and starts GenerateObject; that loads a
 * template, fits and grows it, then hands over to PlaceDots and StartFirstDot. From there OnUpdate
 * reads the touch, and a release on the next dot leads to ShowLine, which moves `counter` towards
 * `count`. At the last dot MiniGameOver and ShowDelay run side by side. The delays are routines on
 * this component, so ResetData has to stop them before another picture starts.
 */
#include "balloons/games/join_the_dots/JoinTheDotsManager.h"

#include <algorithm>

#include "app/PluginManager.h"
#include "balloons/core/BalloonGameManager.h"
#include "balloons/core/FingerTapScript.h"
#include "balloons/core/ParticleColorHandler.h"
#include "balloons/core/RandomFromListGetter.h"
#include "balloons/games/join_the_dots/JoinTheDotsObject.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "screens/GameScreenHandler.h"
#include "screens/ScreenBoundsManager.h"

namespace {
constexpr float PICTURE_GROW_TIME = 0.3f;
// The scale a picture template is authored at, against which the fit scale applies.
constexpr float AUTHORED_SCALE = 1.3f;
// Added to the dot's scale, not multiplied: a dot at 1 swells to 1.2 and returns, 0.8 s for a full
// beat.
constexpr float PULSE_GROWTH = 0.2f;
constexpr float PULSE_HALF_TIME = 0.4f;
constexpr float LINE_FADE_TIME = 0.2f;
constexpr float WAITING_DOT_ALPHA = 0.5f;
// This delay and the next both count from the joining of the last dot, so the victory animation
// starts at 0.3 s and the picture is revealed at 0.5 s. The voice-over delay is handed to the
// picture at the reveal.
constexpr float VICTORY_ANIM_DELAY = 0.3f;
constexpr float SHOW_PICTURE_DELAY = 0.5f;
constexpr float VOICE_OVER_DELAY = 0.75f;

engine::SpriteRenderer* Renderer(engine::SceneObject* o) { return o ? o->GetComponent<engine::SpriteRenderer>() : nullptr; }

void SetAlpha(engine::SceneObject* o, float alpha) {
    if (engine::SpriteRenderer* r = Renderer(o)) r->SetAlpha(alpha);
}

void FadeTo(engine::SceneObject* o, float alpha, float time) {
    engine::SpriteRenderer* r = Renderer(o);
    if (!r) return;
    engine::DoFadeColor([r] { return r->color; }, [r](engine::Color c) { r->color = c; }, alpha, time).SetTarget(o);
}
}  // namespace

void JoinTheDotsManager::Fields(engine::FieldVisitor& v) {
    v("popEffectAudio", popEffectAudio);
    v("TOTAL", TOTAL);
    v("parent", parent);
    v("touchTemplate", touchTemplate);
    v("dotScale", dotScale);
    v("Full_SCALE", Full_SCALE);
    v("DesriredScale", DesriredScale);
    v("allDotBalloonsArray", allDotBalloonsArray);
    v("allPopEffectColorsArray", allPopEffectColorsArray);
    v("lastElementsRelaxationForDotBalloon", lastElementsRelaxationForDotBalloon);
    v("lastElementsRelaxationForGameData", lastElementsRelaxationForGameData);
    v("gameParent", gameParent);
    v("popEffectTemplate", popEffectTemplate);
    v("popeffectScale", popeffectScale);
    v("popEffectColor", popEffectColor);
    v("fingerTapScript", fingerTapScript);
    v.Method("SetGame", [this](float delay) { SetGame(delay); });
    v.Method("RestartGame", [this](float delay) { RestartGame(delay); });
}

void JoinTheDotsManager::RuntimeState(engine::StateWriter& w) const {
    w.Flag("isSpawnned", isSpawnned);
    w.Count("counter", counter);
    w.Count("count", count);
    w.Count("pictureIndex", _pictureIndex);
    w.Flag("isTutoPlaying", isTutoPlaying);
    w.Flag("touching", static_cast<bool>(currentTouchObj));
}

// The first live manager keeps the Instance slot; a later one still runs but does not replace it,
// which is why OnDestroy compares before clearing.
void JoinTheDotsManager::OnCreate() {
    if (!Instance) Instance = this;
    BalloonGameManager::PlayGameMusic();
}

void JoinTheDotsManager::OnDestroy() {
    RelaseMemory();
    if (Instance == this) Instance.reset();
}

// The first picture waits for the scene reveal. The token is kept so that OnDisable can drop the
// subscription, whose callback captures this manager.
void JoinTheDotsManager::OnEnable() {
    _revealToken = GameScreenHandler::OnSceneReveal.Subscribe([this] { SetGame(0); });
}

void JoinTheDotsManager::OnDisable() { GameScreenHandler::OnSceneReveal.Unsubscribe(_revealToken); }

void JoinTheDotsManager::OnStart() {
    const engine::Vec3 p = transform().position();
    transform().SetPosition({p.x, p.y, -1});
    SetListeners(false);
}

void JoinTheDotsManager::SetListeners(bool on) {
    if (auto* own = GetComponent<engine::Collider2D>()) own->SetEnabled(on);
}

// --- one picture -----------------------------------------------------------------------------------

void JoinTheDotsManager::SetGame(float _delay) {
    // The reset must come first: it stops the routines on this component and would otherwise stop
    // the one started here.
    ResetData();
    StartRoutine(GenerateObject(_delay));
}

// The Valid() check lets this be called before anything has been loaded, as the first reset does.
void JoinTheDotsManager::RelaseMemory() {
    if (_operationHandle.Valid()) _operationHandle.Release();
}

void JoinTheDotsManager::ResetData() {
    isSpawnned = false;
    // CalculateFullScale multiplies this value, so each picture has to start from the desired
    // scale; otherwise a 0.9 fit applied twice would turn 0.8 into 0.72 and then 0.648.
    Full_SCALE = DesriredScale;
    RelaseMemory();
    // One picture's routines at a time: a second request replaces the first.
    StopPulse();
    StopAllRoutines();
    CancelInvoke();
    RemoveProbe();
    HideTutoMethod();
    counter = 0;
    count = 0;
    ansLineRenderers.clear();
    dots.clear();
    // A balloon already on its way keeps flying on its own; a picture not yet finished would be left
    // half-joined under the next one, so it goes.
    std::vector<JoinTheDotsObject*> pictures;
    if (engine::SceneObject* holder = gameParent ? gameParent.get() : &gameObject())
        holder->GetComponentsInChildren<JoinTheDotsObject>(pictures, true);
    // The pictures were gathered into a list beforehand, so detaching one here does not disturb
    // the walk through the hierarchy. One whose destruction is already requested can still turn up
    // and is passed over.
    for (JoinTheDotsObject* picture : pictures) {
        engine::SceneObject& o = picture->gameObject();
        if (o.IsDestroyRequested()) continue;
        if (picture->IsReleased())
            o.transform().SetParent(nullptr, true);
        else
            engine().Destroy(&o);
    }
    _picture.reset();
    patternObj.reset();
    patternObjParent.reset();
}

// Waits, picks a number, loads that picture, then scales it up from nothing before the dots are
// placed. Each co_await is a point where a reset can end the routine. With 14 pictures a failed
// number 13 falls back to 0; if the fallback fails too, the routine ends with nothing on screen.
engine::Routine JoinTheDotsManager::GenerateObject(float _delay) {
    co_await engine::Seconds(_delay);
    if (TOTAL <= 0) {
        engine::log::Error("JoinTheDotsManager: no pictures to load (TOTAL is " + std::to_string(TOTAL) + ")");
        co_return;
    }
    const int n = RandomFromListGetter::GetRandomNonRepetitiveNumber(usedGameIndexSet, TOTAL, true,
                                                                     lastElementsRelaxationForGameData);
    co_await LoadPicture(n);
    // A missing picture should not end the game: the next number is tried, once.
    if (!patternObj && TOTAL > 1) co_await LoadPicture((n + 1) % TOTAL);
    if (!patternObj) co_return;

    engine::SceneObject* picture = patternObj.get();
    // Read before the reparenting, so the ratio below uses the scale the template came with.
    const float s = picture->transform().localScale().x;
    if (gameParent) picture->transform().SetParent(&gameParent->transform(), true);
    _picture = picture->GetComponent<JoinTheDotsObject>();
    patternObjParent = _picture ? _picture->GetPatternObj() : nullptr;
    // Measures the dots' world positions, so it has to run after the reparenting and before the
    // scale is set to zero, when the dots would collapse onto one point.
    CalculateFullScale();
    // A template at 1.3 ends up at exactly Full_SCALE; one at 0.65 gets half of it.
    const engine::Vec3 target = Full_SCALE * (s / AUTHORED_SCALE);
    picture->transform().SetLocalScale({0, 0, 0});
    engine::DoScale(picture->transform(), target, PICTURE_GROW_TIME).SetEase(engine::Ease::OutBack);
    co_await engine::Seconds(PICTURE_GROW_TIME);
    PlaceDots();
}

engine::Routine JoinTheDotsManager::LoadPicture(int index) {
    const std::string address = std::string(PICTURE_ADDRESS) + std::to_string(index) +
                                std::string(GameScreenHandler::TEMPLATE_SUFFIX);
    // One handle is held at a time, so the second attempt lets go of the first one's. The new
    // handle stays held until the next reset or this manager's destruction.
    RelaseMemory();
    if (!PluginManager::Instance) {
        engine::log::Error("JoinTheDotsManager: no app facade to load picture '" + address + "'");
        co_return;
    }
    _operationHandle = PluginManager::Instance->LoadAsset<engine::TemplateAsset>(address);
    const engine::LoadHandle<engine::TemplateAsset> handle = _operationHandle;
    // A named awaitable: a temporary one holding a copy of the handle would be destroyed twice.
    engine::Until done([handle] { return handle.IsDone(); });
    co_await done;
    const std::shared_ptr<engine::TemplateAsset> asset = handle.Result();
    engine::SceneObject* made = asset ? engine::Instantiate(*asset) : nullptr;
    if (!made) {
        engine::log::Error("JoinTheDotsManager: picture '" + address + "' could not be loaded");
        co_return;
    }
    // Set on success alone: GenerateObject tells a failed load by patternObj still being empty.
    _pictureIndex = index;
    patternObj = made;
}

// Shrinks the picture by the share of the screen width that its rightmost dot overshoots. With a
// half width of 5, a width of 10 and a dot at x = 6, the factor is 1 - 1/10 = 0.9, so 0.8 becomes
// 0.72. Just the right edge is measured, and a picture without dots leaves the scale as it was.
void JoinTheDotsManager::CalculateFullScale() {
    engine::SceneObject* dotsParent = patternObjParent.get();
    if (!dotsParent || dotsParent->children().empty()) return;
    float m = dotsParent->children().front()->transform().position().x;
    for (const auto& child : dotsParent->children()) m = std::max(m, child->transform().position().x);
    const float h = ScreenBoundsManager::GetScreenHalfWidth();
    const float w = ScreenBoundsManager::GetScreenWidth();
    if (m > h && w > 0)
        Full_SCALE = Full_SCALE * (1 - (m - h) / w);
    else
        Full_SCALE = DesriredScale;
}

// Gathers dots and lines in child order, which is the joining order: child 0 of the picture holds
// the dots, child 1 the lines. Dots start at zero size with their colliders off, and lines start
// transparent. The sequence has zero-length steps and puts the dots back at their places before
// play begins.
void JoinTheDotsManager::PlaceDots() {
    engine::SceneObject* picture = patternObj.get();
    if (!picture) return;
    engine::Sequence sequence = engine::MakeSequence();
    // Held until the steps and the completion callback are attached, since that callback is what
    // starts play.
    sequence.Pause();
    if (engine::Transform* dotsParent = picture->transform().GetChild(0)) {
        for (const auto& child : dotsParent->gameObject().children()) {
            engine::SceneObject* dot = child.get();
            if (auto* collider = dot->GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
            dots.emplace_back(dot);
            engine::Transform& t = dot->transform();
            // Shared by the whole picture: the last dot's scale is the one the pulse and ShowLine
            // use afterwards.
            dotScale = t.localScale().x;
            const engine::Vec3 at = t.localPosition();
            t.SetLocalScale({0, 0, 0});
            t.SetLocalPosition({0, 0, 0});
            sequence.Append(engine::DoLocalMove(t, {at.x, at.y, 0}, 0)).Join(engine::DoScale(t, dotScale, 0));
        }
    }
    if (engine::Transform* lines = picture->transform().GetChild(1))
        for (const auto& child : lines->gameObject().children()) {
            ansLineRenderers.emplace_back(child.get());
            SetAlpha(child.get(), 0);
        }
    sequence.SetTarget(picture).OnComplete([this] { StartFirstDot(); });
    sequence.Play();
}

// Dot 0 counts as reached from the start, so the child's first goal is dot 1. Fewer than two dots
// leave nothing to join, and the picture is revealed directly, without the victory sound or
// animation.
void JoinTheDotsManager::StartFirstDot() {
    if (dots.size() < 2) {
        engine::log::Error("JoinTheDotsManager: picture " + std::to_string(_pictureIndex) + " has fewer than two dots");
        StartRoutine(ShowDelay());
        return;
    }
    PopDot(counter);
    if (_picture) _picture->EnableFirstConnection(true);
    EnableDotCollider(counter, true);
    EnableDotCollider(counter + 1, true);
    for (int i = counter + 2; i < static_cast<int>(dots.size()); ++i) SetAlpha(Dot(i), WAITING_DOT_ALPHA);
    StartPulse(counter + 1);
    // The index of the last dot, not the number of dots: five dots give 4, and four releases
    // finish the picture.
    count = static_cast<int>(dots.size()) - 1;
    SetListeners(true);
    isSpawnned = true;
    ShowTutoMethod();
}

// --- touches ---------------------------------------------------------------------------------------

void JoinTheDotsManager::OnUpdate() {
    // Touches count only once the dots are in place; a finger already down at that moment has no
    // probe, so lifting it joins nothing.
    if (!isSpawnned) return;
    // The mouse is touch 0 here, so a press and its touch are one and the same event.
    const engine::Touch* touch = engine::Input().GetTouch(0);
    const engine::Camera* camera = engine::Camera::main();
    if (!touch || !camera) return;
    engine::Vec3 at = camera->ScreenToWorldPoint({touch->position.x, touch->position.y, 0});
    at.z = 0;
    switch (touch->phase) {
        case engine::TouchPhase::Began:
            // Clears a probe left from an earlier touch, so that two never exist together.
            RemoveProbe();
            if (touchTemplate) currentTouchObj = engine::Instantiate(*touchTemplate, at, {0, 0, 0});
            break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
            if (currentTouchObj) currentTouchObj->transform().SetPosition(at);
            break;
        case engine::TouchPhase::Ended: {
            engine::SceneObject* probe = currentTouchObj.get();
            engine::SceneObject* next = Dot(counter + 1);
            // Joining is decided on release, not while the finger passes over. The bound on
            // `counter` also stops further joins after the last dot, as isSpawnned stays set until
            // the next reset.
            if (probe && next && counter < static_cast<int>(dots.size()) - 1) {
                // Moved to the release point first, because the last move may have left it
                // elsewhere and the overlap test reads its collider right away.
                probe->transform().SetPosition(at);
                auto* mine = probe->GetComponent<engine::Collider2D>();
                auto* theirs = next->GetComponent<engine::Collider2D>();
                if (mine && theirs && mine->Touches(*theirs)) ShowLine();
            }
            RemoveProbe();
            break;
        }
        case engine::TouchPhase::Canceled:
            // Like an end, but a lifted-away finger draws nothing.
            RemoveProbe();
            break;
    }
}

void JoinTheDotsManager::RemoveProbe() {
    if (engine::SceneObject* probe = currentTouchObj.get()) engine().Destroy(probe);
    currentTouchObj.reset();
}

void JoinTheDotsManager::ShowLine() {
    HideTutoMethod();
    if (counter < static_cast<int>(ansLineRenderers.size())) FadeTo(ansLineRenderers[counter].get(), 1, LINE_FADE_TIME);
    ++counter;
    StopPulse();
    // The pulse may have been stopped halfway, leaving the dot between its two sizes.
    if (engine::SceneObject* reached = Dot(counter)) reached->transform().SetLocalScale({dotScale, dotScale, dotScale});
    // Both routines start together, so the celebration does not hold up the reveal.
    if (counter == count) {
        PopDot(counter);
        SetListeners(false);
        StartRoutine(ShowDelay());
        StartRoutine(MiniGameOver());
        return;
    }
    EnableDotCollider(counter - 1, false);
    EnableDotCollider(counter, true);
    EnableDotCollider(counter + 1, true);
    PopDot(counter);
    SetAlpha(Dot(counter + 1), 1);
    StartPulse(counter + 1);
}

// The dot's renderer is switched off but its object stays, since its position, collider and place
// in `dots` are still used. The sound plays even without an effect template.
void JoinTheDotsManager::PopDot(int index) {
    engine::SceneObject* dot = Dot(index);
    if (!dot) return;
    if (engine::SpriteRenderer* r = Renderer(dot)) r->SetEnabled(false);
    if (popEffectTemplate) {
        if (engine::SceneObject* effect = engine::Instantiate(*popEffectTemplate, dot->transform().position(), {0, 0, 0})) {
            effect->transform().SetLocalScale({popeffectScale, popeffectScale, popeffectScale});
            if (auto* tint = effect->GetComponent<ParticleColorHandler>()) tint->SetColor(popEffectColor);
        }
    }
    PlayPopAudio();
}

// --- the next dot's pulse ---------------------------------------------------------------------------

void JoinTheDotsManager::StartPulse(int index) { animatationDot = StartRoutine(AnimatedDot(Dot(index))); }

// Stops the routine as well as the tween: the routine would start another tween, and the tween
// would go on scaling the dot by itself.
void JoinTheDotsManager::StopPulse() {
    StopRoutine(animatationDot);
    tween.Kill(false);
}

// Plays one beat, then starts a fresh routine for the next instead of looping, so animatationDot
// refers to the current beat. The dot is checked again after the first wait because it may be
// destroyed meanwhile.
engine::Routine JoinTheDotsManager::AnimatedDot(engine::Ref<engine::SceneObject> dot) {
    if (!dot) co_return;
    tween = engine::DoScale(dot->transform(), dotScale + PULSE_GROWTH, PULSE_HALF_TIME);
    co_await engine::Seconds(PULSE_HALF_TIME);
    if (!dot) co_return;
    tween = engine::DoScale(dot->transform(), dotScale, PULSE_HALF_TIME);
    co_await engine::Seconds(PULSE_HALF_TIME);
    StartPulse(counter + 1);
}

// --- the end of a picture ---------------------------------------------------------------------------

engine::Routine JoinTheDotsManager::MiniGameOver() {
    Invoke("PlayLevelCompleteAudio", 0, [] { PlayLevelCompleteAudio(); });
    co_await engine::Seconds(VICTORY_ANIM_DELAY);
    GameScreenHandler::VictoryAnim();
}

// Keeps its own reference and checks it after the wait, as the picture can be gone by then. The
// dots and lines are hidden once the finished sprite and its string are on.
engine::Routine JoinTheDotsManager::ShowDelay() {
    engine::Ref<JoinTheDotsObject> picture = _picture;
    if (!picture) co_return;
    co_await engine::Seconds(SHOW_PICTURE_DELAY);
    if (!picture) co_return;
    picture->Play_VoiceOver(VOICE_OVER_DELAY);
    picture->SetActualSprite();
    picture->SetThread(true);
    engine::Transform& root = picture->transform();
    if (engine::Transform* lines = root.GetChild(1)) lines->gameObject().SetActive(false);
    if (engine::Transform* dotsParent = root.GetChild(0)) dotsParent->gameObject().SetActive(false);
}

// --- sounds, looks and the hint ---------------------------------------------------------------------

std::shared_ptr<engine::Sprite> JoinTheDotsManager::GetRandomDotBalloon() {
    if (allDotBalloonsArray.empty()) return nullptr;
    // The same index picks the sprite and its burst colour. The colour list may be shorter: with
    // three colours, sprite 4 keeps the colour chosen before.
    const int i = RandomFromListGetter::GetRandomNonRepetitiveNumber(
        usedDotBalloonIndexSet, static_cast<int>(allDotBalloonsArray.size()), true, lastElementsRelaxationForDotBalloon);
    if (i < static_cast<int>(allPopEffectColorsArray.size())) popEffectColor = allPopEffectColorsArray[static_cast<size_t>(i)];
    return allDotBalloonsArray[static_cast<size_t>(i)];
}

void JoinTheDotsManager::PlayPopAudio() {
    // The clip is taken once and kept, so the dots of later pictures pop with the same sound.
    if (!popEffectAudio && GameScreenHandler::Instance) popEffectAudio = GameScreenHandler::Instance->randomPopAudioClip;
    if (PluginManager::Instance && popEffectAudio) PluginManager::Instance->PlaySound(popEffectAudio);
}

void JoinTheDotsManager::PlayLevelCompleteAudio() { BalloonGameManager::PlayLevelCompleteAudio(); }

void JoinTheDotsManager::ShowTutoMethod() {
    FingerTapScript* finger = fingerTapScript.get();
    engine::SceneObject* target = Dot(1);
    // The tutorial cue is asked for last, so it is not taken when a hint is already playing or
    // there is no dot to point at.
    if (isTutoPlaying || !target || !BalloonGameManager::TakeTutorialCue(false, finger != nullptr)) return;
    finger->gameObject().SetActive(true);
    finger->SetTargetTransform(target, false, -1);
    finger->ShowTutoMethod();
    isTutoPlaying = true;
}

void JoinTheDotsManager::HideTutoMethod() {
    if (!isTutoPlaying) return;
    if (FingerTapScript* finger = fingerTapScript.get()) finger->gameObject().SetActive(false);
    isTutoPlaying = false;
}

// --- helpers ----------------------------------------------------------------------------------------

JoinTheDotsObject* JoinTheDotsManager::CurrentPicture() const { return _picture.get(); }

// Null for an index outside the list, which lets callers ask for `counter + 1` freely: with five
// dots and `counter` at 4, Dot(5) is simply null, and the collider and alpha helpers then do
// nothing.
engine::SceneObject* JoinTheDotsManager::Dot(int index) const {
    if (index < 0 || index >= static_cast<int>(dots.size())) return nullptr;
    return dots[static_cast<size_t>(index)].get();
}

void JoinTheDotsManager::EnableDotCollider(int index, bool on) {
    if (engine::SceneObject* dot = Dot(index))
        if (auto* collider = dot->GetComponent<engine::Collider2D>()) collider->SetEnabled(on);
}

TOBBI_REGISTER_COMPONENT(JoinTheDotsManager);
TOBBI_STATIC_RESET(JoinTheDotsManager, [] { JoinTheDotsManager::Instance.reset(); });
