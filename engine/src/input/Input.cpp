/*
 * Turns queued raw touch events into one list of touches per frame. OnFrameBegin first drops the
 * fingers that ended, then applies the queue to the finger records, and last rebuilds touches_
 * from them with a phase and a movement each. One primary finger is tracked alongside for
 * single-pointer use.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

InputSystem::InputSystem(Engine&) {}
InputSystem::~InputSystem() = default;

InputSystem& Input() { return Engine::Current().Module<InputSystem>(); }

const Touch* InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) return nullptr;
    // Points into touches_, which the next OnFrameBegin clears and refills, so it must not be kept
    // across frames.
    return &touches_[static_cast<size_t>(index)];
}

InputSystem::Finger* InputSystem::FindFinger(int id) {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

void InputSystem::OnFrameBegin() {
    // Fingers that ended last frame are gone now.
    std::erase_if(fingers_, [](const Finger& f) { return f.ended || f.canceled; });
    for (auto& f : fingers_) {
        f.began = false;
        f.movedThisFrame = false;
    }
    primaryPressedThisFrame_ = primaryReleasedThisFrame_ = false;

    // After the swap queue_ is empty, so an event put back during the loop waits for the next
    // frame and doesn't disturb the list being walked.
    processing_.swap(queue_);
    for (const RawTouch& e : processing_) {
        Finger* f = FindFinger(e.fingerId);
        switch (e.kind) {
            case RawTouchKind::Down: {
                if (f && !f->ended) break;  // already down
                if (!multiTouchEnabled && std::any_of(fingers_.begin(), fingers_.end(),
                                                      [](const Finger& g) { return !g.ended && !g.canceled; }))
                    break;  // a second finger while multi-touch is off is ignored
                fingers_.push_back(Finger{e.fingerId, e.position, e.position, e.position, true});
                // The first finger down while there is no primary takes the role; later ones don't
                // inherit it when it lifts.
                if (primaryId_ < 0) {
                    primaryId_ = e.fingerId;
                    primaryDown_ = true;
                    primaryPressedThisFrame_ = true;
                    primaryPosition_ = e.position;
                }
                break;
            }
            case RawTouchKind::Move:
                if (f && !f->ended) {
                    f->position = e.position;
                    f->movedThisFrame = true;
                }
                // With no primary finger, any move sets the position, even one whose id has no
                // record.
                if (e.fingerId == primaryId_ || primaryId_ < 0) primaryPosition_ = e.position;
                break;
            case RawTouchKind::Up:
            case RawTouchKind::Cancel:
                if (f && !f->ended) {
                    f->position = e.position;
                    if (f->began) {
                        // Down and up within one frame: report the press now and the release next frame.
                        queue_.push_back(e);
                        // Leaves the switch, so the primary release below waits too and its
                        // pressed and released flags fall in different frames.
                        break;
                    }
                    f->ended = e.kind == RawTouchKind::Up;
                    f->canceled = e.kind == RawTouchKind::Cancel;
                }
                if (e.fingerId == primaryId_) {
                    primaryId_ = -1;
                    primaryDown_ = false;
                    primaryReleasedThisFrame_ = true;
                    primaryPosition_ = e.position;
                }
                break;
        }
    }
    processing_.clear();

    touches_.clear();
    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.startPosition = f.start;
        // Covers all moves since the last report: 10 to 14 to 20 within a frame gives 10.
        t.deltaPosition = f.position - f.lastReported;
        // Began is tested first, so a finger that lands and moves in one frame is still reported
        // as a press.
        if (f.began)
            t.phase = TouchPhase::Began;
        else if (f.canceled)
            t.phase = TouchPhase::Canceled;
        else if (f.ended)
            t.phase = TouchPhase::Ended;
        else if (t.deltaPosition.SqrLength() > 0)
            t.phase = TouchPhase::Moved;
        else
            t.phase = TouchPhase::Stationary;
        f.lastReported = f.position;
        touches_.push_back(t);
    }
}

}  // namespace engine
