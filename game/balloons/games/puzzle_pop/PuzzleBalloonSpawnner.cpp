/*
 * Two phases share one piece counter. In the first, each request either releases the next puzzle
 * piece by number or counts as an empty balloon, with limits that bound the luck; SpawnLogic
 * clones the piece, grows it and flies it to its home. The release that fills the counter starts
 * SecondPhase, which clears the balloons, stops spawning, raises the board and hands over to the
 * puzzle's own pieces, sometimes with a drag hint. ResetBalloons zeroes the counter for another
 * round. The closing methods pass calls on to balloonSpawnner and do nothing without one.
 */
#include "balloons/games/puzzle_pop/PuzzleBalloonSpawnner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "balloons/core/BalloonGameManager.h"
#include "balloons/games/puzzle_pop/PuzzlePopHandler.h"
#include "balloons/games/puzzle_pop/PuzzlePopScript.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "screens/SelectionScreenHandler.h"

using VantroBase::GameUtils::Scripts::Basic::Draggable;

namespace {
// A copy is full size after 0.5 seconds and sets off after 1, so it hangs still for half a second
// in between, which is when the going voice is due.
constexpr float GROW_TIME = 0.5f;
constexpr float BEFORE_FLIGHT = 1;
constexpr float GOING_VOICE_DELAY = 0.5f;
constexpr float TUTO_DELAY = 0.5f;

// Null when there is no handler or it has no puzzle, so callers test the result. It is asked again
// after a wait instead of being kept.
PuzzlePopScript* CurrentPuzzle() {
    PuzzlePopHandler* handler = PuzzlePopHandler::Instance.get();
    return handler ? handler->GetCurrentPuzzle() : nullptr;
}

// Everything of the copy that could still be grabbed or matched goes: it only flies.
void MakeUntouchable(engine::SceneObject& copy) {
    if (auto* draggable = copy.GetComponent<Draggable>()) copy.engine().Destroy(draggable);
    if (auto* collider = copy.GetComponent<engine::Collider2D>()) copy.engine().Destroy(collider);
    for (const auto& child : copy.children())
        if (child->name == VantroBase::GameUtils::Scripts::Entity::InteractionColliderName)
            copy.engine().Destroy(child.get());
}
}  // namespace

void PuzzleBalloonSpawnner::Fields(engine::FieldVisitor& v) {
    v("balloonSpawnner", balloonSpawnner);
    v("pieceSpawnParent", pieceSpawnParent);
    v("maxPieceToSpawn", maxPieceToSpawn);
    v("secondPhaseSpeed", secondPhaseSpeed);
    v("isAttachTuto", isAttachTuto);
    v("fingerTapScript", fingerTapScript);
    v("handParent", handParent);
    v("fingerDragandDropScript", fingerDragandDropScript);
    v("maxSuccessLimit", maxSuccessLimit);
    v("maxfailureLimit", maxfailureLimit);
    v.Method("HideTuto", [this] { HideTuto(); });
}

void PuzzleBalloonSpawnner::RuntimeState(engine::StateWriter& w) const {
    w.Count("currentPiecesSpawnned", currentPiecesSpawnned);
    w.Count("currentSuccessCount", currentSuccessCount);
    w.Count("currentFailureCount", currentFailureCount);
    w.Flag("phaseTwo", _phaseTwo);
    w.Flag("isTutoShown", isTutoShown);
}

void PuzzleBalloonSpawnner::OnCreate() {
    // The first spawner keeps the registration; a later one leaves it alone.
    if (!Instance) Instance = this;
}

void PuzzleBalloonSpawnner::OnDestroy() {
    if (Instance == this) Instance.reset();
}

void PuzzleBalloonSpawnner::OnEnable() {
    // A finger on any piece hides the drag hint.
    _pressToken = Draggable::OnAnyPointerDown.Subscribe([this](Draggable&) { HideTuto(); });
}

// The subscribed callback captures this, so it must not outlive the enabled time of the component.
void PuzzleBalloonSpawnner::OnDisable() { Draggable::OnAnyPointerDown.Unsubscribe(_pressToken); }

void PuzzleBalloonSpawnner::OnStart() {
    HideTuto();
    // A missing spawner is only reported here; the forwarding methods below each test for it.
    if (!balloonSpawnner) engine::log::Error("PuzzleBalloonSpawnner '" + gameObject().Path() + "' has no balloon spawner");
}

// --- phase one: pieces or empty balloons ----------------------------------------------------------

void PuzzleBalloonSpawnner::PuzzlePieceSpawnLogic(engine::Vec3 position, engine::Transform* parent) {
    // Once every piece is out, further pops change neither the pieces nor the two counts.
    if (currentPiecesSpawnned >= maxPieceToSpawn) return;
    // This limit is tested first, so it wins when both are reached. With maxSuccessLimit 2, the
    // pop after two counted releases is empty and the count starts again from 0.
    if (currentSuccessCount >= maxSuccessLimit) {
        FailBalloon();
        currentSuccessCount = 0;
    } else if (currentFailureCount < maxfailureLimit) {
        // Below both limits chance decides: a 1 makes the balloon empty, another value releases a
        // piece.
        if (engine::Random::Shared().Range(0, 2) == 1) {
            FailBalloon();
        } else {
            StartRoutine(SpawnLogic(position));
            ++currentSuccessCount;
        }
    } else {
        // Enough empty balloons have been counted, so this one surely asks for a piece and the
        // failure count starts over.
        StartRoutine(SpawnLogic(position));
        ++currentSuccessCount;
        currentFailureCount = 0;
    }
    (void)parent;
}

