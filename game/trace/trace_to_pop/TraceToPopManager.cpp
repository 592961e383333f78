/*
 * Runs the round from loading a picture to removing it. RestartGame loads one, Place takes over
 * its references and slides it in, and OnSlideIn turns tracing on. Progress then scales the
 * balloon and adds string points until OnTracingComplete, after which CoGameOver releases the
 * balloon. The pop or the risen string calls RestartGame again. The members describe the current
 * picture only, so the routines and tweens that outlast it carry their own references.
 */
#include "trace/trace_to_pop/TraceToPopManager.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <string>

#include "app/SoundManager.h"
#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonEffectDirection.h"
#include "balloons/core/BalloonMainMovement.h"
#include "balloons/core/RandomFromListGetter.h"
#include "balloons/core/Rope.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "engine/physics/Collider2D.h"
#include "screens/GameScreenHandler.h"
#include "trace/trace_to_pop/TraceObjScript.h"

void TraceToPopManager::Fields(engine::FieldVisitor& v) {
    v("traceObjectParent", traceObjectParent);
    v("totalPrefabs", totalPrefabs);
    v("lastElementRelaxationForTraceObj", lastElementRelaxationForTraceObj);
    v("balloonSpriteArray", balloonSpriteArray);
    v("balloonPopEffectColorArray", balloonPopEffectColorArray);
    v("lastElementRelaxationForBalloon", lastElementRelaxationForBalloon);
    v("minScale", minScale);
    v("maxScale", maxScale);
    v("totalNumberOfPositionsInLineRenderer", totalNumberOfPositionsInLineRenderer);
    v("popEffectScale", popEffectScale);
    v("traceObj_Invisible_XPos", traceObj_Invisible_XPos);
    v("traceObj_Visible_XPos", traceObj_Visible_XPos);
    v("traceObj_MoveTime", traceObj_MoveTime);
    v("fingerTraceTutoScript", fingerTraceTutoScript);
    v("balloonReleaseAudioArray", balloonReleaseAudioArray);
    v("pumpAudioArray", pumpAudioArray);
}

void TraceToPopManager::RuntimeState(engine::StateWriter& w) const {
    w.Count("choosenTraceObjIndex", loader_.choosenGameIndex);
    w.Count("picturesShown", picturesShown_);
    w.Number("progress", lastProgress_);
    w.Flag("pumpSoundPlaying", IsPumpSoundPlaying());
    w.Flag("loading", loading_);
    w.Flag("isTutoPlaying", isTutoPlaying);
    w.Text("currentTraceObject", currentTraceObject ? currentTraceObject->Path() : "");
}

void TraceToPopManager::OnCreate() {
    if (!Instance) Instance = this;
    BalloonGameManager::PlayGameMusic();
}

void TraceToPopManager::OnEnable() {
    // The token is kept because OnDisable needs it to take the handler off again.
    backToken_ = GameScreenHandler::GameScreenBackButtonClick.Subscribe([this] { OnBackButton(); });
}

void TraceToPopManager::OnDisable() { GameScreenHandler::GameScreenBackButtonClick.Unsubscribe(backToken_); }

void TraceToPopManager::OnStart() { RestartGame(0); }

void TraceToPopManager::OnDestroy() {
    StopLoopedAudioSource();
    UnsubscribeProgress();
    loader_.Release();
    // Another manager may hold the registration, so it is cleared only when it is this one.
    if (Instance.get() == this) Instance.reset();
}

// Runs linearly from minScale to maxScale: with the defaults, progress 0.5 gives 0.4 + 0.5 * 0.8 =
// 0.8. Values outside 0 to 1 are clamped, and a progress that is not finite counts as 0.
float TraceToPopManager::ScaleAt(float progress) const {
    return minScale + std::clamp(std::isfinite(progress) ? progress : 0.0f, 0.0f, 1.0f) * (maxScale - minScale);
}

// With the default 10 points, progress 0.25 gives 2.5 and so 2 points, while 0.75 gives 7.5 and so
// 8. The rounding mode belongs to the whole thread, so the old one is put back after use.
int TraceToPopManager::StringPointsAt(float progress) const {
    const float n = static_cast<float>(totalNumberOfPositionsInLineRenderer) * std::clamp(progress, 0.0f, 1.0f);
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);  // halves go to the even neighbour
    const float rounded = std::nearbyint(n);
    std::fesetround(saved);
    return static_cast<int>(rounded);
}

void TraceToPopManager::RestartGame(float delay) {
    if (loading_) return;
    // Set before the routine starts waiting, so a second request is dropped during the delay as
    // well as during the load itself.
    loading_ = true;
    StartRoutine(CoLoadTraceObject(delay));
}

