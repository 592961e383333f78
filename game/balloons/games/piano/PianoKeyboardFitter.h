#pragma once
// Keeps the whole keyboard on a narrow screen: it shrinks the keyboard (about its own origin, the
// middle of its foot) until `width` world units plus a margin on each side fit across the screen,
// and lets it grow back to its authored size on a wider one. A window may change shape at any
// time, so it looks every frame.
#include "engine/content/Fields.h"
#include "engine/core/Object.h"

class PianoKeyboardFitter : public engine::Component {
public:
    TOBBI_COMPONENT(PianoKeyboardFitter)

    float width = 17;  // of the keyboard at scale 1
    float margin = 0.4f;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnUpdate() override;

    // The scale at which `width` plus margins fits a field `fieldWidth` units wide, at most 1.
    static float FitScale(float width, float margin, float fieldWidth);

private:
    void Fit();
    float _authoredScale = 1;
};
