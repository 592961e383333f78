/*
 * Runs a puzzle whose strips must each end up at the position with their own index. A press
 * records the strip and the slot it leaves; a drop shifts the strips in between by one place and
 * slides the dragged one into the gap. When that slide ends the order is checked, and either
 * dragging is allowed again or the closing effects play and the mini-game ends. The order is not
 * stored but worked out from where the strips stand, so it means little while they are moving.
 */
#include "templates/slide_puzzle/SlidePuzzleManager.h"

#include <cmath>
#include <limits>
#include <string>

#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "VantroBase/GameUtils/Scripts/Basic/SpriteRendererGroup.h"
#include "app/AppServices.h"
#include "app/AudioHandler.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "templates/sequence/MiniGame.h"
#include "templates/slide_puzzle/PuzzleHint.h"

namespace VantroBase::Core::GameTemplates::SlidePuzzle {

using VantroBase::Core::Scripts::MiniGame;
using VantroBase::GameUtils::Scripts::SpriteRendererGroup;
using VantroBase::GameUtils::Scripts::Basic::Draggable;

namespace {
// Depth is left out, so strips at different z values still compare by their place in the picture.
float PlanarDistance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(b.x - a.x, b.y - a.y); }
}  // namespace

void SlidePuzzleManager::Fields(engine::FieldVisitor& v) {
    v("_sprite", _sprite);
    v("_draggables", _draggables);
    v("_containers", _containers);
    v("_shadow", _shadow);
    v("_finalImage", _finalImage);
    v("_sparkleEffect", _sparkleEffect);
    v("_positions", _positions);
    v("_draggableIndex", _draggableIndex);
    v("_startContainerIndex", _startContainerIndex);
    v("_endContainerIndex", _endContainerIndex);
    v("_slideSound", _slideSound);
    v("_solvedSound", _solvedSound);
    v("_introSound", _introSound);
    hint.Fields(v);
    v.Method("Draggable_OnPointerDown", [this](int i) { Draggable_OnPointerDown(i); });
    v.Method("Container_OnHandle", [this](int i) { Container_OnHandle(i); });
    v.Method("OnGameInit", [this] { OnGameInit(); });
}

// The order text lists the strip found at each slot: "1,0,2" means the first two are swapped, and
// -1 marks a slot that no strip claimed.
void SlidePuzzleManager::RuntimeState(engine::StateWriter& w) const {
    w.Flag("solved", _solved);
    w.Flag("moving", _moving);
    std::string order;
    for (int i : Order()) order += (order.empty() ? "" : ",") + std::to_string(i);
    w.Text("order", order);
}

// Strips, slots and positions belong together by index, so the three lists must have equal length,
// with at least two entries. Strips must all exist, but a slot may be empty, which is why code
// that uses _containers tests for null. It is asked again on each action because a strip can be
// destroyed later.
bool SlidePuzzleManager::Valid() const {
    if (_draggables.size() == _positions.size() && _containers.size() == _positions.size() && _positions.size() >= 2) {
        for (const auto& d : _draggables)
            if (!d) return false;
        return true;
    }
    return false;
}

void SlidePuzzleManager::OnStart() {
    if (!Valid()) {
        engine::log::Error("SlidePuzzleManager '" + gameObject().Path() + "': needs one strip and one slot per position (" +
                           std::to_string(_draggables.size()) + " strips, " + std::to_string(_containers.size()) +
                           " slots, " + std::to_string(_positions.size()) + " positions)");
        return;
    }
    // A puzzle that starts solved has nothing to do: swap the first two strips.
    if (IsGameOver()) {
        engine::log::Warning("SlidePuzzleManager '" + gameObject().Path() + "': starts solved; two strips swapped");
        engine::Transform& a = _draggables[0]->transform();
        engine::Transform& b = _draggables[1]->transform();
        const engine::Vec3 p = a.position();
        a.SetPosition(b.position());
        b.SetPosition(p);
    }
    const MiniGame* game = GetComponent<MiniGame>();
    // In a sequence the intro waits for the game's init event; a puzzle on its own starts here.
    // The test relies on MiniGame::OnCreate having already looked for the host.
    if (!game || !game->gameSequenceHandler) OnGameInit();
}