engine::Routine TraceToPopManager::CoLoadTraceObject(float delay) {
    co_await engine::Seconds(delay);
    loader_.addressPattern = "/Trace_{0}";
    loader_.variantCount = totalPrefabs;
    loader_.lastElementsRelaxation = lastElementRelaxationForTraceObj;
    // A picture that will not load is reported and the next one is tried, once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        co_await loader_.Load(traceObjectParent);
        if (loader_.Current()) break;
        engine::log::Error("TraceToPopManager: no picture at '" + loader_.AddressOf(loader_.choosenGameIndex) + "'" +
                           (attempt == 0 ? "; trying the next one" : ""));
    }
    // Cleared after a double failure too, otherwise no later request could ever load a picture.
    loading_ = false;
    if (engine::SceneObject* picture = loader_.Current()) Place(picture);
}

// Makes the loaded picture the current one. Its references are copied, the collider, input and
// brush are switched off, the balloon gets its look, and the slide starts; OnSlideIn undoes the
// switching off, except for the collider, which waits for CoGameOver.
void TraceToPopManager::Place(engine::SceneObject* picture) {
    // An unfinished picture never stays behind a new one.
    if (TraceObjScript* old = current_.get(); old && !old->GetIsTracingDone() && &old->gameObject() != picture)
        engine().Destroy(&old->gameObject());
    TraceObjScript* script = picture->GetComponent<TraceObjScript>();
    // Everything below uses the trace input without a further test, so an object that has none is
    // destroyed and the current references stay as they were.
    if (!script || !script->GetTraceInput()) {
        engine::log::Error("TraceToPopManager: '" + picture->Path() + "' is no tracing picture");
        engine().Destroy(picture);
        return;
    }
    ++picturesShown_;
    lastProgress_ = 0;
    currentTraceObject = picture;
    current_ = script;
    const engine::Vec3 at = picture->transform().localPosition();
    // Only x is changed, here and by the slide, so the picture keeps its own height and depth.
    picture->transform().SetLocalPosition({traceObj_Invisible_XPos, at.y, at.z});
    _traceInput = script->GetTraceInput();
    _balloonAnchor = script->GetBalloonAnchor();
    brushObject = script->GetBrushObject();
    ropeObject = script->GetRopeObject();
    brushSR = script->GetBrushSR();
    balloon = script->GetBalloon();
    traceObject = script->GetTraceObject();
    backObject = script->GetBackObject();
    pump = script->GetPump();
    lineRenderer = ropeObject ? ropeObject->GetComponent<engine::LineRenderer>() : nullptr;
    if (lineRenderer) {
        // OnProgress adds points to those already there, so the string has to start from none.
        lineRenderer->SetPositionCount(0);
        lineRenderer->SetEnabled(false);  // shown when the balloon is released
    }

    // There is room for one source and one token, so the old subscription must end before the new
    // one overwrites them.
    UnsubscribeProgress();
    progressSource_ = _traceInput;
    progressToken_ = _traceInput->OnProgress.Subscribe([this](float p) { OnProgress(p); });

    if (balloon)
        if (auto* collider = balloon->GetComponent<engine::CircleCollider2D>()) collider->SetEnabled(false);
    _traceInput->SetBrushPosition();
    _traceInput->SetEnabled(false);  // nothing to trace while the picture slides in
    if (brushSR) brushSR->SetEnabled(false);
    if (brushObject) brushObject->SetActive(false);

    if (BalloonDataSetter* setter = balloon ? balloon->GetComponent<BalloonDataSetter>() : nullptr;
        setter && !balloonSpriteArray.empty()) {
        choosenBalloonIndex = RandomFromListGetter::GetRandomNonRepetitiveNumber(
            usedBalloonIndexesHashSet, static_cast<int>(balloonSpriteArray.size()), true, lastElementRelaxationForBalloon);
        // One index picks both the sprite and the burst colour. When the colour list is shorter
        // than the sprite list, the colour is left alone for the sprites beyond its end.
        const auto k = static_cast<size_t>(choosenBalloonIndex);
        setter->SetBalloonSprite(balloonSpriteArray[k]);
        if (k < balloonPopEffectColorArray.size()) setter->SetBalloonPopEffectColor(balloonPopEffectColorArray[k]);
        setter->SetBalloonPopEffectScale(popEffectScale);
    }
    // The same size that ScaleAt gives for progress 0, so the first progress report causes no
    // jump.
    if (_balloonAnchor) _balloonAnchor->transform().SetLocalScale({minScale, minScale, minScale});

    // The slide may end after the manager or the picture is gone, or after another picture has
    // become current. The callback therefore holds references and checks all three before it
    // enables any tracing.
    engine::Ref<TraceToPopManager> self = this;
    engine::Ref<TraceObjScript> placed = script;
    engine::DoLocalMoveX(picture->transform(), traceObj_Visible_XPos, traceObj_MoveTime).OnComplete([self, placed] {
        if (self && placed && self->current_ == placed.get()) self->OnSlideIn();
    });
}

