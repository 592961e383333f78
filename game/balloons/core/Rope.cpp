#include "balloons/core/Rope.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Time.h"

namespace {
constexpr float TOO_CLOSE = 0.00001f;  // no direction to pull along

engine::Vec3 WorldPointOf(const engine::LineRenderer& line, int i) {
    const engine::Vec3 p = line.GetPosition(i);
    return line.useWorldSpace ? p : line.transform().TransformPoint(p);
}
}  // namespace

void Rope::Fields(engine::FieldVisitor& v) {
    v("anchorPoint", anchorPoint);
    v("ropeSegLen", ropeSegLen);
    v("segmentLength", segmentLength);
    v("canSimulate", canSimulate);
    v("endAnchorPoint", endAnchorPoint);
}

void Rope::RuntimeState(engine::StateWriter& w) const {
    w.Flag("isInit", isInit);
    w.Count("segments", static_cast<long long>(ropeSegments.size()));
}

void Rope::OnFixedUpdate() {
    if (!canSimulate) return;
    if (!isInit) {
        Init();
        isInit = true;
    }
    Simulate();
}

void Rope::OnLateUpdate() {
    if (canSimulate) UpdateLineRenderer();
}

void Rope::Init() {
    const engine::LineRenderer* line = GetComponent<engine::LineRenderer>();
    if (!line) return;
    segmentLength = line->positionCount();
    ropeSegments.clear();
    ropeSegments.reserve(static_cast<size_t>(segmentLength));
    for (int i = 0; i < segmentLength; ++i) ropeSegments.emplace_back(WorldPointOf(*line, i));
}

size_t Rope::ChainSize() const {
    return std::min(ropeSegments.size(), static_cast<size_t>(std::max(segmentLength, 0)));
}

void Rope::Simulate() {
    // A rope that never got a chain (no line, or a line without points) or lost its anchor has
    // nothing to move or pin.
    if (ChainSize() == 0 || !anchorPoint) return;
    Integrate(engine::Time::fixedDeltaTime());
    for (int pass = 0; pass < CONSTRAINT_PASSES; ++pass) ApplyConstraint();
}

void Rope::Integrate(float dt) {
    const size_t n = ChainSize();
    // A speed increment per step, not an acceleration times the squared step.
    const engine::Vec3 pull{0, -PULL * dt, 0};
    for (size_t i = 1; i < n; ++i) {
        RopeSegment& s = ropeSegments[i];
        const engine::Vec3 speed = s.posNow - s.posOld;
        s.posOld = s.posNow;
        s.posNow = s.posNow + speed + pull;
    }
}

void Rope::ApplyConstraint() {
    const size_t n = ChainSize();
    if (n == 0 || !anchorPoint) return;
    ropeSegments[0].posNow = anchorPoint->transform().position();
    const bool endPinned = endAnchorPoint && n > 1;
    if (endPinned) ropeSegments[n - 1].posNow = endAnchorPoint->transform().position();
    for (size_t i = 0; i + 1 < n; ++i) {
        RopeSegment& a = ropeSegments[i];
        RopeSegment& b = ropeSegments[i + 1];
        const engine::Vec3 between = a.posNow - b.posNow;  // from b towards a
        const float d = between.Length();
        if (d < TOO_CLOSE || d == ropeSegLen) continue;
        // Too long: b moves towards a; too short: apart.
        const engine::Vec3 k = between * ((d - ropeSegLen) / d);
        const bool aHeld = i == 0;
        const bool bHeld = endPinned && i + 1 == n - 1;
        if (aHeld && bHeld) continue;
        if (aHeld) {
            b.posNow = b.posNow + k;
        } else if (bHeld) {
            a.posNow = a.posNow - k;
        } else {
            a.posNow = a.posNow - k * 0.5f;
            b.posNow = b.posNow + k * 0.5f;
        }
    }
}

void Rope::UpdateLineRenderer() {
    engine::LineRenderer* line = GetComponent<engine::LineRenderer>();
    if (!line) return;
    // The line keeps its own point count; only as many points as there are segments are written.
    const int count = std::min(line->positionCount(), static_cast<int>(ChainSize()));
    for (int i = 0; i < count; ++i) {
        const engine::Vec3 p = ropeSegments[static_cast<size_t>(i)].posNow;
        line->SetPosition(i, line->useWorldSpace ? p : line->transform().InverseTransformPoint(p));
    }
}

void Rope::LayLineTo(engine::Vec3 end) {
    engine::LineRenderer* line = GetComponent<engine::LineRenderer>();
    if (!line || !anchorPoint || isInit || ropeSegLen <= 0) return;
    const engine::Vec3 start = anchorPoint->transform().position();
    // Whole segments that fit: a chain a little short stays taut; one too long would kink at its end.
    const int gaps = std::max(1, static_cast<int>(std::floor(engine::Vec3::Distance(start, end) / ropeSegLen)));
    std::vector<engine::Vec3> points;
    points.reserve(static_cast<size_t>(gaps) + 1);
    for (int i = 0; i <= gaps; ++i) {
        const engine::Vec3 p = engine::Vec3::Lerp(start, end, static_cast<float>(i) / static_cast<float>(gaps));
        points.push_back(line->useWorldSpace ? p : line->transform().InverseTransformPoint(p));
    }
    line->SetPositions(points);
}

TOBBI_REGISTER_COMPONENT(Rope);
