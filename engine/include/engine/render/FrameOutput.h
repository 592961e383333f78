#pragma once
// Where the scene renderer sends a finished frame: the SDL renderer of a window or of a headless
// run, or nothing at all in tests that only build draw lists.
#include <cstddef>
#include <memory>
#include <span>

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class FrameOutput {
public:
    virtual ~FrameOutput() = default;
    // Clears to `clearColor` and draws the list.
    virtual void Render(const DrawList& list, Color clearColor) = 0;
    // True where the last frame's pixels stay put until drawn over, so a frame that changed
    // little can redraw only its changed regions (RenderRegions).
    virtual bool KeepsFrame() const { return false; }
    // A whole frame that also keeps a picture of itself after its first `backdrop` items (in draw
    // order), for RenderRegions. Without a kept frame: Render.
    virtual void RenderKeeping(const DrawList& list, Color clearColor, std::size_t backdrop) {
        (void)backdrop;
        Render(list, clearColor);
    }
    // Redraws `regions` of the kept picture from the whole list: each is cleared to `clearColor`
    // (or, with `backdrop` items, given the backdrop picture kept by the last RenderKeeping of
    // that many), then the other items that reach into it are drawn, clipped to it. Without a
    // kept frame: Render.
    virtual void RenderRegions(const DrawList& list, Color clearColor, std::span<const PixelRect> regions,
                               std::size_t backdrop) {
        (void)regions;
        (void)backdrop;
        Render(list, clearColor);
    }
    // The frame the last Render drew; nullptr where frames cannot be read back.
    virtual std::shared_ptr<Texture> ReadPixels() { return nullptr; }
};

// Sends frames to an output whole or, where the output keeps its frame, as only the regions that
// changed since the frame before (see DiffFrames). What led the last whole frame unchanged (the
// sky, the hills, the logo) is kept by the output as one backdrop picture while it stays so.
class PartialFrames {
public:
    // `allowPartial` false, a new screen size or a new background colour: a whole frame.
    void Draw(FrameOutput& out, const DrawList& list, Color background, PixelRect screen, bool allowPartial);
    // The next frame is whole (the output lost its picture).
    void Forget() { havePrints_ = false; }
    // What the last Draw redrew: `whole`, or only these regions.
    const DirtyRegion& LastRedraw() const { return redraw_; }

    // Dirty regions over this share of the screen draw the whole frame instead.
    float maxShare = 0.5f;
    // More regions than this are merged: each one is a pass over the items.
    static constexpr std::size_t kMaxRegions = 16;

private:
    std::vector<uint32_t> order_;
    std::vector<ItemPrint> prints_, lastPrints_;
    bool havePrints_ = false;
    Color printedBackground_;
    PixelRect printedScreen_;
    DirtyRegion redraw_;
    std::size_t backdropItems_ = 0;  // leading items the output keeps as one picture
    uint64_t backdropKey_ = 0;       // LeadKey of those items
};

}  // namespace engine
