#pragma once
// A polyline through `points`: in world space, or in the object's space with useWorldSpace off.
// Width and colour run from the start values to the end values along the line's length; widths
// are world units (times widthMultiplier). Joins are mitred and cut short at sharp corners.
#include <span>
#include <vector>

#include "engine/render/RendererComponent.h"

namespace engine {

class LineRenderer final : public RendererComponent {
public:
    TOBBI_COMPONENT(LineRenderer)

    std::vector<Vec3> points;
    bool useWorldSpace = true;
    bool loop = false;  // joins the last point back to the first
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();

    int positionCount() const { return static_cast<int>(points.size()); }
    // New points start at the origin; negative counts are reported and become 0.
    void SetPositionCount(int count);
    // An index outside the line is reported and ignored (GetPosition gives the origin).
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::span<const Vec3> positions) { points.assign(positions.begin(), positions.end()); }

    void Fields(FieldVisitor& v) override;
    DrawExtent WorldExtent(Bounds& out) const override;
    void Draw(const DrawContext& context) override;

private:
    Vec3 WorldPoint(size_t i) const;
};

}  // namespace engine
