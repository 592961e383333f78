/*
 * Wires one picture together and decides when it is finished. OnStart hides the slots and attaches
 * listeners to the pieces and slots; a slot that takes a piece calls OnPiecePlaced, which locks
 * both, counts, and on the last slot calls OnGameOver. Sounds and the ending go to the handler's
 * Instance and are skipped when there is none. The handler later calls PuzzleReset before it
 * destroys the picture.
 */
#include "balloons/games/puzzle_pop/PuzzlePopScript.h"

#include "VantroBase/GameUtils/Scripts/Basic/Container.h"
#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "balloons/games/puzzle_pop/PuzzlePopHandler.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

using VantroBase::GameUtils::Scripts::Container;
using VantroBase::GameUtils::Scripts::Basic::Draggable;

namespace {
PuzzlePopHandler* Handler() { return PuzzlePopHandler::Instance.get(); }

// Switches the renderer and box collider off and leaves the object active. An object lacking
// either part is simply passed over.
void ShowParts(engine::SceneObject& o, bool value) {
    if (auto* r = o.GetComponent<engine::SpriteRenderer>()) r->SetEnabled(value);
    if (auto* box = o.GetComponent<engine::BoxCollider2D>()) box->SetEnabled(value);
}
}  // namespace

void PuzzlePopScript::Fields(engine::FieldVisitor& v) {
    v("puzzlePiecesParent", puzzlePiecesParent);
    v("puzzleImage", puzzleImage);
    v("myCancas", myCancas);
    v("finalImage", finalImage);
    v("piecesMainHolder", piecesMainHolder);
    v("containerGo", containerGo);
    v.Method("Play_PiecePickSound", [this] { Play_PiecePickSound(); });
    v.Method("Play_CorrectSound", [this] { Play_CorrectSound(); });
    v.Method("Play_WrongSound", [this] { Play_WrongSound(); });
    v.Method("OnGameOver", [this] { OnGameOver(); });
}

void PuzzlePopScript::RuntimeState(engine::StateWriter& w) const {
    w.Count("piecesPlaced", _placed);
    w.Count("pieces", static_cast<long long>(GetAllPieces().size()));
    w.Flag("gameOver", _gameOver);
}

void PuzzlePopScript::OnCreate() {
    if (engine::Canvas* canvas = myCancas.get()) canvas->worldCamera = engine::Camera::main();
}

void PuzzlePopScript::OnStart() {
    // Deactivates the slots' parent only; Slots() below still finds them, since it walks the
    // children whether or not they are active.
    SetContainer(false);
    for (engine::SceneObject* piece : GetAllPieces())
        if (auto* draggable = piece->GetComponent<Draggable>()) {
            // The pieces and slots live and go with this puzzle, so the listeners never outlive it.
            draggable->onPointerDownEvent.AddListener([this] { Play_PiecePickSound(); });
            draggable->onIncorrectHandledEvent.AddListener([this] { Play_WrongSound(); });
        }
    for (Container* slot : Slots()) {
        // The listener holds a Ref, so an event arriving after the slot is gone is ignored.
        engine::Ref<Container> ref = slot;
        slot->onHandleInteraction.AddListener([this, ref](engine::Transform* piece) {
            if (ref) OnPiecePlaced(ref.get(), piece);
        });
    }
}

// Direct children only, in scene order, gathered afresh on each call. The pointers are not owned,
// so use them at once and do not store them. Without a parent the list is empty.
std::vector<engine::SceneObject*> PuzzlePopScript::GetAllPieces() const {
    std::vector<engine::SceneObject*> pieces;
    if (engine::SceneObject* parent = puzzlePiecesParent.get())
        for (const auto& child : parent->children()) pieces.push_back(child.get());
    return pieces;
}

std::vector<engine::Transform*> PuzzlePopScript::GetAllPiecesTransform() const {
    std::vector<engine::Transform*> placements;
    // Same order as GetAllPieces, so an index fits both results.
    for (engine::SceneObject* piece : GetAllPieces()) placements.push_back(&piece->transform());
    return placements;
}

std::vector<Container*> PuzzlePopScript::Slots() const {
    std::vector<Container*> slots;
    if (engine::SceneObject* parent = containerGo.get())
        for (const auto& child : parent->children())
            if (auto* slot = child->GetComponent<Container>()) slots.push_back(slot);
    return slots;
}

void PuzzlePopScript::TurnOnPuzzlePieces(bool value) {
    for (engine::SceneObject* piece : GetAllPieces()) {
        ShowParts(*piece, value);
        // Reaches one level below the piece; anything nested deeper keeps its state.
        for (const auto& child : piece->children()) ShowParts(*child, value);
    }
}

void PuzzlePopScript::SetContainer(bool value) {
    if (containerGo) containerGo->SetActive(value);
}

void PuzzlePopScript::PuzzleReset(float shrinkTime) {
    // The pieces vanish at once and only the finished picture shrinks. InOutBack overshoots at
    // both ends, so it swells a little before it closes.
    if (piecesMainHolder) piecesMainHolder->SetActive(false);
    if (finalImage) engine::DoScale(finalImage->transform(), 0.0f, shrinkTime).SetEase(engine::Ease::InOutBack);
}

void PuzzlePopScript::Play_PiecePickSound() {
    if (PuzzlePopHandler* h = Handler()) h->PlayPuzzlePickAudio(0);
}
void PuzzlePopScript::Play_CorrectSound() {
    if (PuzzlePopHandler* h = Handler()) h->PlayCorrectAudio(0);
}
void PuzzlePopScript::Play_WrongSound() {
    if (PuzzlePopHandler* h = Handler()) h->PlayWrongAudio(0);
}

void PuzzlePopScript::OnPiecePlaced(Container* slot, engine::Transform* piece) {
    // A placed piece stays put: its slot takes no other, and it can no longer be picked up.
    slot->acceptObjects = false;
    if (piece)
        if (auto* draggable = piece->gameObject().GetComponent<Draggable>()) {
            // Both are switched off: the collider so touches no longer hit the piece, the
            // component so it stops handling drags.
            draggable->SetColliderActive(false);
            draggable->SetEnabled(false);
        }
    // Counted even when no piece was passed, because the slot is closed by now and could not be
    // filled again.
    ++_placed;
    Play_CorrectSound();
    // Compared with the slots, not the pieces. With 4 slots the third placement gives 3 and play
    // goes on; the fourth ends it.
    if (_placed >= static_cast<int>(Slots().size())) OnGameOver();
}

void PuzzlePopScript::OnGameOver() {
    // Latched for the life of this picture. The method is also offered by name in Fields, so the
    // last slot need not be its only caller.
    if (_gameOver) return;
    _gameOver = true;
    engine::log::Info("GameOver");
    if (PuzzlePopHandler* h = Handler()) h->GameOverMethod();
}

TOBBI_REGISTER_COMPONENT(PuzzlePopScript);
