/*
 * Draws the trail of a dragged pen with two line renderers, one holding the finished polyline and
 * one a loose end that follows the pen. Each reached point goes through AddCompletedPosition,
 * which extends the point list and the finished line together and then scatters glitter over the
 * new segment. OnUpdate reads the last entry of the same list to anchor the loose end.
 * RendererInit and FadeLines only tween the colours of the lines, so the points survive both.
 */
#include "templates/connect_the_dots/CTDPen.h"

#include <cmath>

#include "VantroBase/GameUtils/Scripts/Basic/TimerHoverAction.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace VantroBase::GameUtils::Connect_The_Dots::Scripts {

using VantroBase::GameUtils::Scripts::Basic::HoverActions::TimerHoverAction;

namespace {

// Tweens a line's two colours to `start` and `end`.
void TweenLineColours(engine::LineRenderer& line, engine::Color start, engine::Color end, float duration, float delay) {
    engine::LineRenderer* l = &line;
    // The line's object is the tween's target, which is how FadeLines finds and stops a fade that
    // is still waiting or running.
    engine::To([l] { return l->startColor; }, [l](engine::Color c) { l->startColor = c; }, start, duration)
        .SetDelay(delay)
        .SetTarget(&line.gameObject());
    engine::To([l] { return l->endColor; }, [l](engine::Color c) { l->endColor = c; }, end, duration)
        .SetDelay(delay)
        .SetTarget(&line.gameObject());
}

constexpr engine::Color kClear{0, 0, 0, 0};

}  // namespace

void CTDPen::Fields(engine::FieldVisitor& v) {
    Draggable::Fields(v);
    v("completedLineRenderer", completedLineRenderer);
    v("currentLineRenderer", currentLineRenderer);
    v("completedPositions", completedPositions);
    v("_shineForLinerendererLst", _shineForLinerendererLst);
    v("hoverAction", hoverAction);
}

void CTDPen::RuntimeState(engine::StateWriter& w) const {
    Draggable::RuntimeState(w);
    // Counts points, not segments: three connected points make two segments.
    w.Count("connected", static_cast<long long>(completedPositions.size()));
    w.Count("glitter", _glitter);
}

void CTDPen::OnCreate() {
    Draggable::OnCreate();
    if (engine::LineRenderer* current = currentLineRenderer.get()) current->SetPositionCount(2);
    if (!hoverAction) hoverAction = GetComponent<TimerHoverAction>();
}

void CTDPen::OnUpdate() {
    engine::LineRenderer* current = currentLineRenderer.get();
    // The loose end needs a point to hang from, and back() on an empty list is undefined, so
    // nothing is drawn before the first position arrives.
    if (!current || completedPositions.empty()) return;
    if (current->positionCount() != 2) current->SetPositionCount(2);
    current->SetPosition(0, completedPositions.back());
    current->SetPosition(1, transform().position());
}

void CTDPen::RendererInit(float initialDelay) {
    for (engine::LineRenderer* line : {completedLineRenderer.get(), currentLineRenderer.get()}) {
        if (!line) continue;
        // Read before the lines are cleared, since these colours are what the tweens bring back. A
        // call made while the lines are already faded would bring back the faded colours.
        const engine::Color start = line->startColor, end = line->endColor;
        line->startColor = kClear;
        line->endColor = kClear;
        TweenLineColours(*line, start, end, kLineFadeSeconds, initialDelay);
    }
}

void CTDPen::FadeLines(float duration) {
    for (engine::LineRenderer* line : {completedLineRenderer.get(), currentLineRenderer.get()})
        if (line) {
            // A fade-in that is still pending would write the same colours and could make the
            // lines visible again.
            engine::KillTweensOf(&line->gameObject());
            TweenLineColours(*line, kClear, kClear, duration, 0);
        }
}

void CTDPen::AddCompletedPosition(engine::Vec3 position) {
    engine::log::Info("Position Added");
    completedPositions.push_back(position);
    if (engine::LineRenderer* line = completedLineRenderer.get()) {
        line->SetPositionCount(static_cast<int>(completedPositions.size()));
        // Only the new last point is written; the earlier ones stay as previous calls left them.
        line->SetPosition(line->positionCount() - 1, position);
    }
    const size_t n = completedPositions.size();
    // The first position has no predecessor, so glitter starts with the second.
    if (n >= 2) AddShineBetweenPositions(completedPositions[n - 1], completedPositions[n - 2]);
}

void CTDPen::AddShineBetweenPositions(engine::Vec3 pos1, engine::Vec3 pos2) {
    const engine::Vec3 delta = pos1 - pos2;
    const float d = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    // Two equal positions give a zero length, which the division below could not take.
    if (d <= 0 || _shineForLinerendererLst.empty()) return;
    const engine::Vec3 u = delta * (1.0f / d);
    // The middle 40 % of the segment.
    const engine::Vec3 a = pos1 - u * (0.7f * d);
    // With pos2 at 0 and pos1 at d, a lies at 0.3 d and b at 0.7 d, so v runs back towards pos2.
    const engine::Vec3 b = pos2 + u * (0.7f * d);
    const engine::Vec3 v = a - b;
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    std::vector<engine::Vec3> at;
    // Segments shorter than 1.25 units get no glitter, as 40 % of 1.25 is 0.5.
    if (length < 0.5f) return;
    if (length <= 4) {
        at.push_back(b + v * engine::Random::Shared().Range(0.0f, 1.0f));
    } else {
        // Spots are spaced evenly from b and stop short of a. A segment of 20 has a middle of 8,
        // so k is 3 and the spots lie 14, 11.33 and 8.67 from pos2.
        const int k = static_cast<int>(std::floor(length / 2.5f));
        for (int j = 0; j < k; ++j) at.push_back(b + v * (static_cast<float>(j) / static_cast<float>(k)));
    }
    engine::Transform* parent = transform().parent();
    for (const engine::Vec3& p : at) {
        const auto& pick = _shineForLinerendererLst[static_cast<size_t>(
            engine::Random::Shared().Range(0, static_cast<int>(_shineForLinerendererLst.size())))];
        // An empty entry leaves its spot bare and is not counted.
        if (!pick) continue;
        engine::Instantiate(*pick, p, {0, 0, 0}, parent);
        ++_glitter;
    }
}

}  // namespace VantroBase::GameUtils::Connect_The_Dots::Scripts

using VantroBase::GameUtils::Connect_The_Dots::Scripts::CTDPen;
using VantroBase::GameUtils::Scripts::Basic::Draggable;
using VantroBase::GameUtils::Scripts::Entity;
TOBBI_REGISTER_COMPONENT(CTDPen, Draggable, Entity);
