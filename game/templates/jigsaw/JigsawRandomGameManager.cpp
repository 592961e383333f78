/*
 * Runs one jigsaw from setup to the end of its mini-game. OnStart pairs pieces with slots and
 * wires their events, and SlideIn then runs once, either straight away or when OnGameInit arrives,
 * whichever order the two come in. Each drop goes through OnPiecePlaced to the Counter, whose
 * target event leads to OnAllPlaced. The Counter holds the only tally of placed pieces.
 */
#include "templates/jigsaw/JigsawRandomGameManager.h"

#include <string>

#include "VantroBase/GameUtils/Scripts/Basic/Container.h"
#include "VantroBase/GameUtils/Scripts/Basic/Counter.h"
#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "app/AppServices.h"
#include "app/AudioHandler.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "screens/GameScreenHandler.h"
#include "templates/sequence/MiniGame.h"

namespace VantroBase::Core::GameTemplates::JigsawPuzzleRandom {

using VantroBase::Core::Scripts::MiniGame;
using VantroBase::GameUtils::Scripts::Container;
using VantroBase::GameUtils::Scripts::Counter;
using VantroBase::GameUtils::Scripts::Basic::Draggable;

void JigsawRandomGameManager::Fields(engine::FieldVisitor& v) {
    v("_picture", _picture);
    v("_placedSound", _placedSound);
    v("_completeSound", _completeSound);
    v("_introSound", _introSound);
    v("_sparkleEffect", _sparkleEffect);
    v("_slotsParent", _slotsParent);
    hint.Fields(v);
    v.Method("OnGameInit", [this] { OnGameInit(); });
}

void JigsawRandomGameManager::RuntimeState(engine::StateWriter& w) const {
    w.Count("pieces", static_cast<long long>(_pieces.size()));
    w.Count("placed", placed());
    w.Flag("complete", _complete);
}

// Reads 0 until OnStart has found the Counter, and stays 0 when there is none.
int JigsawRandomGameManager::placed() const {
    const Counter* counter = _counter.get();
    return counter ? counter->currValue : 0;
}

void JigsawRandomGameManager::OnStart() {
    std::vector<Draggable*> pieces;
    std::vector<Container*> slots;
    gameObject().GetComponentsInChildren(pieces, true);
    gameObject().GetComponentsInChildren(slots, true);
    _counter = GetComponent<Counter>();
    Counter* counter = _counter.get();
    // Pieces and slots are matched purely by index in the order they are found, so unequal lists
    // cannot be paired. After this return _ready stays false, and a later OnGameInit does not
    // start the slide.
    if (!counter || pieces.size() != slots.size() || pieces.empty()) {
        engine::log::Error("JigsawRandomGameManager '" + gameObject().Path() + "': needs a Counter and one slot per piece (" +
                           std::to_string(pieces.size()) + " pieces, " + std::to_string(slots.size()) + " slots)");
        return;
    }
    // The target comes from the slots found, replacing whatever value the Counter had before.
    counter->targetValue = static_cast<int>(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        _slots.emplace_back(slots[i]);
        _pieces.emplace_back(pieces[i]);
        slots[i]->onHandleInteraction.AddListener([this](engine::Transform* piece) { OnPiecePlaced(piece); });
        ShowHighlight(i, false);
        // Index i is captured by value, so pressing piece i lights slot i. The order of pieces
        // under this object must therefore match the order of slots.
        pieces[i]->onPointerDownEvent.AddListener([this, i] {
            hint.Hide();
            ShowHighlight(i, true);
        });
        pieces[i]->onPointerUpEvent.AddListener([this, i] { ShowHighlight(i, false); });
    }
    counter->onTargetReached.AddListener([this](int) { OnAllPlaced(); });
    // The pieces wait off the picture until the game starts.
    Invoke("MovePiecesAside", 0.1f, [this] {
        for (const auto& piece : _pieces)
            if (Draggable* d = piece.get()) engine::DoLocalMoveX(d->transform(), kOffPictureX, 0);
    });
    // Set only once the lists are filled, because SlideIn walks _pieces and can run just once.
    _ready = true;
    const MiniGame* game = GetComponent<MiniGame>();
    // Starts now if the init already came, or if no sequence is there to send it. Otherwise
    // OnGameInit starts the slide.
    if (_initRequested || !game || !game->gameSequenceHandler) SlideIn();
}

void JigsawRandomGameManager::OnGameInit() {
    // The sequence may start the level before its first frame has found the pieces.
    _initRequested = true;
    if (_ready) SlideIn();
}

void JigsawRandomGameManager::SlideIn() {
    if (_initDone) return;
    _initDone = true;
    Play(_introSound);
    // The slide puts the pieces in place itself. A move aside still pending would act on the same
    // x while the slide is under way.
    CancelInvoke("MovePiecesAside");
    for (size_t i = 0; i < _pieces.size(); ++i)
        if (Draggable* d = _pieces[i].get()) {
            engine::Transform& t = d->transform();
            t.SetLocalPosition({kOffPictureX, t.localPosition().y, t.localPosition().z});
            // Starts are staggered by 0.2 s: piece 0 sets off after 1.0 s, piece 3 after 1.6 s,
            // arriving at 2.26 s. Only x moves, to 0 in the piece's parent, so y and z must
            // already be right in the template.
            engine::DoLocalMoveX(t, 0, kSlideInSeconds)
                .SetEase(engine::Ease::OutBack)
                .SetDelay(1.0f + 0.2f * static_cast<float>(i));
        }
    if (hint.TakeCue()) StartRoutine(CoShowHint());
}

// The wait follows the timing in SlideIn. With four pieces it is 1.0 + 0.8 + 0.66 + 0.5 = 2.96 s,
// 0.7 s after the last piece arrives. Changing the stagger there means changing it here.
engine::Routine JigsawRandomGameManager::CoShowHint() {
    // Once the pieces have come in.
    co_await engine::Seconds(1.0f + 0.2f * static_cast<float>(_pieces.size()) + kSlideInSeconds + 0.5f);
    Draggable* first = _pieces.empty() ? nullptr : _pieces[0].get();
    // The state is checked after the wait, since a child may have placed a piece in the meantime.
    if (first && first->isDraggable && placed() == 0 && _slotsParent) hint.Show(first->gameObject(), *_slotsParent);
}

void JigsawRandomGameManager::OnPiecePlaced(engine::Transform* piece) {
    if (!piece) return;
    // The piece is locked before it is counted, so a piece in its slot is no longer offered for
    // dragging.
    if (Draggable* d = piece->gameObject().GetComponent<Draggable>()) d->isDraggable = false;
    Play(_placedSound);
    // Counted last, because reaching the target leads on to OnAllPlaced, which hides the pieces
    // and ends the game.
    if (Counter* counter = _counter.get()) counter->IncreaseValueBy(1);
}

void JigsawRandomGameManager::OnAllPlaced() {
    // The counter fires again for every piece past its target; the picture completes once.
    if (_complete) return;
    _complete = true;
    engine::SpriteRenderer* picture = _picture ? _picture.get() : GetComponent<engine::SpriteRenderer>();
    // A white tint leaves the sprite's own colours unchanged, which removes the fade. The pieces
    // are then hidden, as the whole picture takes their place.
    if (picture) picture->color = engine::Color::White();
    for (const auto& piece : _pieces)
        if (Draggable* d = piece.get()) d->gameObject().SetActive(false);
    for (size_t i = 0; i < _slots.size(); ++i) ShowHighlight(i, false);
    hint.Hide();
    if (engine::SceneObject* sparkle = _sparkleEffect.get()) sparkle->SetActive(true);
    Play(_completeSound);
    if (GameScreenHandler::Instance) GameScreenHandler::SpawnStar(transform().position());
    engine::log::Info("JigsawRandomGameManager: every piece in place");
    if (MiniGame* game = GetComponent<MiniGame>()) game->EndGame(2);
}

void JigsawRandomGameManager::ShowHighlight(size_t slot, bool show) {
    if (slot >= _slots.size()) return;
    // Only the renderer is switched, so the slot object stays active while its highlight is off.
    if (Container* c = _slots[slot].get())
        if (auto* highlight = c->GetComponent<engine::SpriteRenderer>()) highlight->SetEnabled(show);
}

void JigsawRandomGameManager::Play(const std::shared_ptr<engine::AudioClip>& clip) const {
    if (clip && AppServices::audio) AppServices::audio->PlaySound(clip);
}

}  // namespace VantroBase::Core::GameTemplates::JigsawPuzzleRandom

using VantroBase::Core::GameTemplates::JigsawPuzzleRandom::JigsawRandomGameManager;
TOBBI_REGISTER_COMPONENT(JigsawRandomGameManager);
