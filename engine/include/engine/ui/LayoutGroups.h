#pragma once
// Layout groups place an object's active children in a row, a column or a grid, each frame
// before drawing. Along each axis a child reports a minimum, a preferred and a flexible size
// (images: the sprite's pixels, texts: the text's extent, groups: what their children need).
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class RectTransform;

struct AxisSizes {
    float min = 0, preferred = 0, flexible = 0;
};

// What the layout asks of any rectangle: its group's needs, else its visual's, else nothing.
AxisSizes LayoutSizesOf(RectTransform& rect, int axis);

class UiLayoutGroup : public Component {
public:
    UiPadding padding;
    UiAlignment childAlignment = UiAlignment::UpperLeft;

    // What the children need along an axis (0: width, 1: height), padding included.
    virtual AxisSizes Measure(int axis) = 0;
    // Places and sizes the children along one axis inside this object's rectangle.
    virtual void Arrange(int axis) = 0;

    void OnEnable() override;
    void OnDisable() override;
    ~UiLayoutGroup() override;

protected:
    void GroupFields(FieldVisitor& v);
    RectTransform& OwnRect() const;
    // Puts a child at `position` from the parent's left (axis 0) or top (axis 1), `size` long.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
    // Calls fn(RectTransform&) for every active child with a rectangle, in sibling order.
    template <class F>
    void ForEachChild(F&& fn) const;
    int ChildCount() const;

private:
    Ref<RectTransform> rect_;
};

// Children one after another: along x (horizontal) or y (vertical, from the top).
class UiLinearLayout : public UiLayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;   // set the children's widths, not only their places
    bool childControlHeight = false;
    bool childForceExpandWidth = false;  // share spare width among the children
    bool childForceExpandHeight = false;

    AxisSizes Measure(int axis) override;
    void Arrange(int axis) override;

protected:
    explicit UiLinearLayout(int mainAxis) : mainAxis_(mainAxis) {}
    void LinearFields(FieldVisitor& v);

private:
    AxisSizes ChildSizes(RectTransform& child, int axis) const;
    int mainAxis_;
};

class HorizontalLayoutGroup final : public UiLinearLayout {
public:
    TOBBI_COMPONENT(HorizontalLayoutGroup)
    HorizontalLayoutGroup() : UiLinearLayout(0) {}
    void Fields(FieldVisitor& v) override { LinearFields(v); }
};

class VerticalLayoutGroup final : public UiLinearLayout {
public:
    TOBBI_COMPONENT(VerticalLayoutGroup)
    VerticalLayoutGroup() : UiLinearLayout(1) {}
    void Fields(FieldVisitor& v) override { LinearFields(v); }
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };

// Children in cells of one size, filling rows (or columns) from `startCorner`.
class GridLayoutGroup final : public UiLayoutGroup {
public:
    TOBBI_COMPONENT(GridLayoutGroup)

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    AxisSizes Measure(int axis) override;
    void Arrange(int axis) override;
    void Fields(FieldVisitor& v) override;

    // Columns and rows for `count` children in the current rectangle.
    void CellCounts(int count, int& columns, int& rows) const;
};

}  // namespace engine