void SlidePuzzleManager::OnGameInit() {
    // Keeps a repeated call from playing the intro or asking for the hint cue twice.
    if (_initDone) return;
    _initDone = true;
    Play(_introSound);
    // Pressing a strip within these 1.5 seconds cancels the hint by its name.
    if (hint.TakeCue()) Invoke("ShowHint", 1.5f, [this] { ShowHint(); });
}

void SlidePuzzleManager::ShowHint() {
    // Tested when the delay is over, since the puzzle may have been solved or set moving in the
    // meantime.
    if (!Valid() || _solved || _moving) return;
    // The leftmost slot that holds the wrong strip, and its own strip.
    const std::vector<int> order = Order();
    // For the order 0,2,1 the first mismatch is slot 1, so the hand goes from strip 1, now
    // standing at slot 2, to slot 1.
    for (size_t slot = 0; slot < order.size(); ++slot)
        if (order[slot] != static_cast<int>(slot)) {
            if (engine::SceneObject* to = _containers[slot].get())
                ShowHintFromTo(hint, *_draggables[slot], *to);
            return;
        }
}

// Ties go to the lower index, because only a smaller distance replaces the best. With no positions
// the answer is still 0, so a caller must check it before using it as an index.
int SlidePuzzleManager::NearestPosition(engine::Vec3 p) const {
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < _positions.size(); ++i) {
        const float d = PlanarDistance(p, _positions[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Records what the drop will need: the strip held and the slot it leaves. Setting the state of
// each slot also brings back the one switched off by the previous press.
void SlidePuzzleManager::Draggable_OnPointerDown(int draggableIndex) {
    if (!Valid() || draggableIndex < 0 || draggableIndex >= static_cast<int>(_draggables.size())) return;
    CancelInvoke("ShowHint");
    hint.Hide();
    _draggableIndex = draggableIndex;
    _startContainerIndex = NearestPosition(_draggables[static_cast<size_t>(draggableIndex)]->transform().position());
    // A strip cannot be dropped back onto its own slot.
    for (size_t i = 0; i < _containers.size(); ++i)
        if (engine::SceneObject* slot = _containers[i].get()) slot->SetActive(static_cast<int>(i) != _startContainerIndex);
}

// Finds the strip to push out of a slot. The dragged strip is left out, since at the drop it may
// lie closer to that slot than the one that belongs to the row.
engine::Transform* SlidePuzzleManager::GetNearestDraggable(int containerIndex) const {
    if (containerIndex < 0 || containerIndex >= static_cast<int>(_positions.size())) return nullptr;
    const engine::Vec3 target = _positions[static_cast<size_t>(containerIndex)];
    engine::Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < _draggables.size(); ++i) {
        engine::SceneObject* strip = _draggables[i].get();
        if (!strip || static_cast<int>(i) == _draggableIndex) continue;
        const float d = PlanarDistance(strip->transform().position(), target);
        if (d < bestDistance) {
            bestDistance = d;
            best = &strip->transform();
        }
    }
    return best;
}

// Relies on the strip and start slot recorded by the last press.
void SlidePuzzleManager::Container_OnHandle(int containerIndex) {
    if (!Valid() || _solved || containerIndex < 0 || containerIndex >= static_cast<int>(_positions.size())) return;
    // Stays off until the slide ends, so no strip can be picked up halfway between two slots.
    SetStripsDraggable(false);
    _endContainerIndex = containerIndex;
    engine::log::Info("SlidePuzzleManager: dropped on slot " + std::to_string(containerIndex) + " from slot " +
                      std::to_string(_startContainerIndex));
    // Dragging from slot 0 to slot 2 gives step 1: the strip at slot 1 moves to 0, the one at 2
    // moves to 1, and the dragged strip takes 2. Dragging from 2 to 0 gives step -1 and shifts the
    // others the opposite way. If both slots are the same, the loop does nothing and the strip
    // slides back.
    const int step = _endContainerIndex > _startContainerIndex ? 1 : -1;
    for (int a = _startContainerIndex; a != _endContainerIndex; a += step) {
        engine::Transform* pushed = GetNearestDraggable(a + step);
        if (!pushed) continue;
        engine::KillTweensOf(&pushed->gameObject());
        engine::DoMove(*pushed, _positions[static_cast<size_t>(a)], kSlideSeconds).SetEase(engine::Ease::Linear);
    }
    engine::SceneObject& dragged = *_draggables[static_cast<size_t>(_draggableIndex)];
    // The drop's own settling move would fight the slide into the slot.
    engine::KillTweensOf(&dragged);
    _moving = true;
    Play(_slideSound);
    // The pushed strips were started just before with the same duration, so the end of this move
    // stands for the end of the whole shift.
    engine::DoMove(dragged.transform(), _positions[static_cast<size_t>(_endContainerIndex)], kSlideSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { OnDragEnd(); });
}

void SlidePuzzleManager::OnDragEnd() {
    _moving = false;
    engine::SceneObject& dragged = *_draggables[static_cast<size_t>(_draggableIndex)];
    SpriteRendererGroup::Require(dragged).SetSortingLayer("Default");
    if (!IsGameOver()) {
        SetStripsDraggable(true);
        return;
    }
    // From here on drops and hints are refused, and dragging is left switched off.
    _solved = true;
    if (engine::SceneObject* sparkle = _sparkleEffect.get()) sparkle->SetActive(true);
    // Punches the parent instead of the single strip, so everything beneath it pulses together.
    if (engine::Transform* strips = dragged.transform().parent())
        engine::DoPunchScale(*strips, {0.1f, 0.1f, 0.1f}, 0.6666f, 1, 0);
    // Appears halfway through the 0.6666-second punch; the game ends after 1 second, when both are
    // over.
    Invoke("ShowFinalImage", 0.3333f, [this] {
        if (engine::SceneObject* image = _finalImage.get()) image->SetActive(true);
    });
    Play(_solvedSound);
    engine::log::Info("SlidePuzzleManager: picture complete");
    if (MiniGame* game = GetComponent<MiniGame>()) game->EndGame(1);
}

bool SlidePuzzleManager::IsGameOver() const {
    if (!Valid()) return false;
    // In order when every strip stands at its own slot.
    const std::vector<int> order = Order();
    // An unclaimed slot holds -1, which matches no index, so two strips crowding one slot never
    // count as solved.
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] != static_cast<int>(i)) return false;
    return true;
}

