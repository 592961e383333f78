/*
 * Drives a vehicle along x by a single speed value that several methods take turns writing.
 * OnStart saves the configured speed and parks the car at zero, StartVehicle eases back up to the
 * saved value, and the SlowDown routine brings it down to zero at a given x. OnUpdate turns that
 * speed into movement and wheel spin and starts the final slowdown near the finish, after which
 * OnLateUpdate places the camera. Lane changes move only the body, the vehicle's first child, so
 * they never disturb the forward motion.
 */
#include "templates/drive/DTLManager.h"

#include <algorithm>
#include <cmath>

#include "app/AppServices.h"
#include "app/AudioHandler.h"
#include "balloons/core/PointerClickHandler.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "screens/GameScreenHandler.h"

namespace VantroBase::Core::GameTemplates::DrivingTwoLanes {

namespace {
// An angle in degrees as a signed one: above 180 counts from the other side.
float Signed(float a) { return a > 180 ? a - 360 : a; }
}  // namespace

void DTLManager::Fields(engine::FieldVisitor& v) {
    v("_vehicleTransform", _vehicleTransform);
    v("_tires", _tires);
    v("_background", _background);
    v("_currentSpeed", _currentSpeed);
    v("_minY", _minY);
    v("_maxY", _maxY);
    v("_endTransform", _endTransform);
    v("_endPosition", _endPosition);
    v("_stopInstantlyOnGameOver", _stopInstantlyOnGameOver);
    v("_useAlternateControl", _useAlternateControl);
    v("_angleChange", _angleChange);
    v("_maxAngle", _maxAngle);
    v("_ySpeedMultiplier", _ySpeedMultiplier);
    v("OnPickObject", OnPickObject);
    v("OnHitObject", OnHitObject);
    v("OnGameOver", OnGameOver);
    v("_touchArea", _touchArea);
    v("_cameraFollows", _cameraFollows);
    v("_cameraOffsetX", _cameraOffsetX);
    v("_laneChangeSound", _laneChangeSound);
    v("_startSound", _startSound);
    v("_finishSound", _finishSound);
    v.Method("Celebrate", [this] { Celebrate(); });
    v.Method("OnTap", [this] { OnTap(); });
    v.Method("OnPointerDown", [this] { OnPointerDown(); });
    v.Method("OnPointerUp", [this] { OnPointerUp(); });
    v.Method("StartVehicle", [this] { StartVehicle(); });
    // Content can pass only the position, so a stop requested this way never raises OnGameOver.
    v.Method("StopVehicle", [this](float x) { StopVehicle(x, false); });
}

void DTLManager::RuntimeState(engine::StateWriter& w) const {
    w.Number("speed", _currentSpeed);
    w.Flag("bottomLane", _isInBottomLane);
    w.Flag("acceptInput", _acceptInput);
    w.Flag("carStopped", _carStopped);
    w.Count("gameOvers", _gameOvers);
    if (const engine::SceneObject* v = _vehicleTransform.get()) w.Point("vehicle", v->transform().position());
    if (const engine::SceneObject* m = _motor.get()) w.Point("body", m->transform().position());
}

void DTLManager::OnCreate() {
    _thisTransform = &gameObject();
    engine::SceneObject* vehicle = _vehicleTransform.get();
    if (vehicle && vehicle->transform().childCount() > 0) _motor = &vehicle->transform().GetChild(0)->gameObject();
    // This only logs. Without a vehicle OnUpdate returns early, and without a body OnTap does.
    if (!vehicle || !_motor)
        engine::log::Error("DTLManager '" + gameObject().Path() + "' needs a vehicle with its body as first child");
    // The lane distance that OnTap adds or subtracts: limits of -2.5 and 0.5 give 3.
    _yChange = std::abs(_maxY - _minY);
}

void DTLManager::OnStart() {
    if (engine::SceneObject* piece = _background.get()) {
        _backgrounds[0] = piece;
        for (int i = 1; i < 3; ++i) {
            // The copies go one width to the left and one to the right of x = 0, so the original
            // piece is expected at 0 for the road to have no gap.
            const float x = i == 1 ? -Width : Width;
            engine::SceneObject* copy = engine::Clone(*piece, &transform());
            if (!copy) continue;
            copy->transform().SetPosition({x, 0, -1});
            copy->transform().SetEulerAngles({0, 0, 0});
            _backgrounds[static_cast<size_t>(i)] = copy;
        }
    }
    if (engine::SceneObject* end = _endTransform.get()) end->transform().SetPosition(_endPosition);
    if (engine::Camera* camera = engine::Camera::main()) _mainCameraTransform = &camera->gameObject();
    // Must be saved before the speed is zeroed: StartVehicle eases to this value and SlowDown uses
    // it as its upper limit.
    _currentSpeedBackup = _currentSpeed;
    _currentSpeed = 0;
    // Tapping needs a known lane to start from, so the body is set on the lower one and the flag
    // agrees with it. The alternate control keeps the body where the scene put it.
    if (!_useAlternateControl) {
        if (engine::SceneObject* body = _motor.get()) {
            engine::Vec3 p = body->transform().position();
            p.y = _minY;
            body->transform().SetPosition(p);
        }
        _isInBottomLane = true;
    }
    if (PointerClickHandler* area = _touchArea.get()) {
        // The control scheme is looked up at each press, so changing the flag later takes effect
        // without subscribing again.
        _downToken = area->OnDown.Subscribe([this](engine::SceneObject*, engine::Vec3) {
            if (_useAlternateControl)
                OnPointerDown();
            else
                OnTap();
        });
        _upToken = area->OnUp.Subscribe([this](engine::SceneObject*, engine::Vec3) {
            if (_useAlternateControl) OnPointerUp();
        });
    }
}

void DTLManager::OnDestroy() {
    // Both callbacks capture this object, so they must not stay in a touch area that outlives it.
    if (PointerClickHandler* area = _touchArea.get()) {
        area->OnDown.Unsubscribe(_downToken);
        area->OnUp.Unsubscribe(_upToken);
    }
    // The next game of the screen starts with the camera where it was.
    if (_cameraFollows)
        if (engine::SceneObject* camera = _mainCameraTransform.get()) {
            engine::Vec3 p = camera->transform().position();
            p.x = 0;
            camera->transform().SetPosition(p);
        }
}

void DTLManager::OnUpdate() {
    engine::SceneObject* vehicle = _vehicleTransform.get();
    if (!vehicle) return;
    // The trigger measures to _endPosition, while the stop itself aims at the marker's current
    // position. The test is already active before StartVehicle, so a car placed within 10 units of
    // the end finishes at once.
    if (!_carStopped && std::abs(_endPosition.x - vehicle->transform().position().x) < FinishDistance) {
        const float endX = _endTransform ? _endTransform->transform().position().x : _endPosition.x;
        // Set before the routine starts so that later frames do not start another one; it also
        // makes OnTap ignore further taps.
        _carStopped = true;
        _slowDown = StartRoutine(SlowDown(endX, true));
    }
    // The pieces follow the camera rather than the speed, so this runs even while the car stands.
    RecycleRoad();
    if (_currentSpeed == 0) return;
    const float dt = static_cast<float>(engine().time().deltaTime);
    vehicle->transform().Translate({_currentSpeed * dt, 0, 0});
    for (const auto& tire : _tires)
        if (engine::SceneObject* t = tire.get()) {
            engine::Vec3 e = t->transform().localEulerAngles();
            // A wheel turns 90 degrees per unit driven, so at speed 4 it makes one turn a second.
            // The angle decreases because driving right rolls a wheel clockwise.
            e.z -= _currentSpeed * dt * 90;
            t->transform().SetLocalEulerAngles(e);
        }
    if (_useAlternateControl) DriveAlternate(dt);
}

// Moving a piece by three widths puts it right after the other two. With pieces at -25.6, 0 and
// 25.6, the first moves to 51.2 once the camera passes 24.6. A piece moves at most once per call,
// so a long camera jump takes several frames to catch up.
void DTLManager::RecycleRoad() {
    const engine::SceneObject* camera = _mainCameraTransform.get();
    if (!camera) return;
    const float cameraX = camera->transform().position().x;
    for (const auto& ref : _backgrounds) {
        engine::SceneObject* piece = ref.get();
        if (!piece) continue;
        // Only a piece left behind moves; one far ahead stays put (it would run away from the car).
        if (cameraX - piece->transform().position().x > RecycleDistance)
            piece->transform().Translate({3 * Width, 0, 0});
    }
}

// Moves and tilts the body while the alternate control is in use. Before the first press neither
// direction is set and the body stays level with its start; after that it is always rising or
// sinking, until the limits hold it.
void DTLManager::DriveAlternate(float dt) {
    engine::SceneObject* body = _motor.get();
    if (!body || (!_moveUp && !_moveDown)) return;
    engine::Transform& t = body->transform();
    engine::Vec3 p = t.position();
    engine::Vec3 e = t.localEulerAngles();
    // Clamping needs a signed angle: a slight downward tilt read as 350 would otherwise be clamped
    // to +_maxAngle instead of staying at -10.
    float a = Signed(e.z);
    // Climbing scales with the driving speed, so the body also rises more slowly while the car
    // brakes.
    const float dy = _currentSpeed * _ySpeedMultiplier * dt;
    const float da = _angleChange * dt;
    if (_moveUp) {
        // The nose tilts up while climbing, and once the upper limit is reached the tilt runs back
        // to 0. With _angleChange 60, _maxAngle 20 and a frame of 0.02 s, each frame changes it by
        // 1.2 degrees.
        p.y = std::clamp(p.y + dy, _minY, _maxY);
        if (std::abs(p.y - _maxY) < 0.0001f)
            a = std::clamp(Signed(a - da), 0.0f, _maxAngle);
        else
            a = std::clamp(Signed(a + da), -_maxAngle, _maxAngle);
    } else {
        // The mirror case: the nose dips while sinking and levels out from below at the lower
        // limit.
        p.y = std::clamp(p.y - dy, _minY, _maxY);
        if (std::abs(p.y - _minY) < 0.0001f)
            a = std::clamp(Signed(a + da), -_maxAngle, 0.0f);
        else
            a = std::clamp(Signed(a - da), -_maxAngle, _maxAngle);
    }
    e.z = a;
    t.SetLocalEulerAngles(e);
    t.SetPosition(p);
}

void DTLManager::OnLateUpdate() {
    if (!_cameraFollows) return;
    engine::SceneObject* camera = _mainCameraTransform.get();
    const engine::SceneObject* vehicle = _vehicleTransform.get();
    if (!camera || !vehicle) return;
    engine::Vec3 p = camera->transform().position();
    // Done after the vehicle has moved in OnUpdate, so the camera does not trail a frame behind.
    // Only x changes.
    p.x = vehicle->transform().position().x + _cameraOffsetX;
    camera->transform().SetPosition(p);
}

void DTLManager::OnTap() {
    engine::SceneObject* body = _motor.get();
    if (!_acceptInput || _carStopped || !body) return;
    // The target is computed from the body's current height, so taps must wait for the move to
    // end. With lanes at -2 and 1, a tap accepted halfway up at -0.5 would send the body to -3.5.
    _acceptInput = false;
    const float to = body->transform().localPosition().y + (_isInBottomLane ? _yChange : -_yChange);
    _isInBottomLane = !_isInBottomLane;
    // The tween runs on the body, so its completion checks that this manager still exists.
    engine::Ref<DTLManager> self = this;
    engine::DoLocalMoveY(body->transform(), to, EaseDuration).SetEase(engine::Ease::InOutSine).OnComplete([self] {
        if (DTLManager* m = self.get()) m->_acceptInput = true;
    });
    if (_laneChangeSound && AppServices::audio) AppServices::audio->PlaySoundWithVariation(_laneChangeSound);
}

void DTLManager::OnPointerDown() {
    _moveUp = true;
    _moveDown = false;
}

void DTLManager::OnPointerUp() {
    // Releasing means sinking, not holding the height.
    _moveUp = false;
    _moveDown = true;
}

void DTLManager::Celebrate() {
    if (_finishSound && AppServices::audio) AppServices::audio->PlaySound(_finishSound);
    // The body is preferred because it is the part that sits in the current lane.
    const engine::SceneObject* vehicle = _motor ? _motor.get() : _vehicleTransform.get();
    if (!vehicle || !GameScreenHandler::Instance) return;
    const engine::Vec3 at = vehicle->transform().position();
    for (int i = 0; i < 6; ++i) {
        // Steps of about 60 degrees place six stars on a flattened ring centred 0.8 above the car;
        // the first is 2.2 to its right, the fourth 2.2 to its left.
        const float a = static_cast<float>(i) * 1.0472f;
        GameScreenHandler::SpawnStar({at.x + 2.2f * std::cos(a), at.y + 1.6f * std::sin(a) + 0.8f, 0});
    }
}

void DTLManager::StartVehicle() {
    if (_startSound && AppServices::audio) AppServices::audio->PlaySound(_startSound);
    _speedTween.Kill();
    _speedTween = engine::DoFloat(
                      [this] { return _currentSpeed; }, [this](float s) { _currentSpeed = s; }, _currentSpeedBackup,
                      EaseDuration)
                      .SetEase(engine::Ease::InSine)
                      .SetTarget(this);
    // Lets OnTap accept taps again and arms the finish test in OnUpdate.
    _carStopped = false;
}

void DTLManager::StopVehicle(float endPosition, bool gameOver) {
    // Two slowdowns would both write the speed. The one replaced here ends without raising its
    // game over.
    if (_slowDown.IsRunning()) StopRoutine(_slowDown);
    _carStopped = true;
    _slowDown = StartRoutine(SlowDown(endPosition, gameOver));
}

void DTLManager::RaiseGameOver() {
    // Counted first, so a listener that reads gameOvers() already sees this one.
    ++_gameOvers;
    OnGameOver.Invoke();
}

engine::Routine DTLManager::SlowDown(float endX, bool gameOver) {
    // A start that is still easing in would keep overwriting the speed set below.
    _speedTween.Kill();
    // The instant stop applies only to a game over; other stops still glide.
    if (gameOver && _stopInstantlyOnGameOver) {
        _currentSpeed = 0;
        RaiseGameOver();
        co_return;
    }
    for (;;) {
        // Tested before the speed is set, so a car that is already standing ends here at once.
        // Game over is raised only when the speed is exactly zero.
        if (_currentSpeed <= 0.1f) {
            _currentSpeed = 0;
            if (gameOver) RaiseGameOver();
            co_return;
        }
        const engine::SceneObject* vehicle = _vehicleTransform.get();
        const float x = vehicle ? vehicle->transform().position().x : endX;
        // The speed equals the distance left, capped at the cruising speed, which gives a soft
        // stop. With a cruising speed of 5, 8 units left still means 5, 2 units left means 2, and
        // within 0.1 the loop ends. Past the target the value is 0, and so it is when the vehicle
        // is gone.
        _currentSpeed = std::clamp(endX - x, 0.0f, _currentSpeedBackup);
        co_await engine::NextFrame();
    }
}

}  // namespace VantroBase::Core::GameTemplates::DrivingTwoLanes

using VantroBase::Core::GameTemplates::DrivingTwoLanes::DTLManager;
TOBBI_REGISTER_COMPONENT(DTLManager);
