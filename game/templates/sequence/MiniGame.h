#pragma once
// The contract between a mini-game template and the sequence that hosts it: the sequence starts the
// game through its init event and the game reports its end through its complete event.
#include <memory>

#include "app/LoadingSceneHandler.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
}

namespace VantroBase::Core::Scripts {

class GameSequenceHandler;

class MiniGame : public engine::Component {
public:
    TOBBI_COMPONENT(MiniGame)

    // The sequence among the object's ancestors; empty when the game runs on its own.
    engine::Ref<GameSequenceHandler> gameSequenceHandler;
    LoadingTransitionType nextGameTransitionType = LoadingTransitionType::DefaultTransition;
    bool playConfettiOnEnd = true;
    engine::ActionList<> onGameComplete;
    engine::ActionList<> onGameInit;
    engine::ActionList<> onGameUnload;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;

    virtual void InitGame();
    void EndGame();
    void EndGame(float delay);
    void PlaySound(std::shared_ptr<engine::AudioClip> audioClip);
    void PlayBgSound(std::shared_ptr<engine::AudioClip> audioClip);
    void ShowLoadingTransition(LoadingTransitionType transitionType);
    void StopLoadingTransition();

    bool initialised() const { return _initCount > 0; }
    int completions() const { return _completeCount; }

private:
    int _initCount = 0;
    int _completeCount = 0;
};

}  // namespace VantroBase::Core::Scripts
