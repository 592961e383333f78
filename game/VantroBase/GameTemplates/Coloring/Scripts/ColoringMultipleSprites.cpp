/*
 * Makes a line drawing colourable, by bucket fills or by free strokes kept inside the touched
 * area, and saves and restores the result. CoStart builds the parts in order: the paint layer, the
 * areas and their mask, the outlines on top, the restored paint, then the touch handlers. Loaded
 * is set last, and the public actions do nothing before it. Touches go through PointerDown and
 * PointerUp, OnUpdate moves running fills on, and CoSave puts paint and outlines together over
 * several frames before a worker writes the file.
 */
#include "VantroBase/GameTemplates/Coloring/Scripts/ColoringMultipleSprites.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>

#include "VantroBase/GameTemplates/Coloring/Scripts/ColoringTouch.h"
#include "VantroBase/GameTemplates/Coloring/Scripts/FilterTexture.h"
#include "VantroBase/GameTemplates/Coloring/Scripts/SavedPicture.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace VantroBase::GameTemplates::Coloring {
void ColoringMultipleSprites::Fields(engine::FieldVisitor& v) {
    v("UniqueId", UniqueId);
    v("UseFixedPoints", UseFixedPoints);
    v("Points", Points);
    v("BorderTexture", BorderTexture);
    v("_isBucketColoring", _isBucketColoring);
    v("UseSpeed", UseSpeed);
    v("FillSpeed", FillSpeed);
    v("FillDuration", FillDuration);
    v("CurrentBrushData", CurrentBrushData);
    v("restoreSavedPicture", restoreSavedPicture);
    v.Method("SaveTexture", [this] { SaveTexture(); });
}

void ColoringMultipleSprites::RuntimeState(engine::StateWriter& w) const {
    w.Flag("Loaded", Loaded);
    w.Count("areas", _areas.Count());
    w.Count("fillsRunning", _areas.FillsRunning());
    w.Flag("saving", _saving);
    w.Text("lastSavedFile", _lastSavedFile);
    if (Loaded && _paintLayer) _areas.WriteAreas(w, *_paintLayer);
}

void ColoringMultipleSprites::SetIsBucketColoring(bool value) {
    _isBucketColoring = value;
    // Only a free-painting picture lets the finger's strokes through; a stroke under way ends.
    if (value && _paintLayer) _paintLayer->inputEnabled = false;
}

void ColoringMultipleSprites::OnStart() { StartRoutine(CoStart()); }

engine::Routine ColoringMultipleSprites::CoStart() {
    // Each early return below leaves this false, so a picture that could not be set up ignores
    // touches, clearing and saving.
    Loaded = false;
    _spriteRenderer = GetComponent<engine::SpriteRenderer>();
    _sprite = _spriteRenderer ? _spriteRenderer->sprite : nullptr;
    if (!_sprite || !_sprite->texture || _sprite->rect.Empty()) {
        engine::log::Error("ColoringMultipleSprites: " + gameObject().Path() + " has no drawing to colour");
        co_return;
    }
    // Kept after the start, because CoSave takes the size of the saved picture from it.
    _drawing = ColouringAreas::DrawingPixels(*_sprite);

    _paintLayer = GetComponent<engine::PaintLayer>();
    if (!_paintLayer) _paintLayer = gameObject().AddComponent<engine::PaintLayer>();
    _paintLayer->inputEnabled = false;
    if (!_paintLayer->Init()) co_return;

    if (UseFixedPoints) {
        std::vector<engine::Vec2> seeds;
        for (const engine::Vec2 p : Points) seeds.push_back(ColouringAreas::PixelOfLocal(p, *_sprite));
        _areas.FindFromSeeds(*_drawing, seeds);
    } else {
        _areas.Find(*_drawing);
    }
    // Paint (strokes and whole-layer fills alike) reaches the areas only, never the lines.
    _paintLayer->SetMask(_areas.Mask());

    // A border set beforehand is used as it is; otherwise the outlines are made from the drawing
    // itself.
    if (!BorderTexture) {
        _filterTexture = std::make_unique<FilterTexture>(*_drawing, engine::Rgba8{0, 0, 0, 255}, 100);
        // The outlines lie exactly over the drawing, so they take its own pixels per unit.
        BorderTexture = engine::Sprite::Whole(_sprite->name + " outlines", _filterTexture->GetTexture(), _sprite->pivot,
                                              _sprite->pixelsPerUnit);
    }
    engine::SceneObject* border = engine().CreateObject("Border", &transform());
    auto* outlines = border->AddComponent<engine::SpriteRenderer>();
    outlines->sprite = BorderTexture;
    outlines->sortingLayerName = _spriteRenderer->sortingLayerName;
    // One step above the paint, so that colour never covers the lines: with the drawing at 3 and
    // an offset of 1, the outlines are at 5.
    outlines->sortingOrder = _spriteRenderer->sortingOrder + _paintLayer->sortingOrderOffset + 1;
    _border = border;

    // Needs the canvas and the areas, as it writes along the areas' spans, and comes before the
    // touch handlers so that saved paint cannot land on new paint.
    if (restoreSavedPicture) Restore(SavePath());
    auto* touch = GetComponent<ColoringTouch>();
    if (!touch) touch = gameObject().AddComponent<ColoringTouch>();
    touch->onDown = [this](engine::Vec2 screen) { PointerDown(screen); };
    touch->onUp = [this](engine::Vec2) { PointerUp(); };
    SetIsBucketColoring(_isBucketColoring);
    Loaded = true;
}

