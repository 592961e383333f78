/*
 * The scale is worked out afresh on each update from the authored x scale that OnStart records,
 * not from the current scale, so repeated fitting never compounds.
 */
#include "balloons/games/piano/PianoKeyboardFitter.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "screens/ScreenBoundsManager.h"

void PianoKeyboardFitter::Fields(engine::FieldVisitor& v) {
    v("width", width);
    v("margin", margin);
}

float PianoKeyboardFitter::FitScale(float width, float margin, float fieldWidth) {
    const float needed = width + 2 * margin;
    // The negated tests also catch NaN, which then leaves the authored scale alone.
    if (!(needed > 0) || !(fieldWidth > 0)) return 1;
    // At width 17 and margin 0.4 the need is 17.8 units, so a field of 8.9 gives 0.5.
    return std::clamp(fieldWidth / needed, 0.1f, 1.0f);
}

void PianoKeyboardFitter::OnStart() {
    _authoredScale = transform().localScale().x;
    Fit();
}

void PianoKeyboardFitter::OnUpdate() { Fit(); }

void PianoKeyboardFitter::Fit() {
    const float s = _authoredScale * FitScale(width * _authoredScale, margin, ScreenBoundsManager::GetScreenWidth());
    if (std::abs(transform().localScale().x - s) > 1e-4f) transform().SetLocalScale({s, s, 1});
}

TOBBI_REGISTER_COMPONENT(PianoKeyboardFitter);
