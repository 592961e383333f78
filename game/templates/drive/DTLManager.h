#pragma once
// The two-lane drive: a vehicle drives right along an endless road of three leapfrogging pieces, a tap
// moves its body to the other lane, road objects are picked up or bumped into, and near the finish
// it slows to a stop at the marker and the game is over. The camera follows the vehicle.
#include <array>
#include <memory>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class PointerClickHandler;

namespace VantroBase::Core::GameTemplates::DrivingTwoLanes {

class DTLManager : public engine::Component {
public:
    TOBBI_COMPONENT(DTLManager)

    static constexpr float Width = 25.6f;
    static constexpr float EaseDuration = 0.5f;
    // A piece this far behind the camera is out of sight on any screen and moves three widths ahead.
    static constexpr float RecycleDistance = 50.2f;
    static constexpr float FinishDistance = 10;

    engine::Ref<engine::SceneObject> _vehicleTransform;
    std::vector<engine::Ref<engine::SceneObject>> _tires;
    engine::Ref<engine::SceneObject> _background;
    float _currentSpeed = 0;
    float _minY = 0;
    float _maxY = 0;
    engine::Ref<engine::SceneObject> _endTransform;
    engine::Vec3 _endPosition;
    bool _stopInstantlyOnGameOver = false;
    bool _useAlternateControl = false;
    float _angleChange = 0;
    float _maxAngle = 0;
    float _ySpeedMultiplier = 0;
    engine::ActionList<> OnPickObject;
    engine::ActionList<> OnHitObject;
    engine::ActionList<> OnGameOver;
    // The touch area whose presses call OnTap (or OnPointerDown and OnPointerUp with the alternate
    // control), and the camera's distance ahead of the vehicle while it follows.
    engine::Ref<PointerClickHandler> _touchArea;
    bool _cameraFollows = true;
    float _cameraOffsetX = 5;
    std::shared_ptr<engine::AudioClip> _laneChangeSound;
    std::shared_ptr<engine::AudioClip> _startSound;
    std::shared_ptr<engine::AudioClip> _finishSound;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

    void OnTap();
    void OnPointerDown();
    void OnPointerUp();
    void StartVehicle();
    void StopVehicle(float endPosition, bool gameOver);
    // The finish's cheer: its sound and a ring of stars around the vehicle.
    void Celebrate();

    const std::array<engine::Ref<engine::SceneObject>, 3>& backgrounds() const { return _backgrounds; }
    bool isInBottomLane() const { return _isInBottomLane; }
    bool carStopped() const { return _carStopped; }
    engine::SceneObject* motor() const { return _motor.get(); }
    int gameOvers() const { return _gameOvers; }

private:
    engine::Routine SlowDown(float endX, bool gameOver);
    void RaiseGameOver();
    void RecycleRoad();
    void DriveAlternate(float dt);

    std::array<engine::Ref<engine::SceneObject>, 3> _backgrounds;
    engine::Ref<engine::SceneObject> _mainCameraTransform;
    engine::Ref<engine::SceneObject> _thisTransform;
    engine::Ref<engine::SceneObject> _motor;
    bool _isInBottomLane = false;
    bool _acceptInput = true;
    bool _carStopped = false;
    float _currentSpeedBackup = 0;
    bool _moveUp = false;
    bool _moveDown = false;
    float _yChange = 0;
    engine::RoutineHandle _slowDown;
    engine::Tween _speedTween;
    int _gameOvers = 0;
    int _tapToken = 0, _downToken = 0, _upToken = 0;
};

}  // namespace VantroBase::Core::GameTemplates::DrivingTwoLanes
