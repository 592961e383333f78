/*
 * Measures and places children in rows, columns and grids, one axis per call: 0 is horizontal, 1
 * vertical. Measure adds up a group's minimum, preferred and flexible size; for children whose
 * size is controlled it goes through LayoutSizesOf, which calls Measure again on nested groups.
 * Arrange divides the group's current rectangle and writes the result to each child's anchors,
 * sizeDelta and anchoredPosition. It touches those fields and not the Transform, so a
 * RectTransform sync has to follow. Sizes are read from current fields, so the order in which axes
 * and parents are handled affects the result.
 */
#include "engine/ui/LayoutGroups.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiVisual.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(HorizontalLayoutGroup);
TOBBI_REGISTER_COMPONENT(VerticalLayoutGroup);
TOBBI_REGISTER_COMPONENT(GridLayoutGroup);

namespace {
float Along(const Rect& r, int axis) { return axis == 0 ? r.w : r.h; }
// Rounds up for counts of zero or more: 7 cells in lines of 3 need 3 lines.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }
}  // namespace

AxisSizes LayoutSizesOf(RectTransform& rect, int axis) {
    const UiParts& p = rect.parts();
    // A layout group takes precedence over a visual on the same object, so a background image does
    // not set the group's size.
    if (p.layout) return p.layout->Measure(axis);
    if (p.visual) {
        const Rect r = rect.rect();
        // The visual gets its current length on the other axis, so a height that depends on width
        // needs the width set beforehand. It reports no minimum and no wish to grow.
        return {0, p.visual->PreferredSize(axis, axis == 0 ? r.h : r.w), 0};
    }
    return {};
}

// --- shared -----------------------------------------------------------------------------------------------

void UiLayoutGroup::OnEnable() {
    rect_ = &RectTransform::Require(gameObject());
    rect_->parts().layout = this;
}

void UiLayoutGroup::OnDisable() {
    if (RectTransform* r = rect_.get(); r && r->parts().layout == this) r->parts().layout = nullptr;
}

UiLayoutGroup::~UiLayoutGroup() { UiLayoutGroup::OnDisable(); }

void UiLayoutGroup::GroupFields(FieldVisitor& v) {
    v("padding", padding);
    v("childAlignment", childAlignment);
}

RectTransform& UiLayoutGroup::OwnRect() const { return RectTransform::Require(gameObject()); }

template <class F>
void UiLayoutGroup::ForEachChild(F&& fn) const {
    // Inactive children and those without a RectTransform are skipped here, so they take up
    // neither a slot nor a gap in the counts, measures and placements built on this walk.
    const auto& children = gameObject().children();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->activeInHierarchy())
            if (auto* r = RectTransform::Of(*children[i])) fn(*r);
}

int UiLayoutGroup::ChildCount() const {
    int n = 0;
    ForEachChild([&](RectTransform&) { ++n; });
    return n;
}

void UiLayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    // Anchored at the parent's top-left corner on that axis, so `position` counts from there.
    if (axis == 0) {
        // With both anchors on one point the parent adds no length, so sizeDelta is the size
        // itself.
        child.anchorMin.x = child.anchorMax.x = 0;
        child.sizeDelta.x = size;
        // anchoredPosition is where the pivot goes: position 10, size 40 and pivot 0.5 give 30.
        child.anchoredPosition.x = position + size * child.pivot.x;
    } else {
        child.anchorMin.y = child.anchorMax.y = 1;
        child.sizeDelta.y = size;
        // Negative because y runs up while position counts down from the top: position 10, size 40
        // and pivot 0.5 give -30.
        child.anchoredPosition.y = -position - size * (1 - child.pivot.y);
    }
}

// --- rows and columns -------------------------------------------------------------------------------------

void UiLinearLayout::LinearFields(FieldVisitor& v) {
    GroupFields(v);
    v("spacing", spacing);
    v("childControlWidth", childControlWidth);
    v("childControlHeight", childControlHeight);
    v("childForceExpandWidth", childForceExpandWidth);
    v("childForceExpandHeight", childForceExpandHeight);
}

AxisSizes UiLinearLayout::ChildSizes(RectTransform& child, int axis) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    AxisSizes s;
    if (control) {
        s = LayoutSizesOf(child, axis);
    } else {
        const float length = Along(child.rect(), axis);  // a child we do not size keeps its own
        s = {length, length, 0};
    }
    // Forced expansion gives a child at least one share of spare room, and a larger share of its
    // own is kept.
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

