/*
 * Plays a list of mini-games one after another, loading each from the catalogue, starting it,
 * celebrating its end and unloading it before the next. Control runs in a loop: LoadNextGame
 * starts CoLoad, OnGameLoaded prepares the instance, a transition leads to StartCurrentGame, and
 * the game's completion event leads through _LoadNextMiniGame to CoFinish, which loads again. The
 * shared _phase guards this loop, so calls that arrive in the wrong phase do nothing. A failed
 * load takes a side path through SkipFailedLoad, which moves on to the next position or stops.
 */
#include "templates/sequence/GameSequenceHandler.h"

#include <utility>

#include "app/AddressablesHelper.h"
#include "app/AppServices.h"
#include "app/AudioHandler.h"
#include "app/PluginManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "engine/render/Camera.h"
#include "screens/GameScreenHandler.h"
#include "templates/sequence/MiniGame.h"
#include "templates/sequence/SceneObjectPool.h"

namespace VantroBase::Core::Scripts {

std::string_view PhaseName(GameSequenceHandler::Phase phase) {
    using P = GameSequenceHandler::Phase;
    switch (phase) {
        case P::WaitingForCatalogue: return "waiting";
        case P::Loading: return "loading";
        case P::Starting: return "starting";
        case P::Playing: return "playing";
        case P::Celebrating: return "celebrating";
        case P::Closing: return "closing";
        case P::Over: return "over";
        case P::Invalid: return "invalid";
    }
    return "unknown";
}

void GameSequenceHandler::Fields(engine::FieldVisitor& v) {
    v("bgMusic", bgMusic);
    v("haveRandomGame", haveRandomGame);
    v("VictoryTemplateName", VictoryTemplateName);
    v("victorySoundClip", victorySoundClip);
    v("onSequenceComplete", onSequenceComplete);
    v("miniGameTemplateAddresses", miniGameTemplateAddresses);
    v("_miniGameGroupTemplateAddresses", _miniGameGroupTemplateAddresses);
    v("loadingTransitionType", loadingTransitionType);
    v("startAgainWhenOver", startAgainWhenOver);
    // Calls made by this name pass the same phase check as a game's own completion report.
    v.Method("_LoadNextMiniGame", [this] { _LoadNextMiniGame(); });
}

void GameSequenceHandler::RuntimeState(engine::StateWriter& w) const {
    w.Text("phase", PhaseName(_phase));
    // This is the position to load next once a game has loaded: during the first game it already
    // reads 1.
    w.Count("currentTemplateIndex", _currentTemplateIndex);
    w.Text("currentGame", _currentGame ? std::string_view(_currentGame->gameObject().name) : std::string_view());
    w.Count("gamesLoaded", _gamesLoaded);
    w.Count("failedLoads", _failedLoads);
    w.Count("cycles", _cycles);
}

void GameSequenceHandler::OnCreate() {
    SingletonComponent::OnCreate();
    if (bgMusic) {
        if (AppServices::audio) AppServices::audio->ChangeBgMusic(bgMusic);
    } else if (GameScreenHandler::Instance) {
        GameScreenHandler::Instance->PlayRandomBGMusic();
    }
    transform().SetPosition({0, 0, 0});
    _currentTemplateIndex = 0;
    engine::SceneObject* pool = engine().CreateObject("Game Object Pool", &transform());
    gameObjectPool = pool->AddComponent<SceneObjectPool>();
}

void GameSequenceHandler::OnStart() { StartRoutine(CoStart()); }

// Either handle may never have been filled, for instance when no victory template is named, hence
// the Valid checks.
void GameSequenceHandler::OnDestroy() {
    if (_operationHandle.Valid()) _operationHandle.Release();
    if (_victoryHandle.Valid()) _victoryHandle.Release();
    SingletonComponent::OnDestroy();
}

// Returns the problem as the tail of a log sentence, or an empty string when the setup can be
// played. In random mode the address list only sets the number of rounds and its texts are not
// read: 3 addresses with 2 groups is refused, while groups beyond the third would simply go
// unused.
std::string GameSequenceHandler::CheckAddresses() const {
    const size_t n = miniGameTemplateAddresses.size();
    if (n == 0) return "has no mini-game addresses";
    if (!haveRandomGame) {
        for (size_t i = 0; i < n; ++i)
            if (miniGameTemplateAddresses[i].empty()) return "has an empty address at position " + std::to_string(i);
        return {};
    }
    if (_miniGameGroupTemplateAddresses.size() < n)
        return "draws " + std::to_string(n) + " games from only " +
               std::to_string(_miniGameGroupTemplateAddresses.size()) + " groups";
    for (size_t i = 0; i < n; ++i) {
        const auto& group = _miniGameGroupTemplateAddresses[i].miniGamesGroup;
        if (group.empty()) return "has an empty group at position " + std::to_string(i);
        for (const std::string& address : group)
            if (address.empty()) return "has an empty address in the group at position " + std::to_string(i);
    }
    return {};
}

engine::Routine GameSequenceHandler::CoStart() {
    engine::Until ready([] { return AddressablesHelper::WaitForInit.IsDone(); });
    co_await ready;
    if (const std::string problem = CheckAddresses(); !problem.empty()) {
        // Invalid is final: _LoadNextMiniGame accepts only the waiting and playing phases, so
        // later calls are ignored.
        _phase = Phase::Invalid;
        engine::log::Error("GameSequenceHandler '" + gameObject().Path() + "' " + problem + "; nothing to play");
        co_return;
    }
    // Started but not awaited, so the first game does not wait for the effect; CoFinish copes with
    // an animator that has not arrived.
    LoadVictoryEffect();
    _LoadNextMiniGame();
}

void GameSequenceHandler::LoadVictoryEffect() {
    if (VictoryTemplateName.empty()) return;
    _victoryHandle = engine().Module<engine::Catalog>().LoadAsset<engine::TemplateAsset>(VictoryTemplateName);
    // The load can finish after this component is gone, so the callback holds a Ref and checks it
    // instead of capturing this.
    engine::Ref<GameSequenceHandler> self = this;
    _victoryHandle.OnCompleted([self](engine::LoadHandle<engine::TemplateAsset> done) {
        GameSequenceHandler* handler = self.get();
        const std::shared_ptr<engine::TemplateAsset> asset = done.Result();
        if (!handler) return;
        if (!asset) {
            engine::log::Error("GameSequenceHandler: no victory effect at '" + handler->VictoryTemplateName +
                               "'; games end without it");
            return;
        }
        engine::Camera* camera = engine::Camera::main();
        // Under the camera the effect follows the view; the handler's own transform is the
        // fallback.
        engine::Transform* parent = camera ? &camera->transform() : &handler->transform();
        if (engine::SceneObject* effect = engine::Instantiate(*asset, parent, false))
            handler->victoryAnimator = effect->GetComponentInChildren<engine::Animator>(true);
    });
}

void GameSequenceHandler::_LoadNextMiniGame() {
    // The first call, from CoStart, has no finished game to celebrate and goes straight to
    // loading.
    if (_currentTemplateIndex == 0 && !_currentGame && _phase == Phase::WaitingForCatalogue) {
        LoadNextGame();
        return;
    }
    // Only a game in play can finish, and only once: a second report would skip a game or load twice.
    if (_phase != Phase::Playing) {
        engine::log::Info("GameSequenceHandler: a completion while " + std::string(PhaseName(_phase)) + " is ignored");
        return;
    }
    // Set before the routine starts, so a second completion during the celebration fails the check
    // above.
    _phase = Phase::Celebrating;
    StartRoutine(CoFinish());
}

std::string GameSequenceHandler::GetNextGameTemplateAddress() {
    const auto index = static_cast<size_t>(_currentTemplateIndex);
    if (index >= miniGameTemplateAddresses.size()) return {};
    if (!haveRandomGame) return miniGameTemplateAddresses[index];
    if (index >= _miniGameGroupTemplateAddresses.size()) return {};
    const std::vector<std::string>& group = _miniGameGroupTemplateAddresses[index].miniGamesGroup;
    if (group.empty()) return {};
    // One remembered address per position, sized on first use and kept across rounds.
    if (_lastDrawn.size() < miniGameTemplateAddresses.size()) _lastDrawn.resize(miniGameTemplateAddresses.size());
    // Round after round, a position does not show the same game twice running.
    std::string drawn;
    // The number of tries is capped because a group may hold the same address several times, which
    // would otherwise loop forever. With two different addresses and even odds, a repeat survives
    // all eight draws once in 256 times.
    for (int attempt = 0; attempt < 8; ++attempt) {
        drawn = group[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(group.size())))];
        if (group.size() == 1 || drawn != _lastDrawn[index]) break;
    }
    _lastDrawn[index] = drawn;
    return drawn;
}

