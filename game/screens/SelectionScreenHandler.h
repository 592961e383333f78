#pragma once
// The selection view. For now it only holds the navigation flags the screens and mini-games share.
#include "engine/Object.h"

class SelectionScreenHandler : public engine::Component {
public:
    TOBBI_COMPONENT(SelectionScreenHandler)

    // Set by the game screen when it is created; the selection view clears it on its first frame.
    static inline bool LoadingFromGameScreen = false;
    // Set when a game row is pressed; a mini-game shows its first-play hint while it is set.
    static inline bool cameFromSelectionScreen = false;
};