AxisSizes UiLinearLayout::Measure(int axis) {
    const bool along = axis == mainAxis_;
    AxisSizes total;
    int n = 0;
    ForEachChild([&](RectTransform& c) {
        const AxisSizes s = ChildSizes(c, axis);
        // Lengths add up along the main axis; across it the largest child decides.
        if (along) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
        ++n;
    });
    // Gaps lie between children only: three children have two, and an empty group is just its
    // padding.
    const float gaps = along && n > 1 ? spacing * static_cast<float>(n - 1) : 0;
    total.min += padding.Total(axis) + gaps;
    total.preferred += padding.Total(axis) + gaps;
    return total;
}

void UiLinearLayout::Arrange(int axis) {
    const float inner = Along(OwnRect().rect(), axis) - padding.Total(axis);
    const float align = axis == 0 ? AlignFromLeft(childAlignment) : AlignFromTop(childAlignment);
    const bool control = axis == 0 ? childControlWidth : childControlHeight;

    if (axis != mainAxis_) {
        ForEachChild([&](RectTransform& c) {
            const AxisSizes s = ChildSizes(c, axis);
            float size = s.preferred;
            // A flexible child fills the inner length and others stop at their preferred size, but
            // the minimum wins even if it overflows. With 100 inside, preferred 150 and minimum
            // 120, the size is 120; an align of 0.5 then starts it 10 before the padding edge.
            if (control) size = std::max(s.flexible > 0 ? inner : std::min(inner, s.preferred), s.min);
            SetChildAlongAxis(c, axis, padding.Start(axis) + (inner - size) * align, size);
        });
        return;
    }

    AxisSizes total;
    int n = 0;
    // Totals must be known before the first child is placed, since they decide how room is shared.
    // The second walk measures each child again before writing to it.
    ForEachChild([&](RectTransform& c) {
        const AxisSizes s = ChildSizes(c, axis);
        total.min += s.min;
        total.preferred += s.preferred;
        total.flexible += s.flexible;
        ++n;
    });
    // An empty row would otherwise count minus one gap below.
    if (n == 0) return;
    const float available = inner - spacing * static_cast<float>(n - 1);
    // Short of room: every child between its minimum and preferred size. Room to spare: to the
    // flexible children, or else the row as a whole moves by the alignment.
    float towardsPreferred = 1, perFlexible = 0, position = padding.Start(axis);
    if (available < total.preferred) {
        // With 150 available, a total minimum of 100 and preferred of 200, this is 0.5, so
        // children sit halfway between their two sizes. Below the total minimum it stops at 0 and
        // the row overflows. If both totals are equal there is nothing to shrink, and the division
        // is skipped.
        towardsPreferred =
            total.preferred > total.min ? Clamp01((available - total.min) / (total.preferred - total.min)) : 1.0f;
    } else if (total.flexible > 0) {
        // 100 units to spare over flexible shares of 1 and 3 make 25 per share, so the children
        // grow by 25 and 75.
        perFlexible = (available - total.preferred) / total.flexible;
    } else {
        position += (available - total.preferred) * align;
    }
    ForEachChild([&](RectTransform& c) {
        const AxisSizes s = ChildSizes(c, axis);
        const float slot = Lerp(s.min, s.preferred, towardsPreferred) + s.flexible * perFlexible;
        // A child we do not size keeps its length and is only aligned within its slot; the next
        // child still starts after the full slot.
        if (control)
            SetChildAlongAxis(c, axis, position, slot);
        else
            SetChildAlongAxis(c, axis, position + (slot - s.preferred) * align, s.preferred);
        position += slot + spacing;
    });
}

// --- grid -------------------------------------------------------------------------------------------------

void GridLayoutGroup::Fields(FieldVisitor& v) {
    GroupFields(v);
    v("cellSize", cellSize);
    v("spacing", spacing);
    v("startCorner", startCorner);
    v("startAxis", startAxis);
    v("constraint", constraint);
    v("constraintCount", constraintCount);
}

