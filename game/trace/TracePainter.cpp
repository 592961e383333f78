/*
 * Stamps the brush into a coverage mask and shows the picture through it. Measure runs once, on
 * start or on first need, and swaps the picture's sprite for the masked output; drawing depends on
 * its success. World points become picture pixels when they are queued, and mask pixels only when
 * they are stamped. OnLateUpdate does the work in a fixed order: renew the brush, clear, draw the
 * queue or else the brush's own movement, then apply the mask.
 */
#include "trace/TracePainter.h"

#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "trace/MathHelper.h"

namespace {
// Needs a renderer that has a sprite, which PictureRenderer ensures. Absolute values keep a
// mirrored object's size positive.
engine::Vec2 WorldSize(const engine::SpriteRenderer& r) {
    const engine::Vec2 units = r.sprite->SizeInUnits();
    const engine::Vec3 s = r.transform().lossyScale();
    return {std::fabs(units.x * s.x), std::fabs(units.y * s.y)};
}
engine::SpriteRenderer* PictureRenderer(engine::SceneObject* o) {
    auto* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
    return r && r->sprite && r->sprite->texture ? r : nullptr;
}
}  // namespace

void TracePainter::Fields(engine::FieldVisitor& v) {
    v("RenderTextureQuality", RenderTextureQuality);
    v("TraceObject", TraceObject);
    v("BrushObject", BrushObject);
    v("BrushTexture", BrushTexture);
    v("BrushScale", BrushScale);
    v("BrushExtraBounds", BrushExtraBounds);
    v("canDraw", canDraw_);
    v("canFillByPositions", canFillByPositions);
    v("setBrushAngleFollowPath", setBrushAngleFollowPath);
    v("brushAngleOffset", brushAngleOffset);
}

void TracePainter::RuntimeState(engine::StateWriter& w) const {
    w.Flag("canDraw", canDraw_);
    w.Number("revealed", picture_ ? picture_->Mask().CoveredFraction() : 0.0);
    w.Count("queued", static_cast<long long>(renderPositionsQueue_.size()));
}

void TracePainter::OnStart() { Measure(); }

// Switching off forgets the line's ends, so the first paint after switching on is a single stamp
// and not a line from the old place. Queued polylines are kept and wait until drawing is on again.
void TracePainter::SetCanDraw(bool value) {
    canDraw_ = value;
    if (!value) {
        drawEndPosition_.reset();
        isStartPosition_ = true;
    }
}

void TracePainter::SetCanFillByPositions(bool value) {
    canFillByPositions = value;
    if (!value) {
        drawEndPosition_.reset();
        isStartPosition_ = true;
    }
}

bool TracePainter::Measure() {
    if (measured_) return !failed_;
    // Set before anything can fail, so a missing picture is reported once and not looked for again
    // on each update.
    measured_ = true;
    engine::SpriteRenderer* picture = PictureRenderer(TraceObject.get());
    if (!picture) {
        failed_ = true;
        engine::log::Error("Can't find Renderer or RectTransform Component!");
        return false;
    }
    // The authored sprite is kept and measured before the renderer is given the revealed one.
    revealSprite_ = picture->sprite;
    imageSize_ = {static_cast<float>(revealSprite_->rect.w), static_cast<float>(revealSprite_->rect.h)};
    boundsSize_ = WorldSize(*picture);
    picture_ = std::make_unique<engine::MaskedPicture>(revealSprite_->texture, revealSprite_->rect, Divisor());
    picture->sprite = engine::Sprite::Whole(revealSprite_->name + " (revealed)", picture_->Output(), revealSprite_->pivot,
                                            revealSprite_->pixelsPerUnit);
    if (engine::SpriteRenderer* brush = PictureRenderer(BrushObject.get())) {
        brushBoundsSize_ = WorldSize(*brush);
    } else if (BrushTexture && boundsSize_.x > 0 && boundsSize_.y > 0) {
        const engine::Vec3 s = BrushObject ? BrushObject->transform().lossyScale() : engine::Vec3{1, 1, 1};
        // Converts the brush picture's pixels to world units by the traced picture's density: at
        // 200 pixels over 2 units and scale 1, a 50 pixel brush is 0.5 units wide.
        brushBoundsSize_ = {BrushTexture->rect.w / (imageSize_.x / boundsSize_.x / MathHelper::GetNonZeroValue(s.x)),
                            BrushTexture->rect.h / (imageSize_.y / boundsSize_.y / MathHelper::GetNonZeroValue(s.y))};
        engine::log::Warning("Can't find Renderer or RectTransform Component!");
    }
    // Starting from the brush's present place keeps the first update from taking it for a
    // movement.
    if (BrushObject) prevBrushObjectPosition_ = BrushObject->transform().position();
    MakeBrush();
    return true;
}

void TracePainter::MakeBrush() {
    // OnLateUpdate compares against these two to notice a changed scale or texture.
    previousBrushScale_ = BrushScale;
    previousBrushTexture_ = BrushTexture;
    // The stamp keeps its size in picture pixels whatever the quality: the mask pixels are larger.
    const float d = static_cast<float>(Divisor());
    if (BrushTexture && BrushTexture->texture) {
        // A 64 pixel brush at scale 1 and divisor 2 becomes 32 mask pixels, which again cover 64
        // picture pixels.
        const auto w = static_cast<int>(std::lround(BrushTexture->rect.w * std::fabs(BrushScale.x) / d));
        const auto h = static_cast<int>(std::lround(BrushTexture->rect.h * std::fabs(BrushScale.y) / d));
        brush_ = engine::CoverageBrush::FromPicture(*BrushTexture->texture, BrushTexture->rect, w, h);
    } else {
        brush_ = engine::CoverageBrush::Round(static_cast<int>(std::lround(32 * std::fabs(BrushScale.x) / d)));
    }
}

