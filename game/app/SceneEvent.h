#pragma once
// One reveal of the scene transition, held by whoever asked for it and by the running reveal.
#include "engine/core/Event.h"

class SceneHandler;

class SceneEvent {
public:
    // Raised once the reveal has finished and touch is free again; callers add theirs with +=.
    engine::Event<> OnEnd;
    // Raised when the reveal animation starts. Read-only, so nobody adds to it and it stays empty.
    const engine::Event<>& OnStart() const { return onStart_; }

private:
    friend class SceneHandler;
    engine::Event<> onStart_;
};
