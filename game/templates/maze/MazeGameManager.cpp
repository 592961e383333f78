/*
 * Takes one maze from its entrance to the end of the mini-game. OnCreate picks the maze and
 * listens to its MazeGenerator, OnStart shrinks it to nothing, and OnGameInit grows it back and
 * arms the hint. Generator events are passed on to the lists of the same name here, so templates
 * can wire to this object alone. On completion the game either celebrates and ends at once, or
 * starts a drive whose _onMovementEnd event carries the rest.
 */
#include "templates/maze/MazeGameManager.h"

#include <cmath>
#include <string>

#include "app/AppServices.h"
#include "app/AudioHandler.h"
#include "balloons/core/FingerDragDropTutoScript.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "screens/GameScreenHandler.h"
#include "templates/maze/MazeGenerator.h"
#include "templates/maze/MazeTile.h"
#include "templates/sequence/MiniGame.h"

namespace VantroBase::Core::GameTemplates::Maze {

using VantroBase::Core::Scripts::MiniGame;

namespace {
constexpr float GROW_DELAY = 0.33f;
constexpr float GROW_TIME = 0.5f;

// Ignores z, so a difference in drawing depth does not lengthen the drive.
float PlanarDistance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(b.x - a.x, b.y - a.y); }
}  // namespace

void MazeGameManager::Fields(engine::FieldVisitor& v) {
    v("_mazeIndex", _mazeIndex);
    v("_mazeObjects", _mazeObjects);
    v("_startObject", _startObject);
    v("_endObject", _endObject);
    v("_sparkleParticle", _sparkleParticle);
    v("_gameOverSound", _gameOverSound);
    v("_moveObjectOnMaze", _moveObjectOnMaze);
    v("_objectToMoveTemplate", _objectToMoveTemplate);
    v("_moveSpeed", _moveSpeed);
    v("_rotateObject", _rotateObject);
    v("_onMovementStart", _onMovementStart);
    v("_onMovementEnd", _onMovementEnd);
    v("OnPointerDown", OnPointerDown);
    v("OnPointerUp", OnPointerUp);
    v("OnMazeStart", OnMazeStart);
    v("OnMazeComplete", OnMazeComplete);
    v("OnCorrectTileEnter", OnCorrectTileEnter);
    v("OnIncorrectTileEnter", OnIncorrectTileEnter);
    v("OnTileChanged", OnTileChanged);
    v("_stepSound", _stepSound);
    v("_goalReachedSound", _goalReachedSound);
    v("_introSound", _introSound);
    v("_hintHand", _hintHand);
    v("_hintDelay", _hintDelay);
    // Registered by name so that events in template data can call them.
    v.Method("OnGameInit", [this] { OnGameInit(); });
    v.Method("PlayGameOverEffects", [this] { PlayGameOverEffects(); });
    v.Method("ShowHint", [this] { ShowHint(); });
    v.Method("HideHint", [this] { HideHint(); });
}

void MazeGameManager::RuntimeState(engine::StateWriter& w) const {
    w.Flag("initialised", _initDone);
    w.Flag("driveStarted", _driveStarted);
    w.Flag("driveFinished", _driveFinished);
    if (const engine::SceneObject* moved = _movedObject.get()) w.Point("moved", moved->transform().position());
}

// Runs the lookups before OnStart, which sets the maze's scale to zero. If the maze or its
// generator is missing, the references stay empty and the later steps check for that.
void MazeGameManager::OnCreate() {
    if (_mazeIndex < 0 || _mazeIndex >= static_cast<int>(_mazeObjects.size()) || !_mazeObjects[static_cast<size_t>(_mazeIndex)]) {
        engine::log::Error("MazeGameManager '" + gameObject().Path() + "': no maze at index " +
                           std::to_string(_mazeIndex));
        return;
    }
    engine::SceneObject* maze = _mazeObjects[static_cast<size_t>(_mazeIndex)].get();
    _mazeTransform = maze;
    // Kept as the target for CoGrowIn, since OnStart overwrites the scale.
    _initialScale = maze->transform().localScale();
    // Remembered here so that the sparkle, the star and the final turn use the goal's place as it
    // was at creation, even if the goal moves later.
    if (engine::SceneObject* end = _endObject.get()) _endObjectPosition = end->transform().position();
    _mazeGenerator = maze->GetComponent<MazeGenerator>();
    MazeGenerator* g = _mazeGenerator.get();
    if (!g) {
        engine::log::Error("MazeGameManager '" + gameObject().Path() + "': the maze '" + maze->name +
                           "' has no MazeGenerator");
        return;
    }
    // Runs the ending. The second listener on the same event, further down, only passes it on to
    // this object's own list.
    g->OnMazeComplete.AddListener([this](MazeTile* t) { OnGameComplete(t); });
    g->OnPointerDown.AddListener([this](MazeTile* t) { OnPointerDown.Invoke(t); });
    g->OnPointerUp.AddListener([this](MazeTile* t) { OnPointerUp.Invoke(t); });
    g->OnMazeStart.AddListener([this](MazeTile* t) {
        HideHint();
        OnMazeStart.Invoke(t);
    });
    g->OnMazeComplete.AddListener([this](MazeTile* t) { OnMazeComplete.Invoke(t); });
    g->OnCorrectTileEnter.AddListener([this](MazeTile* t) { OnCorrectTileEnter.Invoke(t); });
    g->OnIncorrectTileEnter.AddListener([this](MazeTile* t) { OnIncorrectTileEnter.Invoke(t); });
    // The generator raises this for steps back as well as forward, so both make the step sound.
    g->OnTileChanged.AddListener([this](MazeTile* a, MazeTile* b) {
        PlayClip(_stepSound, true);
        OnTileChanged.Invoke(a, b);
    });
}

