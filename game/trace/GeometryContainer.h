#pragma once
// The strokes of one tracing picture in tracing order, sampled into world polylines (the segment
// data), with the range table and the path cursor that finger following and filling read.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "trace/Geometry.h"

struct GeometryData {
    engine::Ref<Geometry> Object;
    std::vector<engine::Vec3> Points;  // world space, at least two
};

struct GeometryRange {
    float Start = 0;  // path length from the picture's beginning to the stroke's first point
    float End = 0;    // ... to its last point
    engine::Ref<::Geometry> Geometry;
};

// A place on the path: stroke g of the segment data, point i of its polyline.
struct PathCursor {
    int geometryIndex = 0;
    int pointIndex = 0;
};

namespace TracePath {
using Segments = std::vector<GeometryData>;
// The 2D length of a polyline.
float Length(const std::vector<engine::Vec3>& points);
// One row per stroke, lengths measured in x and y.
std::vector<GeometryRange> BuildRanges(const Segments& segments);
// The points around the cursor. Across a stroke join the next point is the second point of the
// following stroke (its first normally is the current one), the previous point the second-to-last
// of the stroke before; at the ends of the picture they stay on its first and last point.
engine::Vec3 CurrentPoint(const Segments& s, PathCursor c);
engine::Vec3 NextPoint(const Segments& s, PathCursor c);
engine::Vec3 PreviousPoint(const Segments& s, PathCursor c);
int LastPointIndex(const Segments& s, PathCursor c);
}  // namespace TracePath

class GeometryContainer : public engine::Component {
public:
    TOBBI_COMPONENT(GeometryContainer)

    std::vector<engine::Ref<Geometry>> Objects;
    std::vector<GeometryData> SegmentsData;
    bool UpdateSegmentsData = true;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnUpdate() override;

    // Samples every stroke at the container's current placement; empty references and plain
    // geometries have no entry, so an index of SegmentsData is not an index of Objects.
    void UpdateSegments();
};
