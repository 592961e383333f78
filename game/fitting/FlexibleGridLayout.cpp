#include "fitting/FlexibleGridLayout.h"

#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/ui/RectTransform.h"

namespace {
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }
// The margins are whole layout units, divided in whole numbers as the cells share them.
int Whole(float margin) { return static_cast<int>(margin); }
}  // namespace

void FlexibleGridLayout::Fields(engine::FieldVisitor& v) {
    GroupFields(v);
    v("fitType", fitType);
    v("rows", rows);
    v("columns", columns);
    v("cellSize", cellSize);
    v("spacing", spacing);
    v("fitX", fitX);
    v("fitY", fitY);
}

void FlexibleGridLayout::CalculateLayoutInputHorizontal() {
    const int n = transform().childCount();  // every direct child, active or not
    if (fitType == FitType::Uniform || fitType == FitType::Width || fitType == FitType::Height) {
        fitX = fitY = true;
        rows = columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    if (fitType == FitType::Width || fitType == FitType::FixedColumns) rows = CeilDiv(n, columns);
    if (fitType == FitType::Height || fitType == FitType::FixedRows) columns = CeilDiv(n, rows);
    // No children, or no columns or rows authored: nothing to share out, keep the last cells.
    if (columns <= 0 || rows <= 0) return;
    const engine::Rect r = OwnRect().rect();
    const float c = static_cast<float>(columns), w = static_cast<float>(rows);
    if (fitX)
        cellSize.x = r.w / c - 2 * spacing.x / c - static_cast<float>(Whole(padding.left) / columns) -
                     static_cast<float>(Whole(padding.right) / columns);
    if (fitY)
        cellSize.y = r.h / w - 2 * spacing.y / w - static_cast<float>(Whole(padding.top) / rows) -
                     static_cast<float>(Whole(padding.bottom) / rows);
}

// The grid takes its rectangle as it is and asks nothing of its parent.
engine::AxisSizes FlexibleGridLayout::Measure(int) { return {}; }

void FlexibleGridLayout::Arrange(int axis) {
    // The horizontal pass comes first each layout: the counts and cells are worked out there.
    if (axis == 0) CalculateLayoutInputHorizontal();
    if (columns <= 0) return;
    int i = 0;
    for (const auto& child : gameObject().children()) {
        if (!child->activeInHierarchy()) continue;
        engine::RectTransform* r = engine::RectTransform::Of(*child);
        if (!r) continue;
        const int row = i / columns, column = i % columns;
        ++i;
        if (axis == 0)
            SetChildAlongAxis(*r, 0, cellSize.x * static_cast<float>(column) + spacing.x * static_cast<float>(column) + padding.left,
                              cellSize.x);
        else
            SetChildAlongAxis(*r, 1, cellSize.y * static_cast<float>(row) + spacing.y * static_cast<float>(row) + padding.top,
                              cellSize.y);
    }
}

TOBBI_REGISTER_COMPONENT(FlexibleGridLayout);
