#pragma once
// Plays mini-game templates one after another in one scene: loads a game, starts it once the
// loading screen has opened, waits for its completion, celebrates, closes the loading screen, throws
// the game away and loads the next. Only one mini-game exists at a time.
#include <memory>
#include <string>
#include <vector>

#include "app/LoadingSceneHandler.h"
#include "app/SingletonComponent.h"
#include "engine/anim/Animator.h"
#include "engine/content/Catalog.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioClip;
}

namespace VantroBase::Core::Scripts {

class MiniGame;
class SceneObjectPool;

enum class TransitionType {
    In = 0,   // close the loading screen over the scene
    Out = 1,  // open it again
};

struct MiniGameGroupAddress {
    std::vector<std::string> miniGamesGroup;
    void Fields(engine::FieldVisitor& v) { v("miniGamesGroup", miniGamesGroup); }
};

class GameSequenceHandler : public SingletonComponent<GameSequenceHandler> {
public:
    TOBBI_COMPONENT(GameSequenceHandler)

    enum class Phase { WaitingForCatalogue, Loading, Starting, Playing, Celebrating, Closing, Over, Invalid };

    std::shared_ptr<engine::AudioClip> bgMusic;
    bool haveRandomGame = false;
    std::string VictoryTemplateName = "Confetti_1";
    engine::Ref<engine::Animator> victoryAnimator;
    std::shared_ptr<engine::AudioClip> victorySoundClip;
    engine::ActionList<> onSequenceComplete;
    std::vector<std::string> miniGameTemplateAddresses;
    std::vector<MiniGameGroupAddress> _miniGameGroupTemplateAddresses;
    LoadingTransitionType loadingTransitionType = LoadingTransitionType::DefaultTransition;
    // After the last game the sequence starts again from the first position instead of stopping.
    bool startAgainWhenOver = false;
    engine::Ref<SceneObjectPool> gameObjectPool;

    static inline const std::string VictoryTrigger = "victory";

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // Subscribed to each game's completion: the first call loads the first game; later ones start
    // the finishing routine, once per game in play.
    void _LoadNextMiniGame();
    void LoadNextGame();
    // "" when the position has no address (the lists are checked before the first load).
    std::string GetNextGameTemplateAddress();
    void HandleTransition(TransitionType transitionType);
    void OnSequenceOver();

    MiniGame* currentGame() const { return _currentGame.get(); }
    int currentTemplateIndex() const { return _currentTemplateIndex; }
    Phase phase() const { return _phase; }
    int gamesLoaded() const { return _gamesLoaded; }
    int failedLoads() const { return _failedLoads; }

private:
    engine::Routine CoStart();
    engine::Routine CoLoad(std::string address);
    engine::Routine CoFinish();
    // Empty when the lists can run; otherwise what is wrong with them.
    std::string CheckAddresses() const;
    void OnGameLoaded(const std::string& address, engine::SceneObject* instance);
    void SkipFailedLoad(const std::string& address, const std::string& why);
    void OnGameCompleted(MiniGame* game);
    void StartCurrentGame();
    void UnloadCurrentGame();
    void LoadVictoryEffect();

    engine::Ref<MiniGame> _currentGame;
    bool _toShowConfetti = true;
    int _currentTemplateIndex = 0;
    engine::Seconds _halfSecond{0.5};
    engine::Seconds _twoSeconds{2};

    Phase _phase = Phase::WaitingForCatalogue;
    int _completeToken = 0;
    bool _anyGameShown = false;  // the first game opens with the screen's own reveal
    bool _loadingShown = false;  // this handler has closed the loading screen
    int _gamesLoaded = 0;
    int _failedLoads = 0;
    int _failedInARow = 0;
    int _cycles = 0;
    std::vector<std::string> _lastDrawn;  // per position: the address drawn last time round
    engine::LoadHandle<engine::TemplateAsset> _operationHandle;
    engine::LoadHandle<engine::TemplateAsset> _victoryHandle;
};

std::string_view PhaseName(GameSequenceHandler::Phase phase);

}  // namespace VantroBase::Core::Scripts