void TracePainter::AddToRenderQueue(std::vector<engine::Vec2> positions) {
    if (positions.size() < 2) return;
    if (!Measure()) return;
    // Converted now, so the stroke stays on the same part of the picture even if the picture moves
    // before the next update.
    for (engine::Vec2& p : positions) p = GetDrawPosition(p);
    renderPositionsQueue_.push_back(std::move(positions));
}

// The picture's local origin is taken as its centre: the local offset is scaled to world units,
// shifted by half the size and multiplied by pixels per unit. For 200 pixels over 2 units at scale
// 1, a local x of 0.5 gives 100 * (1 + 0.5) = 150. Points outside the picture are not clamped.
engine::Vec2 TracePainter::GetDrawPosition(engine::Vec2 position) {
    engine::SceneObject* picture = TraceObject.get();
    if (!picture || boundsSize_.x <= 0 || boundsSize_.y <= 0) return {};
    const engine::Vec3 q = picture->transform().InverseTransformPoint({position.x, position.y, 0});
    const engine::Vec3 s = picture->transform().lossyScale();
    return {imageSize_.x / boundsSize_.x * (boundsSize_.x * 0.5f + q.x * std::fabs(s.x)),
            imageSize_.y / boundsSize_.y * (boundsSize_.y * 0.5f + q.y * std::fabs(s.y))};
}

engine::Vec2 TracePainter::ToMask(engine::Vec2 image) const {
    const float d = static_cast<float>(Divisor());
    // With a picture 100 pixels high and divisor 2, a y of 30 from the bottom becomes mask row 35.
    return {image.x / d, (imageSize_.y - image.y) / d};  // mask rows run top down
}

void TracePainter::Fill() {
    if (!Measure()) return;
    // A clear still pending would wipe the filled mask on the next update.
    clearPending_ = false;
    picture_->Mask().Fill();
    picture_->Apply();
}

// Only marks the mask; the queue is untouched, so polylines queued before or after this call in
// the same frame are painted on the cleared mask.
void TracePainter::Clear() { clearPending_ = true; }

int TracePainter::DrawHole(engine::Vec2 at) {
    picture_->Mask().Stamp(brush_, ToMask(at));
    return 1;
}

int TracePainter::DrawLine(engine::Vec2 from, engine::Vec2 to) {
    return picture_->Mask().StampLine(brush_, ToMask(from), ToMask(to));
}

int TracePainter::DrawLines(const std::vector<engine::Vec2>& lines) {
    std::vector<engine::Vec2> points;
    points.reserve(lines.size());
    for (const engine::Vec2& p : lines) points.push_back(ToMask(p));
    return picture_->Mask().StampPolyline(brush_, points);
}

// Records the brush's place as one end of the line to paint, taking the start and the end in turn.
// On the first call after a reset both ends are the same point, which OnLateUpdate paints as a
// single stamp.
void TracePainter::OnDraw(engine::Vec3 position) {
    drawPosition_ = GetDrawPosition(MathHelper::Xy(position));
    if (isStartPosition_) {
        drawEndPosition_ = drawEndPosition_ ? drawStartPosition_ : drawPosition_;
        drawStartPosition_ = drawPosition_;
    } else {
        drawEndPosition_ = drawPosition_;
    }
    isStartPosition_ = !isStartPosition_;
}

void TracePainter::OnLateUpdate() {
    if (!Measure()) return;
    lastStamps_ = 0;
    if (!MathHelper::Same(BrushScale, previousBrushScale_) || BrushTexture != previousBrushTexture_) MakeBrush();
    // Clearing comes before the drawing, and outside the canDraw_ test, so it also works while
    // drawing is off.
    if (clearPending_) {
        clearPending_ = false;
        picture_->Mask().Clear();
    }
    if (canDraw_) {
        const engine::Vec3 brushAt = BrushObject ? BrushObject->transform().position() : prevBrushObjectPosition_;
        if (MathHelper::Same(brushAt, prevBrushObjectPosition_)) {
            shouldUpdate_ = UpdateOnce;
            if (UpdateOnce) OnDraw(brushAt);
        } else {
            shouldUpdate_ = true;
            OnDraw(brushAt);
        }
        prevBrushObjectPosition_ = brushAt;
        // Queued polylines take precedence over the brush's own movement. UpdateOnce is not reset
        // in this branch, so its stamp follows on the first drawing update with an empty queue.
        if (!renderPositionsQueue_.empty()) {
            for (const auto& polyline : renderPositionsQueue_) lastStamps_ += DrawLines(polyline);
            renderPositionsQueue_.clear();
            // The queue has covered the way so far, so a later line must begin at the last
            // recorded end.
            if (drawEndPosition_) drawStartPosition_ = *drawEndPosition_;
        } else if ((shouldUpdate_ && canFillByPositions) || UpdateOnce) {
            const engine::Vec2 end = drawEndPosition_.value_or(drawStartPosition_);
            lastStamps_ += MathHelper::Same(drawStartPosition_, end) ? DrawHole(drawPosition_)
                                                                     : DrawLine(drawStartPosition_, end);
            UpdateOnce = false;
        }
    }
    // Runs even with drawing off, so that a clear becomes visible.
    picture_->Apply();
}

TOBBI_REGISTER_COMPONENT(TracePainter);
