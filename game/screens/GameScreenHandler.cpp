/*
 * Runs one visit of the game scene from load to exit. Creation picks the visit's sounds, then a
 * routine loads the chosen mini-game, measures the play field and starts the reveal, in that
 * order, because later steps rely on earlier ones. The end of the reveal raises OnSceneReveal,
 * which is the mini-game's cue to start. The static services reach the current screen through
 * Instance, so they only log an error between visits. The back button stops everything first, then
 * asks for the scene switch and reports the visit's length.
 */
#include "screens/GameScreenHandler.h"

#include <algorithm>
#include <utility>

#include "app/CommonSound.h"
#include "app/GameConstants.h"
#include "app/GameScenes.h"
#include "app/PluginManager.h"
#include "app/SoundManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/platform/Services.h"
#include "engine/core/StaticState.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"
#include "engine/anim/Tween.h"
#include "screens/CategoryManager.h"
#include "screens/ScreenBoundsManager.h"
#include "screens/SelectionScreenHandler.h"

using namespace engine;

namespace {

// Analytics names carry no spaces; the catalogue address keeps them.
std::string WithoutSpaces(std::string name) {
    // Works on the by-value copy, so the selected category itself keeps its spaces: "Hide And
    // Seek" is reported as "HideAndSeek".
    std::erase(name, ' ');
    return name;
}

}  // namespace

void GameScreenHandler::Fields(FieldVisitor& v) {
    v("starPrefab", starPrefab);
    v("confettiPrefab", confettiPrefab);
    v("completionEffectPrefab", completionEffectPrefab);
    v("_upperPanelImage", _upperPanelImage);
    v("zendleTransform", zendleTransform);
    v("backButton", backButton);
    v("toDisableWhileScreenshot", toDisableWhileScreenshot);
    v("bgMusicArray", bgMusicArray);
    v("popSoundArray", popSoundArray);
    v("victorySoundArray", victorySoundArray);
    v.Method("OnBackButtonClick", [this] { OnBackButtonClick(); });
    v.Method("PlayRandomBGMusic", [this] { PlayRandomBGMusic(); });
    v.Method("VictoryAnim", [this] { VictoryAnim(); });
    v.Method("VictoryConfetti", [this] { VictoryConfetti(); });
    v.Method("ShowBackButton", [this] { ShowBackButton(); });
    v.Method("HideBackButton", [this] { HideBackButton(); });
    v.Method("EnableMultiTouch", [this] { EnableMultiTouch(); });
    v.Method("Enable_UI", [this](bool on) { Enable_UI(on); });
    v.Method("TouchedMethod", [this] { TouchedMethod(); });
    v.Method("TouchAudioEndsMethod", [this] { TouchAudioEndsMethod(); });
}

// --- lifecycle ---------------------------------------------------------------------------------

void GameScreenHandler::OnCreate() {
    Instance = this;
    SelectionScreenHandler::LoadingFromGameScreen = true;
    // Drawn once per visit, so the getters hand out the same clip however often a mini-game asks.
    randomPopAudioClip = PickClip(popSoundArray, "popSoundArray");
    randomVictoryAudioClip = PickClip(victorySoundArray, "victorySoundArray");
    // Overwritten when the visit becomes playable; a back press before that still measures sensibly.
    _sessionStart = Time::realtimeSinceStartup();
}

void GameScreenHandler::OnStart() { StartRoutine(CoFirstFrame()); }

void GameScreenHandler::OnDestroy() {
    ReleaseTemplateHandle();
    // If the next screen was created before this one is destroyed, Instance already points to the
    // new one; the check keeps the old screen from wiping it.
    if (Instance == this) {
        // Nobody may reach a screen that is gone; the next visit sets a new one.
        Instance = nullptr;
        IsGameSceneRevealed = false;
    }
}