void GridLayoutGroup::CellCounts(int count, int& columns, int& rows) const {
    // At least one, because the count is used as a divisor.
    const int fixed = std::max(constraintCount, 1);
    switch (constraint) {
        case GridConstraint::FixedColumnCount:
            columns = fixed;
            rows = CeilDiv(count, columns);
            return;
        case GridConstraint::FixedRowCount:
            rows = fixed;
            columns = CeilDiv(count, rows);
            return;
        case GridConstraint::Flexible: break;
    }
    // As many cells as fit across the start axis.
    const Rect r = OwnRect().rect();
    const int axis = startAxis == GridAxis::Horizontal ? 0 : 1;
    const float room = Along(r, axis) - padding.Total(axis);
    const float step = axis == 0 ? cellSize.x + spacing.x : cellSize.y + spacing.y;
    const float gap = axis == 0 ? spacing.x : spacing.y;
    // n cells have n - 1 gaps, so one gap is added to the room before dividing: 320 of room with
    // cells of 100 and gaps of 10 gives 330 / 110 = 3. The small extra keeps rounding from losing
    // a cell that fits exactly. At least one cell goes on a line, and a step of zero or less puts
    // them all on one.
    const int fit = step > 0 ? std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / step))) : std::max(count, 1);
    if (axis == 0) {
        columns = fit;
        rows = CeilDiv(count, columns);
    } else {
        rows = fit;
        columns = CeilDiv(count, rows);
    }
}

AxisSizes GridLayoutGroup::Measure(int axis) {
    const int n = ChildCount();
    const float cell = axis == 0 ? cellSize.x : cellSize.y;
    const float gap = axis == 0 ? spacing.x : spacing.y;
    const auto length = [&](int cells) {
        return padding.Total(axis) + static_cast<float>(cells) * cell + static_cast<float>(std::max(cells - 1, 0)) * gap;
    };
    if (axis == 0 && constraint == GridConstraint::Flexible) {
        // Any width works; a square-ish grid is what it would like.
        const int preferred = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        return {length(std::min(n, 1)), length(preferred), 0};
    }
    int columns = 0, rows = 0;
    // Under the flexible constraint this reads the group's current rectangle, so rows filled
    // across the width are counted for the width it has now.
    CellCounts(n, columns, rows);
    // Columns beyond the number of children take no width: five fixed columns with three children
    // measure as three.
    const int cells = axis == 0 ? std::min(columns, n) : rows;
    return {length(cells), length(cells), 0};
}

void GridLayoutGroup::Arrange(int axis) {
    const int n = ChildCount();
    // From one child up, both counts are at least 1, which the divisions and remainders below rely
    // on.
    if (n == 0) return;
    int columns = 0, rows = 0;
    CellCounts(n, columns, rows);
    const bool byRows = startAxis == GridAxis::Horizontal;
    const int usedColumns = byRows ? std::min(columns, n) : CeilDiv(n, rows);
    const int usedRows = byRows ? CeilDiv(n, columns) : std::min(rows, n);

    const Rect r = OwnRect().rect();
    const float cell = axis == 0 ? cellSize.x : cellSize.y;
    const float step = cell + (axis == 0 ? spacing.x : spacing.y);
    const int used = axis == 0 ? usedColumns : usedRows;
    // Each step includes a gap, so the one after the last cell is taken off before the block is
    // aligned.
    const float block = static_cast<float>(used) * step - (axis == 0 ? spacing.x : spacing.y);
    const float align = axis == 0 ? AlignFromLeft(childAlignment) : AlignFromTop(childAlignment);
    const float start = padding.Start(axis) + (Along(r, axis) - padding.Total(axis) - block) * align;
    const bool fromRight = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
    const bool fromBottom = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;

    int i = 0;
    ForEachChild([&](RectTransform& c) {
        // With three columns filled by rows, child 5 lands at x 2, y 1; with three rows filled by
        // columns it lands at x 1, y 2.
        int x = byRows ? i % columns : i / rows;
        int y = byRows ? i / columns : i % rows;
        // Mirrored within the used columns, so a partly filled row begins at the right edge of the
        // block.
        if (fromRight) x = usedColumns - 1 - x;
        if (fromBottom) y = usedRows - 1 - y;
        SetChildAlongAxis(c, axis, start + static_cast<float>(axis == 0 ? x : y) * step, cell);
        ++i;
    });
}

}  // namespace engine