void GameSequenceHandler::LoadNextGame() {
    const std::string address = GetNextGameTemplateAddress();
    if (address.empty()) {
        SkipFailedLoad(address, "no address at position " + std::to_string(_currentTemplateIndex));
        return;
    }
    _phase = Phase::Loading;
    StartRoutine(CoLoad(address));
}

// The address is taken by value because the routine outlives the caller's local string across the
// wait.
engine::Routine GameSequenceHandler::CoLoad(std::string address) {
    // CoFinish has already destroyed the previous game at this point, so its template can be
    // released.
    if (_operationHandle.Valid()) _operationHandle.Release();
    _operationHandle = engine().Module<engine::Catalog>().LoadAsset<engine::TemplateAsset>(address);
    // The wait and the result use this copy, so they stay tied to this load whatever the member
    // holds later.
    const engine::LoadHandle<engine::TemplateAsset> handle = _operationHandle;
    engine::Until done([handle] { return handle.IsDone(); });
    co_await done;
    const std::shared_ptr<engine::TemplateAsset> asset = handle.Result();
    if (!asset) {
        const std::string why = handle.OperationException();
        SkipFailedLoad(address, why.empty() ? "it did not load" : why);
        co_return;
    }
    // Instantiate reports a broken template itself and leaves nothing behind.
    OnGameLoaded(address, engine::Instantiate(*asset, &transform()));
}