Routine GameScreenHandler::CoFirstFrame() {
    // The mini-game brings its own music through the SoundManager.
    if (PluginManager::Instance) PluginManager::Instance->PauseBgMusic();

    // Comes back on failure too, since the loader returns early instead of throwing, so the
    // transition still opens. The camera lookup must wait until after this, when the template's
    // objects are in the scene.
    co_await LoadGamePrefab(CategoryManager::SelectedCategory);

    Camera* cam = Camera::main();
    if (!cam) cam = Camera::current();
    _mainCam = cam;
    if (cam) {
        // Screen points are in pixels from the bottom left. Three corners are enough because the
        // field is treated as an upright rectangle: the left edge and bottom come from one corner,
        // the right edge and top from one each.
        const Vec3 bottomLeft = cam->ScreenToWorldPoint({0, 0, 0});
        const Vec3 bottomRight = cam->ScreenToWorldPoint({static_cast<float>(Screen::width), 0, 0});
        const Vec3 topLeft = cam->ScreenToWorldPoint({0, static_cast<float>(Screen::height), 0});
        _xMin = bottomLeft.x;
        _yMin = bottomLeft.y;
        _xMax = bottomRight.x;
        _yMax = topLeft.y;
    } else {
        // Without a camera the field is the play field every game camera shows.
        log::Error("GameScreenHandler: no camera in the game scene; using the standard play field");
        // The fallback field is centred on the origin: a half width of 5 gives -5 to 5.
        _xMin = -ScreenBoundsManager::GetScreenHalfWidth();
        _xMax = ScreenBoundsManager::GetScreenHalfWidth();
        _yMin = -ScreenBoundsManager::GetScreenHalfHeight();
        _yMax = ScreenBoundsManager::GetScreenHalfHeight();
    }

    Platform().analytics().LogEvent("games_clicked", {{"game_name", WithoutSpaces(CategoryManager::SelectedCategory)}});
    // Restarted here so that loading time is left out of the reported game length; the reveal
    // still counts.
    _sessionStart = Time::realtimeSinceStartup();

    // The callback may run after this screen is destroyed, so it captures a Ref, which then reads
    // as empty, and not a bare this.
    Ref<GameScreenHandler> self = this;
    auto revealed = [self] {
        // A screen left before its reveal ended has no game left to start.
        if (!self || self->_leaving) return;
        // Listeners run before the flag is set, so one that reads IsGameSceneRevealed inside the
        // event still sees false.
        OnSceneReveal.Raise();
        IsGameSceneRevealed = true;
    };
    if (PluginManager::Instance) {
        if (std::shared_ptr<SceneEvent> reveal = PluginManager::Instance->RevealScene()) {
            reveal->OnEnd += revealed;
        } else {
            // With no reveal to wait for, nothing would ever call back, and the mini-game would
            // never get its start signal.
            revealed();
        }
    } else {
        log::Error("GameScreenHandler: no app facade to open the transition; starting the game at once");
        revealed();
    }
    // Advertising has no module here: the banner request is skipped.
}

// The name is taken by value because the routine suspends and a reference could change or dangle
// meanwhile. "Puzzle" becomes the address "/Puzzle.template.json".
Routine GameScreenHandler::LoadGamePrefab(std::string name) {
    ReleaseTemplateHandle();
    const std::string address = "/" + name + std::string(TEMPLATE_SUFFIX);
    if (!PluginManager::Instance || !PluginManager::Instance->addressableAssetHandler()) {
        log::Error("GameScreenHandler: no app catalogue to load '" + address + "' from");
        co_return;
    }
    // An address the catalogue does not know gives an empty handle, which counts as done.
    _operationHandle = PluginManager::Instance->LoadAsset<TemplateAsset>(address);
    // The wait condition polls its own copy of the handle, so it does not reach through this
    // component.
    LoadHandle<TemplateAsset> handle = _operationHandle;
    Until loaded([handle] { return handle.IsDone(); });
    co_await loaded;

    // A null result covers both an unknown address and a failed load; only the reason text, when
    // there is one, tells them apart in the log. The handle is kept after this and released in
    // OnDestroy or by the next load.
    const std::shared_ptr<TemplateAsset> asset = _operationHandle.Result();
    if (!asset) {
        // The screen still opens, empty, so the child can go back.
        const std::string why = _operationHandle.OperationException();
        log::Error("GameScreenHandler: no game template at '" + address + "'" + (why.empty() ? "" : ": " + why) +
                   "; the game screen opens empty");
        co_return;
    }
    Transform* stage = zendleTransform ? &zendleTransform->transform() : nullptr;
    if (!stage) log::Error("GameScreenHandler: no stage set; the game template goes to the scene root");
    // Instantiate writes its own error lines when the template is broken.
    Instantiate(*asset, stage, true);
}