void MazeGameManager::OnStart() {
    // Must come before OnGameInit, which may follow at once, so that the maze grows from nothing.
    if (engine::SceneObject* maze = _mazeTransform.get()) maze->transform().SetLocalScale({0, 0, 0});
    // Outside a sequence nobody calls the init: the maze then starts by itself.
    const MiniGame* game = GetComponent<MiniGame>();
    if (!game || !game->gameSequenceHandler) OnGameInit();
}

void MazeGameManager::OnGameInit() {
    // Both OnStart and a sequence can call this. The flag keeps the intro sound and the growth to
    // a single run.
    if (_initDone) return;
    _initDone = true;
    PlayClip(_introSound);
    StartRoutine(CoGrowIn());
}

// With the default _hintDelay the hint is due 0.33 + 0.5 + 2.5 = 3.33 s after the init, provided
// nothing has been drawn by then.
engine::Routine MazeGameManager::CoGrowIn() {
    co_await engine::Seconds(GROW_DELAY);
    if (engine::SceneObject* maze = _mazeTransform.get())
        engine::DoScale(maze->transform(), _initialScale, GROW_TIME).SetEase(engine::Ease::OutBack);
    co_await engine::Seconds(GROW_TIME);
    MazeGenerator* g = _mazeGenerator.get();
    // The name given here is what HideHint uses to cancel a hint that is still waiting.
    if (g && !g->_mazeStartInvoked) Invoke("ShowHint", _hintDelay, [this] { ShowHint(); });
}

void MazeGameManager::ShowHint() {
    FingerDragDropTutoScript* hand = _hintHand.get();
    MazeGenerator* g = _mazeGenerator.get();
    // Checked again because this is also callable by name from template data, at any stage of the
    // game.
    if (!hand || !g || g->_mazeStartInvoked || g->_mazeCompleteInvoked) return;
    const std::vector<MazeTile*> path = g->GetCorrectTiles();
    // GetCorrectTiles returns an empty list for a maze with broken links, and a single tile gives
    // the hand nowhere to go.
    if (path.size() < 2) return;
    // From the start along the first straight run of the correct path.
    size_t last = 1;
    const auto dir = MazeGenerator::GetOrientation(path[0]->transform().position(), path[1]->transform().position());
    // Stops at the first bend, and at tile 3 at the latest. For a path going right, right, up,
    // last grows from 1 to 2 and stops there, so the hand moves from tile 0 to tile 2.
    while (last + 1 < path.size() && last < 3 &&
           MazeGenerator::GetOrientation(path[last]->transform().position(), path[last + 1]->transform().position()) == dir)
        ++last;
    // The targets are set before the hand is switched on and its demonstration begins.
    hand->ChangeStartTarget(&path[0]->gameObject());
    hand->ChangeEndTarget(&path[last]->gameObject());
    hand->ChangeStartPos(&path[0]->gameObject());
    hand->gameObject().SetActive(true);
    hand->ShowTuto();
}

void MazeGameManager::HideHint() {
    // Cancelled even without a hand, as the delayed call is armed regardless.
    CancelInvoke("ShowHint");
    if (FingerDragDropTutoScript* hand = _hintHand.get()) {
        hand->ResetMethod();
        hand->gameObject().SetActive(false);
    }
}

void MazeGameManager::PlayClip(const std::shared_ptr<engine::AudioClip>& clip, bool vary) {
    if (!clip || !AppServices::audio) return;
    if (vary)
        AppServices::audio->PlaySoundWithVariation(clip);
    else
        AppServices::audio->PlaySound(clip);
}

void MazeGameManager::OnGameComplete(MazeTile* tile) {
    (void)tile;
    HideHint();
    PlayClip(_goalReachedSound);
    if (_moveObjectOnMaze) {
        // The flag keeps a second completion event from starting a second drive.
        if (!_driveStarted) {
            _driveStarted = true;
            StartRoutine(MoveObjectOnMaze());
        }
        // No effects and no EndGame on this branch: what follows the drive depends on the
        // listeners of _onMovementEnd.
        return;
    }
    PlayGameOverEffects();
    if (MiniGame* game = GetComponent<MiniGame>()) game->EndGame();
}

