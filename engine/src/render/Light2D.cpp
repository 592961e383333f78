/*
 * Draws darkness over the whole screen with a round clearing at the object's position, as one
 * triangle mesh with the multiply blend. Draw turns the radii into pixels, lays a centre vertex
 * and three rings around it, and joins them with a fan and two bands. WorldExtent reports nothing
 * to draw when the intensity is not positive.
 */
#include "engine/render/Light2D.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(Light2D);

void Light2D::Fields(FieldVisitor& v) {
    v("intensity", intensity);
    v("innerRadius", innerRadius);
    v("outerRadius", outerRadius);
    v("color", color);
    v("segments", segments);
    RendererFields(v);
}

DrawExtent Light2D::WorldExtent(Bounds& out) const {
    // Written as a negation so that a NaN intensity also counts as nothing to draw.
    if (!(intensity > 0)) return DrawExtent::None;
    const float r = std::max(innerRadius, outerRadius);
    out = {transform().position(), {r, r, 0}};
    // The darkness goes on past the outer radius to the screen's edges, so the bounds do not limit
    // what is drawn.
    return DrawExtent::Everywhere;
}

void Light2D::Draw(const DrawContext& context) {
    const float darkness = Clamp01(intensity);
    if (darkness <= 0) return;
    const int n = std::clamp(segments, 8, 256);
    const Vec2 centre = context.worldToScreen.MultiplyPoint(transform().position()).xy();
    const float inner = std::max(innerRadius, 0.0f) * context.pixelsPerUnit;
    // Never less than inner, so the rings stay in order: radii 3 and 2 both become 3 units, which
    // gives a hard edge.
    const float outer = std::max(std::max(outerRadius, 0.0f) * context.pixelsPerUnit, inner);
    // The last ring lies past every screen corner, so the darkness reaches the whole screen.
    const Vec2 s = context.screenSize;
    float corner = 0;
    for (const Vec2 c : {Vec2{0, 0}, Vec2{s.x, 0}, Vec2{0, s.y}, s}) corner = std::max(corner, (c - centre).Length());
    // The ring is a polygon whose sides cut inside its circle. With 8 segments they come as near
    // as 0.924 of the radius, and 0.924 * 1.1 is still above 1.
    const float far = std::max(outer, corner) * 1.1f + 4;

    // The multiply blend keeps dst * (1 - alpha) and adds dst * colour: the colour goes in
    // premultiplied, so the darkness tends to `color` and alpha 0 leaves the scene as it is.
    const Rgba8 clear{0, 0, 0, 0};
    const Rgba8 dark = ToRgba8(Color{color.r * darkness, color.g * darkness, color.b * darkness, darkness});
    auto& vertices = context.vertices;
    auto& indices = context.indices;
    vertices.clear();
    indices.clear();
    vertices.push_back({centre, clear, {0, 0}});
    const float radii[3] = {inner, outer, far};
    const Rgba8 colours[3] = {clear, dark, dark};
    for (int ring = 0; ring < 3; ++ring)
        for (int i = 0; i < n; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            vertices.push_back({centre + Vec2{std::cos(a), std::sin(a)} * radii[ring], colours[ring], {0, 0}});
        }
    // Vertex 0 is the centre and each ring takes n more. The modulo closes the ring: with n = 8,
    // at(0, 8) is vertex 1 again.
    const auto at = [n](int ring, int i) { return 1 + ring * n + (i % n); };
    for (int i = 0; i < n; ++i) indices.insert(indices.end(), {0, at(0, i), at(0, i + 1)});
    // The first band fades from clear to dark between inner and outer; the second is evenly dark
    // out to the far ring.
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < n; ++i)
            indices.insert(indices.end(), {at(ring, i), at(ring + 1, i), at(ring + 1, i + 1), at(ring, i), at(ring + 1, i + 1),
                                           at(ring, i + 1)});
    context.list.AddTriangles(nullptr, vertices, indices, context.key, BlendMode::Multiply);
}

}  // namespace engine