void GameScreenHandler::ReleaseTemplateHandle() {
    if (_operationHandle.Valid()) _operationHandle.Release();
}

// --- sounds ------------------------------------------------------------------------------------

std::shared_ptr<AudioClip> GameScreenHandler::PickClip(const std::vector<std::shared_ptr<AudioClip>>& clips,
                                                      const char* listName) {
    if (clips.empty()) {
        log::Error(std::string("GameScreenHandler: ") + listName + " is empty; this visit plays no such sound");
        return nullptr;
    }
    // The upper bound is exclusive, so three clips give index 0, 1 or 2. The empty list must be
    // ruled out first, as it has no index to draw.
    return clips[static_cast<size_t>(Random::Shared().Range(0, static_cast<int>(clips.size())))];
}

void GameScreenHandler::PlayRandomBGMusic() {
    if (bgMusicArray.empty()) {
        log::Error("GameScreenHandler: bgMusicArray is empty; no game music");
        return;
    }
    // Draws anew on each call, unlike the pop and victory clips, so the same track may come twice
    // running.
    const int index = Random::Shared().Range(0, static_cast<int>(bgMusicArray.size()));
    if (SoundManager::Instance) SoundManager::Instance->PlayBgMusic(bgMusicArray[static_cast<size_t>(index)]);
}

// --- victory effects ---------------------------------------------------------------------------

GameScreenHandler* GameScreenHandler::Require(const char* what) {
    if (!Instance) log::Error(std::string("GameScreenHandler: no game screen for ") + what);
    return Instance;
}

// Needs the measured play field: until the first routine has set them, all four bounds are 0 and
// every star would land on the origin.
void GameScreenHandler::VictoryAnim() {
    GameScreenHandler* screen = Require("the star burst");
    if (!screen) return;
    if (!screen->starPrefab) {
        log::Error("GameScreenHandler: no star template set; no star burst");
        return;
    }
    Random& r = Random::Shared();
    for (int i = 0; i < STAR_COUNT; ++i) {
        const float x = r.Range(screen->_xMin, screen->_xMax);
        const float y = r.Range(screen->_yMin, screen->_yMax);
        // The z given here does not matter, as SpawnStar puts each star at EFFECT_Z.
        SpawnStar({x, y, 0});
    }
}

void GameScreenHandler::SpawnStar(Vec3 starPos) {
    GameScreenHandler* screen = Require("a star");
    if (!screen) return;
    if (!screen->starPrefab) {
        log::Error("GameScreenHandler: no star template set");
        return;
    }
    // No lifetime is set here, unlike for the confetti and the completion effect.
    Instantiate(*screen->starPrefab, Vec3{starPos.x, starPos.y, EFFECT_Z}, Vec3{0, 0, 0});
}

void GameScreenHandler::VictoryConfetti() {
    GameScreenHandler* screen = Require("the confetti");
    if (!screen) return;
    if (!screen->confettiPrefab) {
        log::Error("GameScreenHandler: no confetti template set");
        return;
    }
    if (SceneObject* confetti = Instantiate(*screen->confettiPrefab)) {
        confetti->transform().SetPosition({0, ScreenBoundsManager::GetScreenHalfHeight(), EFFECT_Z});
        confetti->engine().Destroy(confetti, CONFETTI_LIFETIME);
    }
}

// The position is used as given, including z; EFFECT_Z is not applied, so the caller decides the
// depth.
void GameScreenHandler::CompletionEffect(Vec3 _pos, float _selfDestroyTime) {
    GameScreenHandler* screen = Require("the completion effect");
    if (!screen) return;
    if (!screen->completionEffectPrefab) {
        log::Error("GameScreenHandler: no completion effect template set");
        return;
    }
    if (SceneObject* effect = Instantiate(*screen->completionEffectPrefab)) {
        effect->transform().SetPosition(_pos);
        effect->engine().Destroy(effect, _selfDestroyTime);
    }
}

// --- look and feel -----------------------------------------------------------------------------

