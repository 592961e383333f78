/*
 * Draws the string out from the knot point by point, then lets the rope simulate it. OnEnable
 * rewinds to a single point at the knot, and OnUpdate turns elapsed time into a point count until
 * the full count is reached.
 */
#include "balloons/games/join_the_dots/DotsThreadUnroll.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"

// One point at x = 0 grown to three towards x = 4 gains points at 2 and 4.
void ExtendLineTowards(std::vector<engine::Vec3>& points, size_t count, engine::Vec3 towards) {
    if (count <= points.size()) return;
    const engine::Vec3 from = points.empty() ? towards : points.back();
    const size_t added = count - points.size();
    for (size_t k = 1; k <= added; ++k)
        points.push_back(engine::Vec3::Lerp(from, towards, static_cast<float>(k) / static_cast<float>(added)));
}

void DotsThreadUnroll::Fields(engine::FieldVisitor& v) {
    v("knot", knot);
    v("end", end);
    v("rope", rope);
    v("pointCount", pointCount);
    v("unrollTime", unrollTime);
}

void DotsThreadUnroll::RuntimeState(engine::StateWriter& w) const {
    const auto* line = GetComponent<engine::LineRenderer>();
    w.Count("points", line ? line->positionCount() : 0);
    w.Flag("unrolled", _done);
}

void DotsThreadUnroll::OnEnable() {
    _elapsed = 0;
    _done = false;
    if (auto* line = GetComponent<engine::LineRenderer>(); line && knot) line->points = {knot->transform().position()};
}

void DotsThreadUnroll::OnUpdate() {
    auto* line = GetComponent<engine::LineRenderer>();
    if (_done || !line || !knot) return;
    _elapsed += engine::Time::deltaTime();
    const int total = std::max(pointCount, 2);
    const float t = unrollTime > 0 ? std::min(_elapsed / unrollTime, 1.0f) : 1.0f;
    // With 13 points over 0.6 s, 0.3 s gives t = 0.5, ceil(6.5) = 7 points and a tip 6/12 of the
    // way down. A total of at least 2 keeps that division valid.
    const int n = std::clamp(static_cast<int>(std::ceil(t * static_cast<float>(total))), 1, total);
    const engine::Vec3 from = knot->transform().position();
    const engine::Vec3 to = end ? end->transform().position() : from;
    // The tip as far down the string as it has unrolled.
    const engine::Vec3 tip = engine::Vec3::Lerp(from, to, static_cast<float>(n - 1) / static_cast<float>(total - 1));
    if (line->points.empty()) line->points.push_back(from);
    ExtendLineTowards(line->points, static_cast<size_t>(n), tip);
    if (n < total) return;
    _done = true;
    if (Rope* r = rope.get()) r->canSimulate = true;
}

TOBBI_REGISTER_COMPONENT(DotsThreadUnroll);
