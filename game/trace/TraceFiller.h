#pragma once
// Repaints a trace from scratch up to any progress (or up to the start of a stroke) and puts the
// brush there: for pictures that show part of the tracing already done.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "trace/GeometryContainer.h"
#include "trace/TracePainter.h"

class TraceFiller : public engine::Component {
public:
    TOBBI_COMPONENT(TraceFiller)

    // A target this close past a segment's end still counts as on that segment.
    static constexpr float Eps = 0.005f;

    engine::Ref<::TracePainter> TracePainter;
    engine::Ref<::GeometryContainer> GeometryContainer;

    void Fields(engine::FieldVisitor& v) override;
    // The range table from the container's current segment data.
    void Init();
    void UpdateProgress(float progress);
    void UpdateProgress(float progress, int& geometry, int& point);
    // Every stroke before `geometry` painted, the brush on its first point.
    void UpdateGeometryProgress(int geometry);

    int LastGeometryIndex() const;
    engine::Vec3 CurrentPoint() const;
    engine::Vec3 NextPoint() const;

private:
    const TracePath::Segments* Segments() const;
    // Paints every stroke before `row` and of row's points 0..lastPoint, then `end` when given.
    void Repaint(int row, int lastPoint, const engine::Vec3* end);
    void Draw(std::vector<engine::Vec2>& polyline);

    std::vector<GeometryRange> geometryRanges;
    bool inited = false;
    PathCursor cursor_;
};
