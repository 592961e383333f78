#pragma once
// What images and texts share: a colour, whether touches stop on them, and how the canvas asks
// them to draw and how large they would like to be.
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class LayoutInputs;

class RectTransform;
class SceneRenderer;

// Buffers reused by every draw, so a steady UI allocates nothing.
struct UiScratch {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

// One visual's draw call: where its rectangle goes on screen and how faded it is.
struct UiPaint {
    DrawList& list;
    SortKey key;
    Mat4 toScreen;  // the object's own space to screen pixels (y down)
    Rect rect;      // the laid-out rectangle in the object's space
    Vec2 pivot;
    float alpha = 1;  // the canvas groups above, multiplied
    UiScratch& scratch;
    SceneRenderer& scene;

    Vec2 Place(float x, float y) const { return toScreen.MultiplyPoint(Vec3{x, y, 0}).xy(); }
};

class UiVisual : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // touches stop here (even when fully transparent)

    // For tweens and animations, which speak in getters and setters.
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    float GetAlpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    RectTransform* rectTransform() const { return rect_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    ~UiVisual() override;

    virtual void Paint(const UiPaint& paint) = 0;
    // The size the content would like along an axis (0: width, 1: height), in canvas units, for
    // layout groups and size fitters. `otherSize` is the current size on the other axis.
    virtual float PreferredSize(int axis, float otherSize) = 0;
    // Writes down what PreferredSize depends on; by default every field.
    virtual void AddLayoutInputs(LayoutInputs& in);

protected:
    void VisualFields(FieldVisitor& v);
    Ref<RectTransform> rect_;
};

}  // namespace engine