void GameScreenHandler::ShowBackButton() {
    if (GameScreenHandler* screen = Require("the back button"); screen && screen->backButton)
        screen->backButton->SetActive(true);
}

void GameScreenHandler::HideBackButton() {
    if (GameScreenHandler* screen = Require("the back button"); screen && screen->backButton)
        screen->backButton->SetActive(false);
}

void GameScreenHandler::SetBgColor(Color bgColor) {
    // The camera found on the first frame is preferred; before that, or once it is gone, the
    // current main camera takes the colour.
    Camera* cam = _mainCam ? _mainCam.get() : Camera::main();
    if (cam) cam->backgroundColor = bgColor;
}

void GameScreenHandler::SetUpperPanelColor(Color upperPanelColor) {
    if (_upperPanelImage) _upperPanelImage->SetColor(upperPanelColor);
}

void GameScreenHandler::EnableMultiTouch() { Input().multiTouchEnabled = true; }

void GameScreenHandler::Enable_UI(bool val) {
    for (const Ref<SceneObject>& o : toDisableWhileScreenshot)
        if (o) o->SetActive(val);
}

void GameScreenHandler::TouchedMethod() {
    if (!OnTouched.Empty()) OnTouched.Raise();
}

void GameScreenHandler::TouchAudioEndsMethod() {
    if (!OnTouchAudioEnds.Empty()) OnTouchAudioEnds.Raise();
}

// --- leaving -----------------------------------------------------------------------------------

std::string GameScreenHandler::GameLengthBucket(double seconds) {
    // Tested from the longest down, so the first match wins: 60 is not above 60 but is above 30,
    // giving "30_60", while 60.5 gives "60_120".
    if (seconds > 120) return "120_above";
    if (seconds > 60) return "60_120";
    if (seconds > 30) return "30_60";
    return "0_30";
}

void GameScreenHandler::OnBackButtonClick() {
    // A second press while the transition closes would switch and report twice.
    if (_leaving) return;
    // Set before anything else runs, so a listener that presses again, or a reveal that ends late,
    // finds the screen already leaving. It is never cleared: a screen leaves once.
    _leaving = true;

    // Raised before routines and tweens are stopped, so listeners still find the mini-game as the
    // child left it.
    if (!GameScreenBackButtonClick.Empty()) GameScreenBackButtonClick.Raise();
    // Also ends the loading routine when the child leaves early, so no template is placed and no
    // reveal starts afterwards.
    StopAllRoutines();
    // Reaches tweens well beyond this screen, so it has to come before the scene switch, or it
    // would also kill any that the closing transition starts.
    Tweens().KillAll(false);
    IsGameSceneRevealed = false;

    if (PluginManager* facade = PluginManager::Instance) {
        facade->PlaySound(CommonSound::ButtonClick);
        facade->SwitchSceneAndWait(GameScenes::SelectionScene, true);
    } else {
        log::Error("GameScreenHandler: no app facade to return to the selection scene");
    }
    GameConstants::isShowHomeScreen = false;
    if (PluginManager::Instance) PluginManager::Instance->SetIsShowAd(true);

    // The bucket is the parameter's key and the game its value: 75 seconds in "Hide And Seek"
    // sends "sec_60_120" with "HideAndSeek". A press before the game was playable counts from the
    // screen's creation.
    const double length = Time::realtimeSinceStartup() - _sessionStart;
    Platform().analytics().LogEvent("game_length", {{"sec_" + GameLengthBucket(length),
                                                     WithoutSpaces(CategoryManager::SelectedCategory)}});
}

// The events are static and outlive each screen, and OnDestroy leaves their subscribers alone;
// clearing them here keeps old callbacks from being raised after a reset.
void GameScreenHandler::ResetStatics() {
    OnSceneReveal.Clear();
    GameScreenBackButtonClick.Clear();
    OnTouchAudioEnds.Clear();
    OnTouched.Clear();
    Instance = nullptr;
    IsGameSceneRevealed = false;
}

TOBBI_REGISTER_COMPONENT(GameScreenHandler);
TOBBI_STATIC_RESET(GameScreenHandler, [] { GameScreenHandler::ResetStatics(); });