void MazeGameManager::PlayGameOverEffects() {
    if (engine::ParticleSystem* sparkle = _sparkleParticle.get()) {
        if (_endObject) sparkle->transform().SetPosition(_endObjectPosition);
        sparkle->gameObject().SetActive(true);
        sparkle->Play();
    }
    PlayClip(_gameOverSound);
    if (GameScreenHandler::Instance) GameScreenHandler::SpawnStar(_endObjectPosition);
    if (engine::SceneObject* goal = _endObject.get())
        engine::DoPunchScale(goal->transform(), {0.35f, 0.35f, 0}, 0.6f, 6, 0.6f);
}

// Returns euler with only z replaced: 0 for right, 90 for up, 180 for left, -90 for down. From
// (0,0) to (0,3) the unit direction is (0,1), which gives 90. A 45 degree diagonal has an x of
// about 0.71 and counts as horizontal. The sprite is therefore expected to face right when
// unrotated.
engine::Vec3 MazeGameManager::Facing(engine::Vec3 from, engine::Vec3 to, engine::Vec3 euler) {
    engine::Vec3 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = length < 1e-5f ? engine::Vec3{0, 0, 0} : engine::Vec3{d.x / length, d.y / length, d.z / length};
    const float r = d.x;
    if (r > -0.5f && r < 0.5f)
        euler.z = d.y > 0.5f ? 90.0f : -90.0f;
    else
        euler.z = r > 0.5f ? 0.0f : 180.0f;
    return euler;
}

engine::Routine MazeGameManager::MoveObjectOnMaze() {
    _onMovementStart.Invoke();
    MazeGenerator* g = _mazeGenerator.get();
    const std::vector<MazeTile*> found = g ? g->GetCorrectTiles() : std::vector<MazeTile*>{};
    std::vector<engine::Vec3> points;
    // Positions are copied up front, so the drive follows the path as it stood at completion.
    for (MazeTile* t : found) points.push_back(t->transform().position());
    engine::SceneObject* moved =
        _objectToMoveTemplate ? engine::Instantiate(*_objectToMoveTemplate, &transform(), true) : nullptr;
    // Kept for RuntimeState and movedObject(), and left empty when nothing was created.
    _movedObject = moved;
    if (!moved || points.empty()) {
        // The game still ends: a maze without a drive is no reason to get stuck.
        engine::log::Error("MazeGameManager '" + gameObject().Path() + "': " +
                           (moved ? "no correct path to drive along" : "no object to drive") + "; the drive is skipped");
        _driveFinished = true;
        _onMovementEnd.Invoke();
        co_return;
    }
    // The driven character takes over from the one waiting at the start.
    if (engine::SceneObject* start = _startObject.get()) {
        moved->transform().SetPosition(start->transform().position());
        moved->transform().SetLocalScale(start->transform().localScale());
        start->SetActive(false);
    }
    float speed = _moveSpeed;
    // Written as a negated test so that NaN is caught too. Zero would otherwise divide the
    // distances below.
    if (!(speed > 0)) {
        engine::log::Error("MazeGameManager: a move speed of " + std::to_string(_moveSpeed) + " never arrives; using 1");
        speed = 1;
    }
    engine::Transform& t = moved->transform();
    // Time is distance over speed: 3 units at speed 1.5 take 2 s. The wait matches the tween, so
    // the next move starts as this one ends.
    const float first = PlanarDistance(t.position(), points[0]) / speed;
    engine::DoMove(t, points[0], first).SetEase(engine::Ease::Linear);
    co_await engine::Seconds(first);
    // A path of one tile has no segment to time.
    const float segment = points.size() >= 2 ? PlanarDistance(points[0], points[1]) / speed : 0;
    // Every step takes the time of the first one. The speed is constant only where path tiles are
    // evenly spaced, as GenerateMaze lays them.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        if (_rotateObject) t.SetLocalEulerAngles(Facing(points[i], points[i + 1], t.localEulerAngles()));
        engine::DoMove(t, points[i + 1], segment).SetEase(engine::Ease::Linear);
        co_await engine::Seconds(segment);
    }
    // The drive stops on the last tile, and the object is then turned towards the goal.
    if (_rotateObject) t.SetLocalEulerAngles(Facing(t.position(), _endObjectPosition, t.localEulerAngles()));
    // Set before the event, so listeners already see driveFinished() as true.
    _driveFinished = true;
    _onMovementEnd.Invoke();
}

}  // namespace VantroBase::Core::GameTemplates::Maze

using VantroBase::Core::GameTemplates::Maze::MazeGameManager;
TOBBI_REGISTER_COMPONENT(MazeGameManager);
