#pragma once
// The colouring of a colour-by-number drawing: one paint canvas over the whole drawing (drawn with
// the multiply blend, so the lines stay black), its areas found from seed points, and a bucket
// fill per tap that spreads from the touch. Listeners of OnPointerDownEvent hear a tap before its
// fill starts and may choose the fill's colour and speed; taps whose fill cannot start (on a line,
// on an area already filling, or beyond the limit of fills at once) are not passed on.
#include <vector>

#include "VantroBase/GameTemplates/Coloring/Scripts/BrushData.h"
#include "VantroBase/GameTemplates/Coloring/Scripts/ColouringAreas.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerEvents.h"
#include "engine/paint/PaintLayer.h"

namespace VantroBase::GameTemplates::Coloring {

class ColoringManager : public engine::Component,
                        public engine::PointerDownListener,
                        public engine::PointerUpListener {
public:
    TOBBI_COMPONENT(ColoringManager)

    bool UseFixedPoints = false;
    // One point in each area, in the drawing's own space (so that its placement and a scale tween
    // under way do not move them).
    std::vector<engine::Vec2> Points;
    bool _isBucketColoring = true;
    bool UseSpeed = true;
    float FillSpeed = 1;  // world units of the disc's width per second
    float FillDuration = 0.5f;
    int MaxConcurrentFillLimit = 4;
    BrushData CurrentBrushData;

    engine::Event<> OnPointerDownEvent, OnPointerUpEvent, OnBucketFillComplete;

    bool Loaded() const { return _loaded; }
    // The area of the last tap, or -1 when it hit none.
    int GetMaskIndex() const { return _currentMask; }
    // Which area seed point i ended in (-1: none).
    int AreaOfPoint(size_t i) const { return _areas.SeedArea(i); }
    const ColouringAreas& Areas() const { return _areas; }
    engine::Vec3 AreaWorldPoint(int area) const;
    engine::Rgba8 AreaColour(int area) const;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

private:
    engine::Ref<engine::PaintLayer> _paintManager;
    ColouringAreas _areas;
    int _currentMask = -1;
    bool _loaded = false;
};

}  // namespace VantroBase::GameTemplates::Coloring
