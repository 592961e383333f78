#pragma once
// A spotlight in a dark room: the whole screen is darkened by `intensity` except for a soft round
// hole at the light's position, clear inside `innerRadius` and fading to full darkness at
// `outerRadius` (world units). Drawn as one multiply mesh with the darkness in its vertex alpha.
#include "engine/render/RendererComponent.h"

namespace engine {

class Light2D final : public RendererComponent {
public:
    TOBBI_COMPONENT(Light2D)

    Light2D() { sortingLayerName = "Overlay"; }

    float intensity = 0.7f;  // 0: no darkening, 1: black outside the light
    float innerRadius = 1;
    float outerRadius = 2;
    Color color = Color::Black();  // what the darkness tends to
    int segments = 48;             // of the circles; clamped to [8, 256]

    void Fields(FieldVisitor& v) override;
    DrawExtent WorldExtent(Bounds& out) const override;
    void Draw(const DrawContext& context) override;
};

}  // namespace engine
