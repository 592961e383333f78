#pragma once
// Where the scene renderer sends a finished frame: the SDL renderer of a window or of a headless
// run, or nothing at all in tests that only build draw lists.
#include <cstddef>
#include <memory>
#include <span>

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

}  // namespace engine
