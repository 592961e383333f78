#pragma once
// Places one maze of a mini-game, grows it in when the game starts, shows the hint hand until the
// child starts drawing, and on completion celebrates (or first drives the character along the
// correct path) and ends the mini-game.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"

class FingerDragDropTutoScript;

namespace VantroBase::Core::GameTemplates::Maze {

class MazeGenerator;
class MazeTile;

class MazeGameManager : public engine::Component {
public:
    TOBBI_COMPONENT(MazeGameManager)

    int _mazeIndex = 0;
    std::vector<engine::Ref<engine::SceneObject>> _mazeObjects;
    engine::Ref<engine::SceneObject> _startObject;
    engine::Ref<engine::SceneObject> _endObject;
    engine::Ref<engine::ParticleSystem> _sparkleParticle;
    std::shared_ptr<engine::AudioClip> _gameOverSound;
    bool _moveObjectOnMaze = false;
    std::shared_ptr<engine::TemplateAsset> _objectToMoveTemplate;
    float _moveSpeed = 1;
    bool _rotateObject = false;
    engine::ActionList<> _onMovementStart;
    engine::ActionList<> _onMovementEnd;
    engine::ActionList<MazeTile*> OnPointerDown;
    engine::ActionList<MazeTile*> OnPointerUp;
    engine::ActionList<MazeTile*> OnMazeStart;
    engine::ActionList<MazeTile*> OnMazeComplete;
    engine::ActionList<MazeTile*> OnCorrectTileEnter;
    engine::ActionList<MazeTile*> OnIncorrectTileEnter;
    engine::ActionList<MazeTile*, MazeTile*> OnTileChanged;
    // Feedback for a small child: a soft sound on every step, a chime when the goal is reached, the
    // hint hand while nothing has been drawn.
    std::shared_ptr<engine::AudioClip> _stepSound;
    std::shared_ptr<engine::AudioClip> _goalReachedSound;
    std::shared_ptr<engine::AudioClip> _introSound;
    engine::Ref<FingerDragDropTutoScript> _hintHand;
    float _hintDelay = 2.5f;

    engine::Ref<engine::SceneObject> _mazeTransform;
    engine::Vec3 _initialScale{1, 1, 1};
    engine::Ref<MazeGenerator> _mazeGenerator;
    engine::Vec3 _endObjectPosition;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;

    // Grows the maze in (after a short pause) and arms the hint.
    void OnGameInit();
    void OnGameComplete(MazeTile* tile);
    engine::Routine MoveObjectOnMaze();
    // The goal's celebration: sparkle, sound, a star; the drive's end is wired to it in the template.
    void PlayGameOverEffects();
    void ShowHint();
    void HideHint();

    engine::SceneObject* movedObject() const { return _movedObject.get(); }
    bool driveStarted() const { return _driveStarted; }
    bool driveFinished() const { return _driveFinished; }

private:
    engine::Routine CoGrowIn();
    void PlayClip(const std::shared_ptr<engine::AudioClip>& clip, bool vary = false);
    static engine::Vec3 Facing(engine::Vec3 from, engine::Vec3 to, engine::Vec3 euler);

    engine::Ref<engine::SceneObject> _movedObject;
    bool _initDone = false;
    bool _driveStarted = false;
    bool _driveFinished = false;
    bool _reportedBadMaze = false;
};

}  // namespace VantroBase::Core::GameTemplates::Maze
