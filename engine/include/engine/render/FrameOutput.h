#pragma once
// Where the scene renderer sends a finished frame: the SDL renderer of a window or of a headless
// run, or nothing at all in tests that only build draw lists.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class FrameOutput {
public:
    virtual ~FrameOutput() = default;
    // Clears to `clearColor` and draws the list.
    virtual void Render(const DrawList& list, Color clearColor) = 0;
    // The frame the last Render drew; nullptr where frames cannot be read back.
    virtual std::shared_ptr<Texture> ReadPixels() { return nullptr; }
};

}  // namespace engine
