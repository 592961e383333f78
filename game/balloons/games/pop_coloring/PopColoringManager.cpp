/*
 * Runs an endless loop of pictures. GeneratedGameData loads one and pops it in, and only then does
 * canClick let the done button through. The button starts GameEndLogic, which clears the balloons,
 * celebrates, destroys the picture and starts GeneratedGameData again. The canClick flag keeps the
 * two routines from overlapping, and currentColorObject is the picture they share.
 */
#include "balloons/games/pop_coloring/PopColoringManager.h"

#include "app/PluginManager.h"
#include "balloons/core/BalloonSpawnner.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/render/Camera.h"
#include "screens/GameScreenHandler.h"

void PopColoringManager::Fields(engine::FieldVisitor& v) {
    v("colorObjectParent", colorObjectParent);
    v("totalPrefabs", totalPrefabs);
    v("myCancas", myCancas);
    v("newImageAppearAudioArray", newImageAppearAudioArray);
    v.Method("OnClick_DoneButton", [this] { OnClick_DoneButton(); });
    v.Method("PlayLevelCompleteAudio", [] { PlayLevelCompleteAudio(); });
    v.Method("PlayNewImageAppearAudio", [this](float delay) { PlayNewImageAppearAudio(delay); });
}

void PopColoringManager::RuntimeState(engine::StateWriter& w) const {
    w.Flag("canClick", canClick);
    w.Count("choosenGameIndex", _pictures.choosenGameIndex);
    w.Count("picturesShown", _picturesShown);
    w.Text("currentColorObject", currentColorObject ? currentColorObject->name : "");
}

void PopColoringManager::OnCreate() {
    if (!Instance) Instance = this;
    // The canvas is given the main camera here, in code, since the camera is looked up at run
    // time.
    if (engine::Canvas* canvas = myCancas.get()) canvas->worldCamera = engine::Camera::main();
    _pictures.addressPattern = PICTURE_ADDRESS;
    BalloonGameManager::PlayGameMusic();
}

void PopColoringManager::OnStart() {
    // The loader needs both its address pattern, set in OnCreate, and this count before the first
    // load begins.
    _pictures.variantCount = totalPrefabs;
    StartRoutine(GeneratedGameData());
}

void PopColoringManager::OnDestroy() {
    ReleaseMemory();
    // A second manager that was never registered must not clear the registration of the first.
    if (Instance == this) Instance.reset();
}

void PopColoringManager::ReleaseMemory() { _pictures.Release(); }

engine::Routine PopColoringManager::GeneratedGameData() {
    co_await _pictures.Load(colorObjectParent);
    if (!_pictures.Current()) {
        // A picture that cannot be had is skipped once for the next; play goes on either way.
        engine::log::Error("PopColoringManager: no picture at " + _pictures.AddressOf(_pictures.choosenGameIndex) +
                           "; trying the next one");
        co_await _pictures.Load(colorObjectParent);
    }
    engine::SceneObject* picture = _pictures.Current();
    currentColorObject = picture;
    if (!picture) {
        // With no picture there is no pop-in to set the flag, so it is set here; otherwise the
        // button would stay dead.
        canClick = true;  // done still brings another try
        co_return;
    }
    ++_picturesShown;
    engine::Transform& t = picture->transform();
    // The authored scale has to be read before the next line zeroes it, because the tween grows
    // back to it.
    const engine::Vec3 scale = t.localScale();
    t.SetLocalScale({0, 0, 0});
    // The tween may finish after the manager is gone, so the callback holds a Ref and checks it
    // instead of using a bare this.
    engine::DoScale(t, scale, POP_IN_TIME).OnComplete([self = engine::Ref<PopColoringManager>(this)] {
        if (self) self->canClick = true;
    });
}

void PopColoringManager::OnClick_DoneButton() {
    if (!canClick) return;
    // Cleared at once, so a second tap during the celebration cannot start another ending; the
    // next picture's pop-in sets it again.
    canClick = false;
    if (PluginManager::Instance) PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    StartRoutine(GameEndLogic());
}

engine::Routine PopColoringManager::GameEndLogic() {
    co_await engine::Seconds(0);
    BalloonSpawnner* spawner = BalloonSpawnner::Instance.get();
    if (spawner) {
        spawner->canSpawn = false;
        spawner->DestroyAllBalloons();
    }
    // The bounce takes about one second, which fits inside the two-second wait before the picture
    // is destroyed.
    if (currentColorObject) StartRoutine(PopUpAnim(currentColorObject, 1.2f));
    GameScreenHandler::VictoryAnim();
    Invoke("PlayLevelCompleteAudio", 0, [] { PlayLevelCompleteAudio(); });
    co_await engine::Seconds(NEXT_PICTURE_DELAY);
    if (engine::SceneObject* old = currentColorObject.get()) engine().Destroy(old);
    currentColorObject.reset();
    StartRoutine(GeneratedGameData());
    StartRoutine(DelayPlayAudio(newImageAppearAudioArray, 0));
    // The spawner is looked up again because it may have gone during the wait.
    if ((spawner = BalloonSpawnner::Instance.get())) spawner->RestartSpawn();
}

engine::Routine PopColoringManager::PopUpAnim(engine::Ref<engine::SceneObject> target, float scaleMultiplier) {
    co_await engine::Seconds(0);
    if (!target) co_return;
    // The starting scale is kept for the way back: at 0.5 with a multiplier of 1.2 the picture
    // swells to 0.6 and then returns to 0.5.
    const float s = target->transform().localScale().x;
    engine::DoScale(target->transform(), s * scaleMultiplier, 0.5f).SetEase(engine::Ease::OutBack);
    co_await engine::Seconds(0.5f);
    // The picture can be destroyed during the wait, so the Ref is tested again.
    if (!target) co_return;
    engine::DoScale(target->transform(), s, 0.5f).SetEase(engine::Ease::OutBack);
}

TOBBI_REGISTER_COMPONENT(PopColoringManager);
TOBBI_STATIC_RESET(PopColoringManager, [] { PopColoringManager::Instance.reset(); });
