#pragma once
// Reveals the traced picture where the brush has passed. The picture object's sprite is shown
// through a coverage mask (the picture's size divided by the quality), and polylines queued by
// finger following and by the filler are stamped into it with the brush picture on the next late
// update; only the changed rectangle is recomposed and uploaded.
#include <memory>
#include <optional>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/CoverageMask.h"
#include "engine/render/MaskedPicture.h"
#include "engine/render/Sprite.h"

class TracePainter : public engine::Component {
public:
    TOBBI_COMPONENT(TracePainter)

    // The mask's size divisor, and so the stamp spacing along a line.
    enum class Quality : int { Low = 4, Medium = 2, High = 1 };
    // One call never stamps more; the rest of a longer polyline is dropped.
    static constexpr int kMaxStamps = engine::CoverageMask::kMaxStampsPerCall;

    Quality RenderTextureQuality = Quality::High;
    engine::Ref<engine::SceneObject> TraceObject;  // its sprite is the picture revealed
    engine::Ref<engine::SceneObject> BrushObject;  // what the finger drags
    std::shared_ptr<engine::Sprite> BrushTexture;  // stamped by its alpha
    engine::Vec2 BrushScale{1, 1};
    engine::Vec2 BrushExtraBounds{0, 0};  // enlarges the brush's touch area
    bool canFillByPositions = false;
    bool setBrushAngleFollowPath = false;
    float brushAngleOffset = 0;
    // Paint once at the brush on the next update even if it did not move.
    bool UpdateOnce = false;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;
    void OnLateUpdate() override;

    bool CanDraw() const { return canDraw_; }
    void SetCanDraw(bool value);
    bool CanFillByPositions() const { return canFillByPositions; }
    void SetCanFillByPositions(bool value);
    bool SetBrushAngleFollowPath() const { return setBrushAngleFollowPath; }
    float BrushAngleOffset() const { return brushAngleOffset; }
    engine::Vec2 BrushBoundsSize() const { return brushBoundsSize_; }
    bool IsCanvasOverlay() const { return false; }  // pictures live in the world here

    // Paints a polyline of path points (world units) on the next update; fewer than two points
    // paint nothing.
    void AddToRenderQueue(std::vector<engine::Vec2> positions);
    // Picture pixels (origin bottom-left) of a world point.
    engine::Vec2 GetDrawPosition(engine::Vec2 position);
    void Fill();   // the whole picture at once
    void Clear();  // nothing, from the next update

    // For tests and the filler: how many stamps the last update laid, and the mask itself.
    int LastStampCount() const { return lastStamps_; }
    const engine::CoverageMask* Mask() const { return picture_ ? &picture_->Mask() : nullptr; }
    engine::Vec2 ImageSize() const { return imageSize_; }

private:
    bool Measure();  // the picture, the brush and the mask, once
    void MakeBrush();
    void OnDraw(engine::Vec3 position);
    int DrawHole(engine::Vec2 at);
    int DrawLine(engine::Vec2 from, engine::Vec2 to);
    int DrawLines(const std::vector<engine::Vec2>& lines);
    engine::Vec2 ToMask(engine::Vec2 image) const;
    int Divisor() const { return static_cast<int>(RenderTextureQuality) >= 1 ? static_cast<int>(RenderTextureQuality) : 1; }

    bool measured_ = false, failed_ = false;
    bool canDraw_ = true;
    bool clearPending_ = true;  // the mask starts clear
    std::unique_ptr<engine::MaskedPicture> picture_;
    std::shared_ptr<engine::Sprite> revealSprite_;  // the authored sprite, the source of the colours
    engine::CoverageBrush brush_;
    engine::Vec2 previousBrushScale_{1, 1};
    std::shared_ptr<engine::Sprite> previousBrushTexture_;
    std::vector<std::vector<engine::Vec2>> renderPositionsQueue_;
    engine::Vec2 imageSize_, boundsSize_, brushBoundsSize_;
    engine::Vec3 prevBrushObjectPosition_;
    engine::Vec2 drawStartPosition_, drawPosition_;
    std::optional<engine::Vec2> drawEndPosition_;
    bool isStartPosition_ = true;
    bool shouldUpdate_ = false;
    int lastStamps_ = 0;
};
