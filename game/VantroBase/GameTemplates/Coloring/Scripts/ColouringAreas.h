#pragma once
// The light areas of a colouring picture as the colouring components use them: numbered in the
// drawing's area order (or, with seed points, in the order of the seeds), each looked up from a
// canvas pixel, with its bucket fills under way. The paint itself lives in one canvas the size of
// the drawing; fills write only the area's own pixels, so lines and neighbours stay as they are.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/paint/AreaMap.h"
#include "engine/paint/BucketFill.h"
#include "engine/paint/PaintLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace VantroBase::GameTemplates::Coloring {

// "#rrggbbaa", as the driver's tree shows colours.
std::string HexOf(engine::Rgba8 c);

class ColouringAreas {
public:
    // How far (in canvas pixels) a seed that lies on a line may move to reach a light pixel.
    static constexpr int kSeedReach = 24;

    // The pixels of a sprite's own rectangle (a copy when the sprite is one picture of an atlas).
    static std::shared_ptr<engine::Texture> DrawingPixels(const engine::Sprite& sprite);

    // The canvas pixel of a point in the drawing's own space (whatever its object's scale).
    static engine::Vec2 PixelOfLocal(engine::Vec2 local, const engine::Sprite& sprite);

    // Every area of `drawing`, in the drawing's order.
    void Find(const engine::Texture& drawing);
    // Only the areas holding a seed (canvas pixels), numbered in seed order. A seed on a line or
    // just off the drawing moves to the nearest light pixel; seeds in one area give it once.
    // SeedArea(i) says which area seed i ended in (-1: none within reach, after a warning).
    void FindFromSeeds(const engine::Texture& drawing, std::span<const engine::Vec2> seeds);

    int Count() const { return static_cast<int>(order_.size()); }
    int SeedArea(size_t seed) const { return seed < seedArea_.size() ? seedArea_[seed] : -1; }
    // The area under a canvas pixel, or -1 for a line, the outside or a point off the canvas.
    int AreaAt(engine::Vec2 pixel) const;
    std::span<const engine::AreaSpan> Spans(int area) const;
    const engine::Area* Info(int area) const;
    // A pixel well inside the area: the middle of its widest row.
    engine::Vec2 InsidePoint(int area) const;
    // The diameter in pixels of the disc around `centre` that covers the whole area.
    float CoverDiameter(int area, engine::Vec2 centre) const;
    // Opaque white on the pixels of every area (area -1) or of one, transparent elsewhere.
    std::shared_ptr<engine::Texture> Mask(int area = -1) const;

    // Area k's inside point in world space, and the paint there (transparent: uncoloured).
    engine::Vec3 WorldPoint(int area, const engine::PaintLayer& layer) const;
    engine::Rgba8 ColourOf(int area, const engine::PaintLayer& layer) const;
    // For the driver's tree: "area_<k>" (its inside point) and "areaColour_<k>" (#rrggbbaa).
    void WriteAreas(engine::StateWriter& w, const engine::PaintLayer& layer) const;

    // Starts a bucket fill of `area` from `centre`; refused (false) when the area does not exist,
    // is already filling, or `limit` fills (0: no limit) are under way.
    bool StartFill(int area, engine::Vec2 centre, float duration, engine::Rgba8 colour, int limit = 0);
    bool IsFilling(int area) const;
    int FillsRunning() const { return static_cast<int>(fills_.size()); }
    // Moves every fill on; returns the areas whose fill ended in this step.
    std::vector<int> StepFills(float dt, engine::Texture& canvas);
    void CancelFills() { fills_.clear(); }
    // The whole area in one colour at once.
    void Paint(int area, engine::Rgba8 colour, engine::Texture& canvas) const;

private:
    void Number(std::vector<int> mapAreas);

    engine::AreaMap map_;
    std::vector<int> order_;    // area number -> area of the map
    std::vector<int> numbers_;  // area of the map -> area number, or -1
    std::vector<int> seedArea_;
    struct Fill {
        int area;
        engine::BucketFill fill;
    };
    std::vector<Fill> fills_;
};

}  // namespace VantroBase::GameTemplates::Coloring
