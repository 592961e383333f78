/*
 * Runs the game as two routines that start each other. The first scene reveal starts NextPicture,
 * which brings in a picture and subscribes to its completion; completion starts Celebrate, which
 * removes the picture and starts NextPicture again. They share _picture and _current, Refs that
 * are tested again after waits because the objects may be destroyed meanwhile.
 */
#include "VantroBase/GameTemplates/Coloring/Scripts/ColorByNumberGameManager.h"

#include "VantroBase/GameTemplates/Coloring/Scripts/ColorByNumberManager.h"
#include "VantroBase/GameTemplates/Coloring/Scripts/ColoringManager.h"
#include "balloons/core/BalloonGameManager.h"
#include "balloons/core/RandomFromListGetter.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "screens/GameScreenHandler.h"

namespace VantroBase::GameTemplates::Coloring {
namespace {
constexpr float SHRINK_TIME = 0.4f;
constexpr float GROW_TIME = 0.35f;
}  // namespace

void ColorByNumberGameManager::Fields(engine::FieldVisitor& v) {
    v("pictureAddress", pictureAddress);
    v("totalPrefabs", totalPrefabs);
    v("lastElementsRelaxation", lastElementsRelaxation);
    v("contentParent", contentParent);
    v("buttonParent", buttonParent);
    v("completeVoices", completeVoices);
    v("celebrationTime", celebrationTime);
}

void ColorByNumberGameManager::RuntimeState(engine::StateWriter& w) const {
    w.Count("pictureIndex", _pictures.Index());
    w.Count("celebrations", _celebrations);
    w.Text("picture", _picture ? _picture->Path() : "");
}

void ColorByNumberGameManager::OnCreate() {
    if (!Instance) Instance = this;
    BalloonGameManager::PlayGameMusic();
}

void ColorByNumberGameManager::OnDestroy() {
    _pictures.Release();
    if (Instance == this) Instance.reset();
}

void ColorByNumberGameManager::OnEnable() {
    _revealToken = GameScreenHandler::OnSceneReveal.Subscribe([this] {
        // Enabling subscribes again and a reveal may be raised more than once; the flag keeps a
        // second loop of pictures from starting beside the first.
        if (_started) return;
        _started = true;
        StartRoutine(NextPicture());
    });
}

void ColorByNumberGameManager::OnDisable() { GameScreenHandler::OnSceneReveal.Unsubscribe(_revealToken); }

engine::Routine ColorByNumberGameManager::NextPicture() {
    co_await engine::Seconds(0);
    // Nothing else here assigns _picture: Next fills it in, so it is read only after the wait. The
    // lambda draws the picture's number, using _history to avoid repeats.
    engine::Routine next = _pictures.Next(
        pictureAddress,
        [this] {
            return RandomFromListGetter::GetRandomNonRepetitiveNumber(_history, totalPrefabs, true, lastElementsRelaxation);
        },
        contentParent, _picture);
    co_await std::move(next);
    _current = _picture ? _picture->GetComponent<ColorByNumberManager>() : nullptr;
    // Without a picture, or without a ColorByNumberManager on it, the loop ends here, since no
    // completion event is left to start the next round.
    if (!_current) co_return;
    // Its buttons go into the game's row; it makes them on its first frame.
    _current->_buttonParent = buttonParent;
    _completeToken = _current->OnGameComplete.Subscribe([this] { StartRoutine(Celebrate()); });
    engine::Transform& t = _picture->transform();
    // The picture's own scale is saved before it is zeroed, so that the growth ends at that size
    // and not at an assumed 1.
    const engine::Vec3 full = t.localScale();
    t.SetLocalScale({0, 0, 0});
    engine::DoScale(t, full, GROW_TIME).SetEase(engine::Ease::OutBack);
}

engine::Routine ColorByNumberGameManager::Celebrate() {
    ++_celebrations;
    // The finished picture takes no more taps while it is celebrated.
    if (_current)
        if (ColoringManager* coloring = _current->Coloring()) coloring->SetEnabled(false);
    BalloonGameManager::PlayLevelCompleteAudio();
    // The voice runs as a routine of its own, so its half-second delay does not lengthen the
    // celebration.
    if (!completeVoices.empty()) StartRoutine(BalloonGameManager::DelayPlayAudio(completeVoices, 0.5f));
    GameScreenHandler::VictoryAnim();
    if (_picture) GameScreenHandler::SpawnStar(_picture->transform().position());
    co_await engine::Seconds(celebrationTime);
    if (_current) _current->OnGameComplete.Unsubscribe(_completeToken);
    if (_picture) {
        engine::DoScale(_picture->transform(), 0.0f, SHRINK_TIME).SetEase(engine::Ease::InBack);
        // Waits as long as the shrink tween lasts, so the picture is destroyed only after
        // shrinking. With the default celebrationTime the next round starts after about 2.5 + 0.4
        // = 2.9 seconds.
        co_await engine::Seconds(SHRINK_TIME);
        if (_picture) engine().Destroy(_picture.get());
    }
    _current.reset();
    StartRoutine(NextPicture());
}

TOBBI_REGISTER_COMPONENT(ColorByNumberGameManager);
TOBBI_STATIC_RESET(ColorByNumberGameManager, [] { ColorByNumberGameManager::Instance.reset(); });

}  // namespace VantroBase::GameTemplates::Coloring