void GameSequenceHandler::OnGameLoaded(const std::string& address, engine::SceneObject* instance) {
    MiniGame* game = instance ? instance->GetComponent<MiniGame>() : nullptr;
    if (!game) {
        // An instance without a MiniGame on its root could never report completion, so it is
        // removed before the skip.
        if (instance) engine().Destroy(instance);
        SkipFailedLoad(address, instance ? "its root has no MiniGame" : "its template is broken");
        return;
    }
    // Only consecutive failures count towards giving up, so one good load clears the run.
    _failedInARow = 0;
    ++_gamesLoaded;
    engine::Transform& t = instance->transform();
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalScale({1, 1, 1});
    t.SetLocalEulerAngles({0, 0, 0});
    game->gameSequenceHandler = this;
    _currentGame = game;
    // Copied now, so CoFinish uses the value the game had when it loaded.
    _toShowConfetti = game->playConfettiOnEnd;
    loadingTransitionType = game->nextGameTransitionType;
    engine::Ref<GameSequenceHandler> self = this;
    engine::Ref<MiniGame> reporter = game;
    // The token is kept so UnloadCurrentGame can remove this listener. The Ref to the game lets
    // OnGameCompleted tell the current game from an earlier one.
    _completeToken = game->onGameComplete.AddListener([self, reporter] {
        if (GameSequenceHandler* handler = self.get()) handler->OnGameCompleted(reporter.get());
    });
    // Must come before the transition, which may call StartCurrentGame at once, and that accepts
    // only Starting.
    _phase = Phase::Starting;
    if (!_anyGameShown) {
        _anyGameShown = true;
        // The Ref is passed as a parameter, not captured: parameters are copied into the coroutine
        // frame, while captures live in the temporary lambda and would dangle after the first
        // wait.
        StartRoutine([](engine::Ref<GameSequenceHandler> handler) -> engine::Routine {
            // In the game screen the first game opens with the screen's own reveal.
            engine::Until revealed(
                [] { return !GameScreenHandler::Instance || GameScreenHandler::IsGameSceneRevealed; });
            co_await revealed;
            GameSequenceHandler* h = handler.get();
            if (!h) co_return;
            if (!GameScreenHandler::Instance && LoadingSceneHandler::Instance) {
                h->HandleTransition(TransitionType::Out);
            } else {
                h->StartCurrentGame();
            }
        }(self));
    } else {
        HandleTransition(TransitionType::Out);
    }
    // From here the index names the next position. With three addresses it is 3 while the third
    // game plays, which is how CoFinish recognises the last one.
    _currentTemplateIndex += 1;
}

// Counts the failure, then picks the next step: stop when a whole list's worth of loads has failed
// in a row, end or wrap when past the last position, otherwise load the next. With three addresses
// where only the first loads and repeating is on, positions 1 and 2 fail, the index wraps to 0,
// and a good load there resets the run.
void GameSequenceHandler::SkipFailedLoad(const std::string& address, const std::string& why) {
    ++_failedLoads;
    ++_failedInARow;
    engine::log::Error("GameSequenceHandler: the mini-game '" + address + "' did not load (" + why +
                       "); skipping to the next");
    // Nothing may stay behind a closed loading screen with touch blocked.
    if (_loadingShown) HandleTransition(TransitionType::Out);
    _currentTemplateIndex += 1;
    const int length = static_cast<int>(miniGameTemplateAddresses.size());
    // This also bounds the mutual calls between LoadNextGame and this method when positions yield
    // no address.
    if (_failedInARow >= length) {
        _phase = Phase::Over;
        engine::log::Error("GameSequenceHandler: none of the sequence's mini-games loads; it stops");
        return;
    }
    if (_currentTemplateIndex >= length) {
        if (!startAgainWhenOver) {
            OnSequenceOver();
            return;
        }
        _currentTemplateIndex = 0;
        ++_cycles;
    }
    LoadNextGame();
}