void ColoringMultipleSprites::OnDestroy() {
    _areas.CancelFills();
    _filterTexture.reset();
}

void ColoringMultipleSprites::OnUpdate() {
    if (!Loaded || !_paintLayer || !_paintLayer->Canvas()) return;
    if (_areas.FillsRunning() > 0) _areas.StepFills(engine::Time::deltaTime(), *_paintLayer->Canvas());
}

// With UseSpeed the time follows the size of the disc needed to cover the area from the touched
// pixel: 600 pixels at 100 per unit and a FillSpeed of 3 take 600 / 100 / 3 = 2 seconds. A speed
// of zero or less falls back to FillDuration instead of dividing by it.
float ColoringMultipleSprites::FillTimeFor(int area, engine::Vec2 pixel) const {
    if (!UseSpeed || !(FillSpeed > 0)) return FillDuration;
    return _areas.CoverDiameter(area, pixel) / _sprite->pixelsPerUnit / FillSpeed;
}

void ColoringMultipleSprites::StartBucketFill(int area, engine::Vec2 pixel) {
    // A second touch on an area whose fill is under way changes nothing.
    _areas.StartFill(area, pixel, FillTimeFor(area, pixel), engine::ToRgba8(CurrentBrushData.BrushColor));
}

void ColoringMultipleSprites::PointerDown(engine::Vec2 screen) {
    if (!Loaded || !_paintLayer) return;
    const engine::Vec2 pixel = _paintLayer->ScreenToPixel(screen);
    const int area = _areas.AreaAt(pixel);
    if (area < 0) return;  // a line or the outside: nothing to colour
    // Raised before the brush data is read, so a listener can still change the colour of this very
    // touch.
    OnPointerDown.Raise(_paintLayer.get());
    if (_isBucketColoring) {
        StartBucketFill(area, pixel);
        return;
    }
    _strokeArea = area;
    // Narrows the paint to the touched area for as long as the stroke lasts, so a finger that
    // slides over a line does not colour the neighbour. PointerUp puts the mask of all areas back.
    _paintLayer->SetMask(_areas.Mask(area));
    _paintLayer->brush.color = CurrentBrushData.BrushColor;
    _paintLayer->brush.size = CurrentBrushData.BrushSize;
    _paintLayer->brush.usePattern = CurrentBrushData.UsePattern;
    _paintLayer->brush.pattern = CurrentBrushData.PatternTexture;
    _paintLayer->brush.patternScale = CurrentBrushData.PatternScale;
    _paintLayer->brush.mode = CurrentBrushData.UsePattern ? engine::PaintMode::Additive : engine::PaintMode::Normal;
    // Opened last, when mask and brush are ready, so that no dab is made with those of the stroke
    // before.
    _paintLayer->inputEnabled = true;
}

void ColoringMultipleSprites::PointerUp() {
    if (!Loaded || !_paintLayer) return;
    // Listeners hear every release, also of a touch that began on a line. The lines below apply
    // only to a stroke that PointerDown began, which _strokeArea records.
    OnPointerUp.Raise(_paintLayer.get());
    if (_isBucketColoring || _strokeArea < 0) return;
    _paintLayer->inputEnabled = false;
    _paintLayer->SetMask(_areas.Mask());
    _strokeArea = -1;
}

void ColoringMultipleSprites::FillAllParts(engine::Color col) {
    if (!Loaded || !_paintLayer || !_paintLayer->Canvas()) return;
    // A fill left running would go on spreading its old colour over the new one in the next
    // frames.
    _areas.CancelFills();
    const engine::Rgba8 colour = engine::ToRgba8(col);
    for (int k = 0; k < _areas.Count(); ++k) _areas.Paint(k, colour, *_paintLayer->Canvas());
}

// Empty when there is no drawing or no usable name, so callers must check before using it.
std::string ColoringMultipleSprites::SavePath() const {
    if (!_sprite) return {};
    return savedpicture::PathFor(savedpicture::DrawingName(_sprite->name), UniqueId).string();
}

void ColoringMultipleSprites::SaveTexture() {
    if (_saving || !Loaded) return;
    // Without an id nothing is saved and _saving stays false, so whoever waits on IsSaving is not
    // held up.
    if (UniqueId.empty()) {
        engine::log::Info("Unique id cannot be null");
        return;
    }
    std::string path = SavePath();
    if (path.empty()) return;  // the bad name has been reported
    // Set before the routine starts, so IsSaving is true as soon as this returns and a second call
    // is turned away.
    _saving = true;
    StartRoutine(CoSave(std::move(path)));
}