// Asks for a piece without consulting chance or either limit, but still adds to the success count
// that PuzzlePieceSpawnLogic reads.
void PuzzleBalloonSpawnner::SuccessBalloon(engine::Vec3 position, engine::Transform*) {
    StartRoutine(SpawnLogic(position));
    ++currentSuccessCount;
}

void PuzzleBalloonSpawnner::FailBalloon() {
    engine::log::Info("Empty Balloon");
    ++currentFailureCount;
}

engine::Routine PuzzleBalloonSpawnner::SpawnLogic(engine::Vec3 position) {
    PuzzlePopHandler* handler = PuzzlePopHandler::Instance.get();
    // The counter doubles as the index of the next piece. It is read here and advanced before the
    // first wait, so a release that overlaps this one takes the following piece and not the same
    // one.
    const int n = currentPiecesSpawnned;
    engine::SceneObject* piece = handler ? handler->GetPiecesbyIndex(n) : nullptr;
    engine::Transform* home = handler ? handler->GetPiecesTransformsbyIndex(n) : nullptr;
    // Leaving here does not advance the counter, so the next release tries the same number again.
    if (!piece || !home) {
        engine::log::Error("PuzzleBalloonSpawnner: the puzzle has no piece " + std::to_string(n) + " to release");
        co_return;
    }
    engine::log::Info("Spawn Piece");
    engine::Transform* parent = pieceSpawnParent ? &pieceSpawnParent->transform() : nullptr;
    engine::Ref<engine::SceneObject> copy = engine::Clone(*piece, position, {0, 0, 0}, parent);
    if (!copy) co_return;
    // The clone may come from a piece that is still switched off on the board, so the object and
    // the renderers up to two levels below it are turned on explicitly.
    copy->SetActive(true);
    handler->PlayPieceAppearAudio(0);
    for (const auto& child : copy->children()) {
        if (auto* r = child->GetComponent<engine::SpriteRenderer>()) r->SetEnabled(true);
        for (const auto& grandchild : child->children()) {
            if (auto* r = grandchild->GetComponent<engine::SpriteRenderer>()) r->SetEnabled(true);
            if (auto* box = grandchild->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
        }
    }
    // As big as the piece it stands for, wherever that piece hangs in the scene.
    const engine::Vec3 scale = piece->transform().lossyScale();
    // The clone hangs under another parent, so the piece's world scale is divided by that
    // parent's: 0.5 under a parent of 2 becomes 0.25. An axis where the parent's scale is 0 keeps
    // the undivided value, to avoid a division by zero.
    const engine::Vec3 parentScale = parent ? parent->lossyScale() : engine::Vec3{1, 1, 1};
    const engine::Vec3 local{parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                             parentScale.y != 0 ? scale.y / parentScale.y : scale.y, 1};
    copy->transform().SetLocalScale({0, 0, 0});
    engine::DoScale(copy->transform(), local, GROW_TIME);
    // The home position is copied before the wait, so the flight later needs no pointer into the
    // puzzle, which may have changed by then.
    const engine::Vec3 target = home->position();
    MakeUntouchable(*copy);
    currentPiecesSpawnned = n + 1;
    // Only the release that brought out the last piece opens the board, however the pops overlap.
    const bool last = currentPiecesSpawnned == maxPieceToSpawn;
    handler->PlayPieceGoingOnLocationAudio(GOING_VOICE_DELAY);
    co_await engine::Seconds(BEFORE_FLIGHT);
    // The copy may have been destroyed during the wait. The second phase below does not depend on
    // it and starts either way.
    if (copy) engine::DoMove(copy->transform(), target, FLIGHT_TIME);
    if (last) {
        engine::log::Info("Move Balloons Up & Open Puzzle Area");
        StartRoutine(SecondPhase());
    }
}

// --- phase two: the board -------------------------------------------------------------------------

float PuzzleBalloonSpawnner::RiseTime(float fromY) const {
    // A zero or negative speed would give an endless or negative time, so the longest rise is
    // used.
    if (secondPhaseSpeed <= 0) return MAX_RISE_TIME;
    // The distance is measured to y = 1, where the board comes to rest. From -9 at speed 5 it is
    // 10 / 5 = 2 seconds, or MAX_RISE_TIME if that is less.
    return std::min(std::abs(1 - fromY) / secondPhaseSpeed, MAX_RISE_TIME);
}

engine::Routine PuzzleBalloonSpawnner::SecondPhase() {
    _phaseTwo = true;
    if (PuzzlePopHandler* handler = PuzzlePopHandler::Instance.get()) handler->ChangeBG(true);
    co_await engine::Seconds(0);
    DestroyAllBalloons();
    SetCanSpawn(false);
    PuzzlePopHandler* handler = PuzzlePopHandler::Instance.get();
    if (handler) handler->PlayPuzzleAppearingAudio(0);
    PuzzlePopScript* puzzle = CurrentPuzzle();
    engine::SceneObject* board = puzzle ? puzzle->GetPuzzleImage() : nullptr;
    if (board) {
        board->SetActive(true);
        const float d = RiseTime(board->transform().position().y);
        engine::DoLocalMoveY(board->transform(), 1, d);
        // The wait equals the rise, so the pieces and their container are turned on only when the
        // board has arrived.
        co_await engine::Seconds(d);
    }
    // Looked up again because the current puzzle may have changed or gone while the board was
    // rising.
    puzzle = CurrentPuzzle();
    if (puzzle) {
        puzzle->TurnOnPuzzlePieces(true);
        puzzle->SetContainer(true);
    }
    // The flown copies go only after the puzzle's own pieces are turned on, as those now take
    // their place.
    if (engine::SceneObject* flying = pieceSpawnParent.get())
        for (const auto& child : flying->children()) engine().Destroy(child.get());
    PuzzleTutoLogic();
}

void PuzzleBalloonSpawnner::PuzzleTutoLogic() {
    // The hint is for a player who has just come from the selection screen. The flag is cleared
    // only once a hint is started, so a puzzle without pieces leaves it for the next one.
    if (!SelectionScreenHandler::cameFromSelectionScreen) return;
    PuzzlePopScript* puzzle = CurrentPuzzle();
    engine::SceneObject* pieces = puzzle ? puzzle->GetPuzzlepieceParent() : nullptr;
    const int count = pieces ? pieces->transform().childCount() : 0;
    if (count == 0) return;
    engine::SceneObject* piece = &pieces->transform().GetChild(engine::Random::Shared().Range(0, count))->gameObject();
    engine::SceneObject* slot = nullptr;
    // A piece and its slot are paired by equal object names, and the first match is taken. Without
    // a match slot stays null and is passed on like that.
    if (engine::SceneObject* slots = puzzle->GetContainerTransform())
        for (const auto& child : slots->children())
            if (child->name == piece->name) {
                slot = child.get();
                break;
            }
    StartRoutine(ShowTuto(piece, piece, slot, TUTO_DELAY));
    SelectionScreenHandler::cameFromSelectionScreen = false;
}

engine::Routine PuzzleBalloonSpawnner::ShowTuto(engine::Ref<engine::SceneObject> startPos,
                                                engine::Ref<engine::SceneObject> startTransform,
                                                engine::Ref<engine::SceneObject> endTransform, float delay) {
    if (isTutoShown) co_return;
    co_await engine::Seconds(delay);
    // The Refs are resolved only after the delay, so an object destroyed in the meantime arrives
    // as null, not as a dangling pointer.
    BalloonGameManager::ShowDragHint(handParent.get(), fingerDragandDropScript.get(), startPos.get(), startTransform.get(),
                                     endTransform.get());
    // HideTuto does not clear this, so a hint that has been hidden is not brought back by a later
    // call.
    isTutoShown = true;
}

void PuzzleBalloonSpawnner::HideTuto() {
    BalloonGameManager::HideDragHint(handParent.get(), fingerDragandDropScript.get());
}

// --- the plain spawner's part ---------------------------------------------------------------------

void PuzzleBalloonSpawnner::ResetBalloons() {
    // Both must be reset before spawning restarts: with the counter still full,
    // PuzzlePieceSpawnLogic would turn away every pop of the new round. The success and failure
    // counts carry over.
    currentPiecesSpawnned = 0;
    _phaseTwo = false;
    RestartSpawn();
}

void PuzzleBalloonSpawnner::DestroyAllBalloons() {
    if (BalloonSpawnner* s = balloonSpawnner.get()) s->DestroyAllBalloons();
}

void PuzzleBalloonSpawnner::SetCanSpawn(bool value) {
    if (BalloonSpawnner* s = balloonSpawnner.get()) s->SetCanSpawn(value);
}

void PuzzleBalloonSpawnner::RestartSpawn() {
    BalloonSpawnner* s = balloonSpawnner.get();
    if (!s) return;
    // The chain of the last picture ends here, so two never run side by side.
    s->StopRoutine(s->generateGameDataCoroutine);
    s->RestartSpawn();
}

void PuzzleBalloonSpawnner::ShowTutoMethod(engine::SceneObject* target) {
    // Only showing depends on isAttachTuto; HideTutoMethod passes its call on regardless.
    if (BalloonSpawnner* s = balloonSpawnner.get(); s && isAttachTuto) s->ShowTutoMethod(target);
}

void PuzzleBalloonSpawnner::HideTutoMethod() {
    if (BalloonSpawnner* s = balloonSpawnner.get()) s->HideTutoMethod();
}

TOBBI_REGISTER_COMPONENT(PuzzleBalloonSpawnner);
TOBBI_STATIC_RESET(PuzzleBalloonSpawnner, [] { PuzzleBalloonSpawnner::Instance.reset(); });
