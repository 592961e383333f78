#pragma once
// Touches. The mouse's left button is touch 0; real touch screens add fingers. Screen positions are
// pixels with the origin at the bottom-left. Raw events arrive from the window or from a script and
// become this frame's touches at the start of the frame.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    Vec2 startPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class RawTouchKind { Down, Move, Up, Cancel };

struct RawTouch {
    RawTouchKind kind;
    int fingerId;
    Vec2 position;  // screen pixels, origin bottom-left
};

class InputSystem : public EngineModule {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;

    // Queues a raw event for the next frame.
    void Push(RawTouch e) { queue_.push_back(e); }

    const std::vector<Touch>& Touches() const { return touches_; }
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch* GetTouch(int index) const;
    // With multi-touch off (the default), only the first finger down is seen until it lifts.
    bool multiTouchEnabled = false;

    // Mouse-style view of touch 0 (or the primary finger).
    bool GetMouseButton(int button) const { return button == 0 && primaryDown_; }
    bool GetMouseButtonDown(int button) const { return button == 0 && primaryPressedThisFrame_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && primaryReleasedThisFrame_; }
    Vec2 MousePosition() const { return primaryPosition_; }

    // The platform back key (Escape on the desktop), held down this frame.
    bool backKeyDown = false;

    void OnFrameBegin() override;

private:
    struct Finger {
        int id;
        Vec2 position;
        Vec2 start;
        Vec2 lastReported;
        bool began = false;
        bool ended = false;
        bool canceled = false;
        bool movedThisFrame = false;
    };
    Finger* FindFinger(int id);
    std::vector<RawTouch> queue_, processing_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    int primaryId_ = -1;
    bool primaryDown_ = false, primaryPressedThisFrame_ = false, primaryReleasedThisFrame_ = false;
    Vec2 primaryPosition_;
};

// The current engine's input.
InputSystem& Input();

}  // namespace engine
