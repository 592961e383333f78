#pragma once
// A UI grid whose cells share the rectangle: square-ish for `Uniform`, or a fixed number of rows
// or columns with the other count following from the number of children.
#include "engine/ui/LayoutGroups.h"

enum class FitType { Uniform = 0, Width = 1, Height = 2, FixedRows = 3, FixedColumns = 4 };

class FlexibleGridLayout final : public engine::UiLayoutGroup {
public:
    TOBBI_COMPONENT(FlexibleGridLayout)

    FitType fitType = FitType::Uniform;
    int rows = 0;
    int columns = 0;
    engine::Vec2 cellSize{};
    engine::Vec2 spacing{};
    bool fitX = false;
    bool fitY = false;

    // Rows, columns and cell size for the present children and rectangle.
    void CalculateLayoutInputHorizontal();

    engine::AxisSizes Measure(int axis) override;
    void Arrange(int axis) override;
    void Fields(engine::FieldVisitor& v) override;
};
