#pragma once
// The placement of a UI object inside its parent's rectangle: anchors (fractions of the parent's
// rectangle), a pivot (fraction of its own), the pivot's offset from the anchors and the size
// beyond the anchors' span, all in canvas units (y up).
//
// The object's Transform follows: its local position is the pivot in the parent's space, so
// transform().position() is meaningful and the transform's own scale and rotation (tweens,
// shakes) apply to drawing and touches. Moving the Transform directly moves the rectangle too:
// the next layout pass takes the new local position as the new anchored position.
#include <array>
#include <optional>
#include <typeinfo>

#include "engine/render/ShownOnScreen.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class RectMask2D;
class UiLayoutGroup;
class UiVisual;

// The UI parts on one object that layout, drawing and touches look at. Each part puts itself
// here while it is enabled, so a frame walks the tree without searching components.
struct UiParts {
    UiVisual* visual = nullptr;  // the image or text
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    UiLayoutGroup* layout = nullptr;
    ContentSizeFitter* fitter = nullptr;
};

class RectTransform final : public Component, public ScreenRectSource {
public:
    TOBBI_COMPONENT(RectTransform)

    enum class Axis { Horizontal, Vertical };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // The object's rectangle, if it has one. The UI looks this up for every object every frame,
    // so it compares exact types instead of casting.
    static RectTransform* Of(const SceneObject& object) {
        for (const auto& c : object.components())
            if (typeid(*c) == typeid(RectTransform)) return static_cast<RectTransform*>(c.get());
        return nullptr;
    }
    // The object's rectangle, or a new one (UI parts add theirs when missing).
    static RectTransform& Require(SceneObject& object);

    // Setters that move the Transform at once, so its position is right straight away. Writing
    // the fields directly is fine too: the next layout pass catches up.
    void SetAnchoredPosition(Vec2 p);
    void SetAnchoredPositionX(float x) { SetAnchoredPosition({x, anchoredPosition.y}); }
    void SetAnchoredPositionY(float y) { SetAnchoredPosition({anchoredPosition.x, y}); }
    void SetSizeDelta(Vec2 size);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 p);
    // Corner offsets from the anchors: bottom-left and top-right.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 offset);
    void SetOffsetMax(Vec2 offset);
    // Makes the rectangle `size` long on one axis whatever the anchors span.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Covers the parent exactly: anchors at its corners, no offsets.
    void StretchToParent();

    // In the object's own space: canvas units, origin at the pivot, y up.
    Rect rect() const;
    Vec2 size() const {
        const Rect r = rect();
        return {r.w, r.h};
    }
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> WorldCorners() const;
    // The same corners in screen pixels (origin bottom-left); nullopt outside a canvas.
    std::optional<std::array<Vec2, 4>> ScreenCorners() const;
    // Screen pixels with the origin at the top-left, for the automation driver.
    std::optional<Rect> ScreenRect() const override;
    // A screen point (pixels, origin bottom-left) in this object's own space; nullopt outside a canvas.
    std::optional<Vec2> ScreenToLocal(Vec2 screen) const;

    // The canvas this rectangle is drawn by (the nearest one up the tree), and the outermost one.
    Canvas* canvas() const;
    Canvas* rootCanvas() const;

    UiParts& parts() { return parts_; }
    const UiParts& parts() const { return parts_; }
    // Extra scale drawn around the pivot, not kept in the Transform: a button's pressed look.
    float drawScale = 1;

    void Fields(FieldVisitor& v) override;
    // Places the Transform from the fields at once (a template's fields are in by then).
    void OnEnable() override { SyncNow(); }

    // For the layout pass: places the Transform from the parent's last laid-out rectangle.
    void Sync();
    // The rectangle the last layout pass found (what drawing and touches use).
    const Rect& laidOutRect() const { return laidOut_; }

private:
    struct Placement {
        Vec2 reference;  // where anchoredPosition counts from, in the parent's space
        Rect rect;       // own space
    };
    Placement Place(Rect parentRect) const;
    RectTransform* ParentRect() const;
    // The root rectangle of a screen-space canvas, which the canvas decides.
    bool DrivenByCanvas() const;
    // Moves the Transform to the pivot's place; `adopt` first takes a Transform moved by someone
    // else as the new anchored position.
    void WriteTransform(const Placement& placement, bool adopt);
    void SyncNow();

    UiParts parts_;
    Rect laidOut_{};
    Vec2 written_{};  // the local position we last gave the Transform
    bool hasWritten_ = false;
};

}  // namespace engine