void TraceToPopManager::OnSlideIn() {
    TraceInput* input = _traceInput.get();
    if (!input) return;
    // The picture has moved since it was placed, so the segments are updated before input is
    // enabled and the brush is set.
    if (input->GeometryContainer) input->GeometryContainer->UpdateSegments();
    input->SetEnabled(true);
    input->SetBrushPosition();
    if (brushObject) brushObject->SetActive(true);
    if (brushSR) brushSR->SetEnabled(true);
    ApplyTutorial();
}

void TraceToPopManager::ApplyTutorial() {
    FingerTraceTutoScript* hand = fingerTraceTutoScript.get();
    // The cue is asked for only when no hand is playing and a picture is current. The hand is used
    // below without another test, so the cue has to be refused when its second argument is false.
    if (isTutoPlaying || !current_ || !BalloonGameManager::TakeTutorialCue(isTutoShown, hand != nullptr)) return;
    hand->gameObject().SetActive(true);
    hand->ShowTuto(current_->GetPathVectors());
    isTutoPlaying = true;
}

void TraceToPopManager::HideTutoMethod() {
    FingerTraceTutoScript* hand = fingerTraceTutoScript.get();
    // A call made while no hand is playing changes nothing, so the tutorial counts as shown only
    // after it has really been on screen.
    if (isTutoShown || !isTutoPlaying || !hand) return;
    hand->ResetMethod();
    hand->gameObject().SetActive(false);
    isTutoPlaying = false;
    isTutoShown = true;
}

// The balloon follows progress both ways, but the string only grows: when progress falls back, the
// points already laid stay where they are. The scale is set before the line is checked, so a
// picture without a string still inflates.
void TraceToPopManager::OnProgress(float progress) {
    lastProgress_ = std::clamp(progress, 0.0f, 1.0f);
    const float s = ScaleAt(progress);
    if (_balloonAnchor) _balloonAnchor->transform().SetLocalScale({s, s, s});
    engine::LineRenderer* line = lineRenderer.get();
    if (!line || !brushObject) return;
    const int n = StringPointsAt(progress);
    const int had = line->positionCount();
    if (had >= n) return;
    // Every new point is set: when the count jumps, the skipped ones lie evenly towards the nozzle.
    const engine::Vec3 nozzle = brushObject->transform().position();
    // Going from 2 points to 5 puts the new ones at 1/3, 2/3 and 3/3 of the way from the last
    // point to the nozzle. With no points yet, both ends are the nozzle and all new points land on
    // it.
    const engine::Vec3 from = had > 0 ? line->GetPosition(had - 1) : nozzle;
    line->SetPositionCount(n);
    for (int i = had; i < n; ++i)
        line->SetPosition(i, engine::Vec3::Lerp(from, nozzle, static_cast<float>(i - had + 1) / static_cast<float>(n - had)));
}

// Uses the remembered source and not _traceInput, because Place has already pointed _traceInput at
// the new picture when it calls this.
void TraceToPopManager::UnsubscribeProgress() {
    if (TraceInput* input = progressSource_.get()) input->OnProgress.Unsubscribe(progressToken_);
    progressSource_ = nullptr;
}

void TraceToPopManager::OnTracingComplete() {
    engine::log::Info("Tracing Complete");
    if (brushSR) brushSR->SetEnabled(false);
    // The input reports the finish before its last progress: the balloon gets its full size here.
    OnProgress(1);
    UnsubscribeProgress();
    StopLoopedAudioSource();
    Invoke("PlayLevelCompleteAudio", 0, [this] { PlayLevelCompleteAudio(); });
    PlayBalloonReleaseAudio(0.75f);
    StartRoutine(CoGameOver(current_));
}

// Works on the picture it was given, as the current one may change during the waits. The balloon
// and string are let go 1 second after the finish, and the pump starts its half-second shrink 1
// second later.
engine::Routine TraceToPopManager::CoGameOver(engine::Ref<TraceObjScript> picture) {
    GameScreenHandler::VictoryAnim();
    co_await engine::Seconds(1);
    TraceObjScript* s = picture.get();
    // The picture may have been removed during the wait, and then there is nothing to release.
    if (!s) co_return;
    if (engine::SceneObject* b = s->GetBalloon()) {
        if (auto* collider = b->GetComponent<engine::CircleCollider2D>()) collider->SetEnabled(true);
        if (auto* move = b->GetComponent<BalloonMainMovement>()) move->canMove = true;
        if (auto* sway = b->GetComponent<BalloonEffectDirection>()) {
            sway->canEffect = true;
            sway->UpdateInitialPos();
        }
    }
    if (engine::SceneObject* rope = s->GetRopeObject()) {
        if (auto* line = rope->GetComponent<engine::LineRenderer>()) line->SetEnabled(true);
        if (auto* simulation = rope->GetComponent<Rope>()) simulation->canSimulate = true;
    }
    if (engine::SceneObject* back = s->GetBackObject()) back->SetActive(false);
    if (engine::SceneObject* trace = s->GetTraceObject()) trace->SetActive(false);
    prevPump = s->GetPump();
    co_await engine::Seconds(1);
    // Looked up again after the wait, since a pop within that second can remove the picture and
    // its pump.
    if (engine::SceneObject* p = prevPump.get()) engine::DoScale(p->transform(), 0.0f, 0.5f).SetEase(engine::Ease::OutBounce);
}