// Copies the paint area by area into a texture of its own, lays the outlines over it, then has it
// written. Forty areas take forty frames, about two thirds of a second at 60 frames a second.
engine::Routine ColoringMultipleSprites::CoSave(std::string path) {
    auto canvas = std::make_shared<engine::Texture>(_drawing->Width(), _drawing->Height());
    // One area a frame, so a picture of many areas never stalls a frame.
    for (int k = 0; k < _areas.Count(); ++k) {
        // Asked again for each area, since the layer may have gone during the frame in between.
        if (!_paintLayer || !_paintLayer->Canvas()) break;
        savedpicture::ClaimArea(*canvas, *_paintLayer->Canvas(), _areas.Spans(k));
        co_await engine::NextFrame();
    }
    // After the areas, so that the lines end up on top of the paint.
    if (BorderTexture && BorderTexture->texture) savedpicture::LayOutlines(*canvas, *BorderTexture->texture);
    // Encoding a page takes a good part of a second's frames: it goes to a worker, and the frame
    // loop carries on while it runs.
    auto written = std::make_shared<std::future<std::string>>(
        std::async(std::launch::async, [canvas, path] { return savedpicture::WriteFile(*canvas, path); }));
    // A wait of zero seconds only asks whether the worker is done and does not hold up the frame.
    // The worker has its own hold on the texture, and the future, which cannot be copied, is
    // shared with this check through a pointer.
    engine::Until done([written] { return written->wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    co_await done;
    // The path is remembered only for a write that Report accepts, while _saving is cleared either
    // way, so a failed save can be tried again.
    if (savedpicture::Report(written->get(), path)) _lastSavedFile = path;
    _saving = false;
}

void ColoringMultipleSprites::Restore(const std::string& path) {
    if (path.empty()) return;
    const auto saved = savedpicture::Read(path);
    if (!saved) return;
    engine::Texture* canvas = _paintLayer->Canvas();
    // Pixels are copied one to one by position, so a picture of another size would put its colours
    // in the wrong places.
    if (saved->Width() != canvas->Width() || saved->Height() != canvas->Height()) {
        engine::log::Warning("ColoringMultipleSprites: the saved picture " + path + " is not the size of the drawing");
        return;
    }
    // Into the paint only, area by area: the areas stay as the drawing made them, so every pixel
    // can be coloured again.
    for (int k = 0; k < _areas.Count(); ++k)
        for (const engine::AreaSpan& s : _areas.Spans(k))
            for (int x = s.x0; x < s.x1; ++x) {
                engine::Rgba8 p = saved->GetPixel(x, s.y);
                // A fully transparent pixel holds no paint, so the canvas keeps what it has there.
                // Any other is put back solid: an alpha of 120 becomes 255.
                if (p.a == 0) continue;
                p.a = 255;
                canvas->SetPixel(x, s.y, p);
            }
}

engine::Vec3 ColoringMultipleSprites::AreaWorldPoint(int area) const {
    return _paintLayer ? _areas.WorldPoint(area, *_paintLayer) : engine::Vec3{};
}

engine::Rgba8 ColoringMultipleSprites::AreaColour(int area) const {
    return _paintLayer ? _areas.ColourOf(area, *_paintLayer) : engine::Rgba8{};
}

// Goes through the renderer's local space, so the drawing's position, turn and scale drop out.
// Without a sprite the answer is (0, 0), which is also a real pixel position.
engine::Vec2 ColoringMultipleSprites::WorldToTexture(engine::Vec3 worldPosition, const engine::SpriteRenderer& spriteRenderer) {
    if (!spriteRenderer.sprite) return {};
    const engine::Vec3 local = spriteRenderer.transform().InverseTransformPoint(worldPosition);
    const engine::Vec2 p = ColouringAreas::PixelOfLocal({local.x, local.y}, *spriteRenderer.sprite);
    return {std::nearbyint(p.x), std::nearbyint(p.y)};  // halves to the even neighbour
}

engine::Vec2 ColoringMultipleSprites::TextureToLocal(engine::Vec2 texturePosition,
                                                     const engine::SpriteRenderer& spriteRenderer) {
    if (!spriteRenderer.sprite) return {};
    const engine::Sprite& s = *spriteRenderer.sprite;
    const float w = static_cast<float>(s.rect.w), h = static_cast<float>(s.rect.h);
    // Texture rows count down from the top while local y goes up, hence h - y. In a 200 by 100
    // sprite with its pivot in the middle and 100 pixels per unit, pixel (150, 25) becomes (0.5,
    // 0.25).
    return {(texturePosition.x - s.pivot.x * w) / s.pixelsPerUnit, (h - texturePosition.y - s.pivot.y * h) / s.pixelsPerUnit};
}

TOBBI_REGISTER_COMPONENT(ColoringMultipleSprites);

}  // namespace VantroBase::GameTemplates::Coloring
