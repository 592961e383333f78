/*
 * Colours a drawing by tapping its areas. OnStart sets up the paint canvas and finds the areas,
 * and _loaded stays false if that fails, which keeps the touch handlers and OnUpdate idle. A tap
 * is turned into a canvas pixel and then into an area, and starts a fill there that OnUpdate moves
 * on each frame until it is done.
 */
#include "VantroBase/GameTemplates/Coloring/Scripts/ColoringManager.h"


#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

namespace VantroBase::GameTemplates::Coloring {

void ColoringManager::Fields(engine::FieldVisitor& v) {
    v("UseFixedPoints", UseFixedPoints);
    v("Points", Points);
    v("_isBucketColoring", _isBucketColoring);
    v("UseSpeed", UseSpeed);
    v("FillSpeed", FillSpeed);
    v("FillDuration", FillDuration);
    v("MaxConcurrentFillLimit", MaxConcurrentFillLimit);
    v("CurrentBrushData", CurrentBrushData);
}

void ColoringManager::RuntimeState(engine::StateWriter& w) const {
    w.Flag("Loaded", _loaded);
    w.Count("areas", _areas.Count());
    w.Count("fillsRunning", _areas.FillsRunning());
    w.Count("maskIndex", _currentMask);
    // _loaded also vouches for _paintManager, which is empty before OnStart.
    if (_loaded) _areas.WriteAreas(w, *_paintManager);
}

void ColoringManager::OnStart() {
    _paintManager = GetComponent<engine::PaintLayer>();
    if (!_paintManager) _paintManager = gameObject().AddComponent<engine::PaintLayer>();
    // The layer takes no strokes of its own; touches come in through OnPointerDown.
    _paintManager->inputEnabled = false;
    const auto* renderer = GetComponent<engine::SpriteRenderer>();
    if (!_paintManager->Init() || !renderer || !renderer->sprite) return;  // reported by the layer
    const auto drawing = ColouringAreas::DrawingPixels(*renderer->sprite);
    if (UseFixedPoints) {
        std::vector<engine::Vec2> seeds;
        // The seeds keep the order of Points, so AreaOfPoint(i) answers for Points[i].
        for (const engine::Vec2 p : Points) seeds.push_back(ColouringAreas::PixelOfLocal(p, *renderer->sprite));
        _areas.FindFromSeeds(*drawing, seeds);
    } else {
        _areas.Find(*drawing);
    }
    _paintManager->SetMask(_areas.Mask());
    _loaded = true;
}

void ColoringManager::OnUpdate() {
    if (!_loaded || _areas.FillsRunning() == 0) return;
    // One event for each fill that ended, so three ending in the same frame raise three. The count
    // is taken before the first is raised, so listeners cannot change it.
    for (size_t n = _areas.StepFills(engine::Time::deltaTime(), *_paintManager->Canvas()).size(); n > 0; --n)
        OnBucketFillComplete.Raise();
}

void ColoringManager::OnPointerDown(engine::PointerEventData& e) {
    if (!_loaded) return;
    const engine::Vec2 pixel = _paintManager->ScreenToPixel(e.position);
    // Set before the checks below, so listeners can read the area through GetMaskIndex; a tap that
    // is then refused changes it too.
    _currentMask = _areas.AreaAt(pixel);
    if (_currentMask < 0) {
        engine::log::Info("No white pixels found");
        return;
    }
    if (!_isBucketColoring) {
        OnPointerDownEvent.Raise();
        return;
    }
    // A limit of zero or less means no limit. With 4, a fifth tap during four running fills is
    // dropped.
    const bool canStart = !_areas.IsFilling(_currentMask) &&
                          (MaxConcurrentFillLimit <= 0 || _areas.FillsRunning() < MaxConcurrentFillLimit);
    if (!canStart) return;
    // The listeners choose this fill's colour and speed.
    OnPointerDownEvent.Raise();
    // Worked out after the event, as listeners may have changed the speed. A disc 400 pixels wide
    // at 100 pixels per unit and FillSpeed 2 takes 400 / 100 / 2 = 2 seconds.
    const float ppu = _paintManager->CanvasRenderer() ? _paintManager->CanvasRenderer()->sprite->pixelsPerUnit : 100;
    const float duration =
        UseSpeed && FillSpeed > 0 ? _areas.CoverDiameter(_currentMask, pixel) / ppu / FillSpeed : FillDuration;
    _areas.StartFill(_currentMask, pixel, duration, engine::ToRgba8(CurrentBrushData.BrushColor),
                     MaxConcurrentFillLimit);
}

void ColoringManager::OnPointerUp(engine::PointerEventData&) {
    if (_loaded) OnPointerUpEvent.Raise();
}

engine::Vec3 ColoringManager::AreaWorldPoint(int area) const {
    return _paintManager ? _areas.WorldPoint(area, *_paintManager) : engine::Vec3{};
}

engine::Rgba8 ColoringManager::AreaColour(int area) const {
    return _paintManager ? _areas.ColourOf(area, *_paintManager) : engine::Rgba8{};
}

TOBBI_REGISTER_COMPONENT(ColoringManager);

}  // namespace VantroBase::GameTemplates::Coloring