void TraceToPopManager::ScaleDownAndDestroy(engine::Transform* picture) {
    if (!picture) return;
    engine::Ref<engine::SceneObject> root = &picture->gameObject();
    const TraceObjScript* script = root->GetComponent<TraceObjScript>();
    engine::SceneObject* pumpObject = script ? script->GetPump() : nullptr;
    // Without a pump there is no tween whose end could remove the picture, so it goes at once.
    if (!pumpObject) {
        engine().Destroy(root.get());
        return;
    }
    // The callback captures the engine and a reference to the root, not the manager, so the
    // removal does not depend on the manager still being there.
    engine::Engine* e = &engine();
    engine::DoScale(pumpObject->transform(), 0.0f, 0.5f).SetEase(engine::Ease::OutBounce).OnComplete([root, e] {
        if (root) e->Destroy(root.get());
    });
}

void TraceToPopManager::DestroyBalloonOnly() {
    engine::SceneObject* parent = traceObjectParent.get();
    if (!parent) return;
    // Collected first and popped afterwards: a pop can destroy its picture, which could change the
    // list of children while it is being walked.
    std::vector<TraceObjScript*> done;
    for (const auto& child : parent->children())
        if (auto* script = child->GetComponent<TraceObjScript>(); script && script->GetIsTracingDone()) done.push_back(script);
    for (TraceObjScript* script : done) script->DestroyBalloon();
}

void TraceToPopManager::OnBackButton() {
    engine::log::Info("Destroy Balloon");
    StopLoopedAudioSource();
    DestroyBalloonOnly();
}

void TraceToPopManager::PlayLevelCompleteAudio() { BalloonGameManager::PlayLevelCompleteAudio(); }

void TraceToPopManager::PlayBalloonReleaseAudio(float delay) {
    StartRoutine(CoDelayPlayAudio(balloonReleaseAudioArray, delay, false));
}

void TraceToPopManager::PlayPumpAudio(float delay, bool loop) {
    // The running loop stops at the request and not when the new sound starts, so a delayed loop
    // is preceded by silence.
    if (loop) StopLoopedAudioSource();
    if (delay <= 0) {
        PlayAudio(pumpAudioArray, loop);
        return;
    }
    StartRoutine(CoDelayPlayAudio(pumpAudioArray, delay, loop));
}

// The clip list is taken by value, so the routine does not depend on the caller's list while it
// waits.
engine::Routine TraceToPopManager::CoDelayPlayAudio(Clips clips, float delay, bool loop) {
    co_await engine::Seconds(delay);
    PlayAudio(clips, loop);
}

void TraceToPopManager::PlayAudio(const Clips& clips, bool loop) {
    if (clips.empty() || !SoundManager::Instance) return;
    const auto& clip = clips[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(clips.size())))];
    if (!clip) return;
    engine::AudioSource* source = SoundManager::Instance->PlaySound(clip, loop);
    // A loop may have started while a delayed one was waiting, so the old one is stopped here too,
    // before its reference is replaced. Sounds that do not loop are not remembered, and
    // StopLoopedAudioSource leaves them playing.
    if (loop) {
        StopLoopedAudioSource();
        loopedAudioSource = source;
    }
}

void TraceToPopManager::StopLoopedAudioSource() {
    if (engine::AudioSource* source = loopedAudioSource.get()) {
        source->Stop();
        source->engine().Destroy(source);
    }
    // Dropping the reference makes a repeated call harmless and lets IsPumpSoundPlaying answer
    // false.
    loopedAudioSource = nullptr;
}

bool TraceToPopManager::IsPumpSoundPlaying() const {
    const engine::AudioSource* source = loopedAudioSource.get();
    return source && source->isPlaying();
}

TOBBI_REGISTER_COMPONENT(TraceToPopManager);
// Instance is static and belongs to no single manager object, so it gets a reset of its own.
TOBBI_STATIC_RESET(TraceToPopManager, [] { TraceToPopManager::Instance.reset(); });
