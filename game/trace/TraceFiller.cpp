/*
 * Paints the picture up to a given progress. UpdateProgress turns a share from 0 to 1 into a
 * length along all strokes, finds the stroke and segment it falls in, and has Repaint draw again
 * from the beginning. Repaint gathers points into one polyline and passes it to Draw wherever the
 * path is interrupted. The range table is built at the first update and reused by later ones.
 */
#include "trace/TraceFiller.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "trace/MathHelper.h"

void TraceFiller::Fields(engine::FieldVisitor& v) {
    v("TracePainter", TracePainter);
    v("GeometryContainer", GeometryContainer);
}

const TracePath::Segments* TraceFiller::Segments() const {
    return GeometryContainer ? &GeometryContainer->SegmentsData : nullptr;
}

void TraceFiller::Init() {
    geometryRanges = Segments() ? TracePath::BuildRanges(*Segments()) : std::vector<GeometryRange>{};
}

int TraceFiller::LastGeometryIndex() const { return Segments() ? static_cast<int>(Segments()->size()) - 1 : -1; }
engine::Vec3 TraceFiller::CurrentPoint() const { return Segments() ? TracePath::CurrentPoint(*Segments(), cursor_) : engine::Vec3{}; }
engine::Vec3 TraceFiller::NextPoint() const { return Segments() ? TracePath::NextPoint(*Segments(), cursor_) : engine::Vec3{}; }

void TraceFiller::UpdateProgress(float progress) {
    int geometry = 0, point = 0;
    UpdateProgress(progress, geometry, point);
}

void TraceFiller::UpdateProgress(float progress, int& geometry, int& point) {
    if (!inited) {
        inited = true;
        Init();
    }
    const TracePath::Segments* segments = Segments();
    // A table whose row count differs from the strokes cannot be used as an index into them, so
    // nothing is repainted and the out values stay as they were.
    if (!segments || geometryRanges.empty() || geometryRanges.size() != segments->size()) return;
    const float target = std::clamp(std::isfinite(progress) ? progress : 0.0f, 0.0f, 1.0f) * geometryRanges.back().End;
    // Rows exclude their End, so full progress falls in none and needs this default. With lengths
    // 3 and 2, progress 0.8 is target 4 in row 1, while 1.0 is target 5 and keeps the last row.
    int row = static_cast<int>(geometryRanges.size()) - 1;
    for (size_t k = 0; k < geometryRanges.size(); ++k)
        if (geometryRanges[k].Start <= target && target < geometryRanges[k].End) {
            row = static_cast<int>(k);
            break;
        }
    const auto& points = (*segments)[static_cast<size_t>(row)].Points;
    float h = geometryRanges[static_cast<size_t>(row)].Start;
    int last = 0;
    engine::Vec3 end = points.front();
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const float l = MathHelper::Distance2D(points[i], points[i + 1]);
        // A target exactly at the stroke's start matches no segment and keeps the first point.
        // There is no break, so if Eps lets two neighbours match, the later one wins.
        if (target > h && target - Eps <= h + l) {
            end = engine::Vec3::Lerp(points[i], points[i + 1], l > 0 ? std::min((target - h) / l, 1.0f) : 1.0f);
            last = static_cast<int>(i);
        }
        h += l;
    }
    geometry = row;
    point = last;
    // Set before repainting, because Draw takes the brush angle from the cursor's current and next
    // points.
    cursor_ = {row, last};
    Repaint(row, last, &end);
}

void TraceFiller::UpdateGeometryProgress(int geometry) {
    if (!inited) {
        inited = true;
        Init();
    }
    const TracePath::Segments* segments = Segments();
    if (!segments || segments->empty()) return;
    geometry = std::clamp(geometry, 0, static_cast<int>(segments->size()) - 1);
    cursor_ = {geometry, 0};
    Repaint(geometry, 0, nullptr);
}

void TraceFiller::Repaint(int row, int lastPoint, const engine::Vec3* end) {
    const TracePath::Segments& segments = *Segments();
    if (TracePainter) TracePainter->Clear();
    std::vector<engine::Vec2> polyline;
    const Geometry* rowGeometry = segments[static_cast<size_t>(row)].Object.get();
    for (int g = 0; g <= row; ++g) {
        const GeometryData& d = segments[static_cast<size_t>(g)];
        const Geometry* geometry = d.Object.get();
        // Flushing here keeps a line from being drawn across the gap between separate strokes; a
        // continuing stroke goes on in the same polyline.
        if (!geometry || !geometry->ShouldContinue) Draw(polyline);
        if (g == row) {
            for (int i = 0; i <= lastPoint && i < static_cast<int>(d.Points.size()); ++i) polyline.push_back(MathHelper::Xy(d.Points[static_cast<size_t>(i)]));
            break;
        }
        for (const engine::Vec3& p : d.Points) polyline.push_back(MathHelper::Xy(p));
        if (geometry && geometry == rowGeometry) break;
    }
    if (end) polyline.push_back(MathHelper::Xy(*end));
    Draw(polyline);
}

void TraceFiller::Draw(std::vector<engine::Vec2>& polyline) {
    if (polyline.empty()) return;
    ::TracePainter* painter = TracePainter.get();
    if (painter && painter->BrushObject) {
        engine::Transform& brush = painter->BrushObject->transform();
        const engine::Vec3 at = brush.position();
        // Draw runs for each polyline, so the last call leaves the brush at the end of the painted
        // path; its z is kept.
        brush.SetPosition({polyline.back().x, polyline.back().y, at.z});
        if (painter->SetBrushAngleFollowPath()) {
            const engine::Vec3 cur = CurrentPoint(), next = NextPoint();
            const engine::Vec3 e = brush.localEulerAngles();
            // The angle points from the next point back to the current one: a path going right
            // gives 180 degrees before the offset.
            brush.SetLocalEulerAngles({e.x, e.y, std::atan2(cur.y - next.y, cur.x - next.x) * engine::kRad2Deg + painter->BrushAngleOffset()});
        }
    }
    if (painter) painter->AddToRenderQueue(polyline);
    polyline.clear();
}

TOBBI_REGISTER_COMPONENT(TraceFiller);