// Gives each strip to its nearest slot. Strips 0, 1 and 2 standing at slots 2, 0 and 1 give 1,2,0.
// If two strips share a nearest slot, the lower index keeps it and the other is left out of the
// result.
std::vector<int> SlidePuzzleManager::Order() const {
    std::vector<int> order(_positions.size(), -1);
    for (size_t i = 0; i < _draggables.size(); ++i)
        if (const engine::SceneObject* strip = _draggables[i].get()) {
            const int slot = NearestPosition(strip->transform().position());
            // The size test covers an empty position list, for which NearestPosition still answers
            // 0.
            if (slot < static_cast<int>(order.size()) && order[static_cast<size_t>(slot)] < 0)
                order[static_cast<size_t>(slot)] = static_cast<int>(i);
        }
    return order;
}

void SlidePuzzleManager::SetStripsDraggable(bool value) {
    for (const auto& strip : _draggables)
        if (strip)
            if (Draggable* d = strip->GetComponent<Draggable>()) d->isDraggable = value;
}

void SlidePuzzleManager::Play(const std::shared_ptr<engine::AudioClip>& clip) const {
    if (clip && AppServices::audio) AppServices::audio->PlaySound(clip);
}

}  // namespace VantroBase::Core::GameTemplates::SlidePuzzle

using VantroBase::Core::GameTemplates::SlidePuzzle::SlidePuzzleManager;
TOBBI_REGISTER_COMPONENT(SlidePuzzleManager);
