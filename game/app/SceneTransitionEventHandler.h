#pragma once
// Sits on the transition object; its close animation reports through animation events when it
// starts and when it has covered the screen. The reveal waits for that report.
#include <string_view>

#include "engine/core/Object.h"

class SceneTransitionEventHandler : public engine::Component {
public:
    TOBBI_COMPONENT(SceneTransitionEventHandler)

    // The close animation has reached its last frame.
    static inline bool IsLoadAnimationComplete = false;
    static bool GetIsLoadAnimationComplete() { return IsLoadAnimationComplete; }
    static void SetIsLoadAnimationComplete(bool value) { IsLoadAnimationComplete = value; }

    // Animation events: the close animation calls the first on its first frame, the second on its last.
    void OnLoadingAnimationStart() { IsLoadAnimationComplete = false; }
    void OnLoadingAnimationComplete() { IsLoadAnimationComplete = true; }

    void Fields(engine::FieldVisitor& v) override;
};