void GameSequenceHandler::OnGameCompleted(MiniGame* game) {
    if (!game || game != _currentGame.get()) {
        engine::log::Info("GameSequenceHandler: a completion from a game not in play is ignored");
        return;
    }
    _LoadNextMiniGame();
}

// Several paths lead here, and the phase check lets just one of them start the game.
void GameSequenceHandler::StartCurrentGame() {
    MiniGame* game = _currentGame.get();
    if (!game || _phase != Phase::Starting) return;
    // Set before InitGame, so a completion reported from inside it is not ignored.
    _phase = Phase::Playing;
    game->InitGame();
}

// In covers the screen and Out opens it again, and opening is also what starts a loaded game. When
// no game is Starting, as after a failed load, StartCurrentGame returns without effect.
void GameSequenceHandler::HandleTransition(TransitionType transitionType) {
    LoadingSceneHandler* loading = LoadingSceneHandler::Instance;
    if (transitionType == TransitionType::In) {
        if (!loading) return;
        _loadingShown = true;
        loading->StartLoading(_currentGame ? _currentGame->nextGameTransitionType : loadingTransitionType);
        return;
    }
    _loadingShown = false;
    // Without a loading screen nothing would ever start the game: it starts at once.
    if (!loading) {
        StartCurrentGame();
        return;
    }
    engine::Event<> opened;
    engine::Ref<GameSequenceHandler> self = this;
    opened.Subscribe([self] {
        if (GameSequenceHandler* handler = self.get()) handler->StartCurrentGame();
    });
    loading->StopLoading(std::move(opened));
}

void GameSequenceHandler::UnloadCurrentGame() {
    MiniGame* game = _currentGame.get();
    // Cleared first, so a completion raised while unloading no longer matches the current game.
    _currentGame = nullptr;
    if (!game) return;
    game->onGameComplete.RemoveListener(_completeToken);
    // Invoked before Destroy, so listeners still find the game intact.
    game->onGameUnload.Invoke();
    engine().Destroy(&game->gameObject());
}

engine::Routine GameSequenceHandler::CoFinish() {
    // The waits apply only with confetti; a missing animator or sound does not shorten them.
    if (_toShowConfetti) {
        if (engine::Animator* animator = victoryAnimator.get(); animator && animator->HasState(VictoryTrigger))
            animator->Play(VictoryTrigger);
        if (victorySoundClip && PluginManager::Instance) PluginManager::Instance->PlaySound(victorySoundClip);
        co_await _twoSeconds;
        co_await _twoSeconds;
        co_await _halfSecond;
        co_await _halfSecond;
    }
    const bool last = _currentTemplateIndex >= static_cast<int>(miniGameTemplateAddresses.size());
    if (last) {
        OnSequenceOver();
        // Without repeating, the last game stays in place and the phase remains Over.
        if (!startAgainWhenOver) co_return;
    }
    _phase = Phase::Closing;
    // Before the unload, because the transition type is read from the current game, and the pause
    // gives the cover time to show before the game disappears.
    HandleTransition(TransitionType::In);
    co_await _halfSecond;
    UnloadCurrentGame();
    if (last) {
        _currentTemplateIndex = 0;
        ++_cycles;
    }
    LoadNextGame();
}

void GameSequenceHandler::OnSequenceOver() {
    // Set before the event, so listeners see Over. With repeating on, the event fires at the end
    // of each completed round, and CoFinish then moves on to Closing.
    _phase = Phase::Over;
    onSequenceComplete.Invoke();
    engine::log::Info("Sequence Over");
}

}  // namespace VantroBase::Core::Scripts

using VantroBase::Core::Scripts::GameSequenceHandler;
TOBBI_REGISTER_COMPONENT(GameSequenceHandler);
// Instance is static and outlives the scene's objects, so a reset has to clear it explicitly.
TOBBI_STATIC_RESET(GameSequenceHandler, [] { GameSequenceHandler::Instance = nullptr; });
