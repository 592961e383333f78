/*
 * Splits a drawing into its light areas and serves them under its own dense numbers, which need
 * not match the area map's indices. Find or FindFromSeeds has to run first: until then there are
 * no areas and lookups by number give empty results. Both end in Number, which builds the two
 * tables that translate between the numberings. A touch then goes from pixel to area number
 * through AreaAt, StartFill queues a bucket fill for that number, and StepFills, called with the
 * elapsed time, puts the paint into the caller's canvas. This class holds no paint itself, so
 * whoever calls it must pass the same canvas each time.
 */
#include "VantroBase/GameTemplates/Coloring/Scripts/ColouringAreas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace VantroBase::GameTemplates::Coloring {

// Ten characters hold the "#", eight hex digits and the terminator. Red 255, green 128, blue 0,
// alpha 255 gives "#ff8000ff".
std::string HexOf(engine::Rgba8 c) {
    char text[10];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return text;
}

// When the sprite covers its whole texture the result is that very texture, not a copy, so writing
// to it would change the sprite as well.
std::shared_ptr<engine::Texture> ColouringAreas::DrawingPixels(const engine::Sprite& sprite) {
    const engine::Texture& t = *sprite.texture;
    if (sprite.rect == engine::PixelRect{0, 0, t.Width(), t.Height()}) return sprite.texture;
    auto copy = engine::Texture::Create(sprite.rect.w, sprite.rect.h);
    for (int y = 0; y < sprite.rect.h; ++y)
        for (int x = 0; x < sprite.rect.w; ++x) copy->SetPixel(x, y, t.GetPixel(sprite.rect.x + x, sprite.rect.y + y));
    return copy;
}

// Local y grows upwards and canvas y downwards, hence the subtraction from the height. With a 200
// by 100 sprite, a pivot of (0.5, 0.5) and 100 pixels per unit, local (0.5, 0.25) gives x = 50 +
// 100 = 150 and y = 100 - (25 + 50) = 25.
engine::Vec2 ColouringAreas::PixelOfLocal(engine::Vec2 local, const engine::Sprite& sprite) {
    const float w = static_cast<float>(sprite.rect.w), h = static_cast<float>(sprite.rect.h);
    return {local.x * sprite.pixelsPerUnit + sprite.pivot.x * w, h - (local.y * sprite.pixelsPerUnit + sprite.pivot.y * h)};
}

// Takes distinct, valid indices of map_, so map_ must be set before the call. With five map areas,
// the list {4, 1} makes map area 4 number 0 and map area 1 number 1, and the other three stay at
// -1. Running fills are dropped because they carry area numbers from the previous numbering.
void ColouringAreas::Number(std::vector<int> mapAreas) {
    order_ = std::move(mapAreas);
    numbers_.assign(map_.Areas().size(), -1);
    for (size_t k = 0; k < order_.size(); ++k) numbers_[static_cast<size_t>(order_[k])] = static_cast<int>(k);
    fills_.clear();
}

void ColouringAreas::Find(const engine::Texture& drawing) {
    map_ = engine::AreaMap::Find(drawing);
    std::vector<int> all(map_.Areas().size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    seedArea_.clear();
    Number(std::move(all));
}

void ColouringAreas::FindFromSeeds(const engine::Texture& drawing, std::span<const engine::Vec2> seeds) {
    map_ = engine::AreaMap::Find(drawing);
    std::vector<int> chosen;
    seedArea_.clear();
    for (size_t i = 0; i < seeds.size(); ++i) {
        // Floor, not a plain cast, which rounds towards zero: a seed at -0.5 lies in pixel -1,
        // outside the drawing, and a cast would move it to pixel 0.
        const int cx = static_cast<int>(std::floor(seeds[i].x)), cy = static_cast<int>(std::floor(seeds[i].y));
        // The nearest light pixel within reach, ring by ring.
        int found = map_.AreaAt(cx, cy);
        // Each r visits only the square outline at that distance, since the inner pixels were
        // tried in earlier rounds. Within one outline the smallest squared distance wins, the
        // first one scanned on a tie, and the first outline with a hit ends the search.
        for (int r = 1; found < 0 && r <= kSeedReach; ++r) {
            long best = -1;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                    const int a = map_.AreaAt(cx + dx, cy + dy);
                    const long d = static_cast<long>(dx) * dx + static_cast<long>(dy) * dy;
                    if (a >= 0 && (best < 0 || d < best)) {
                        best = d;
                        found = a;
                    }
                }
        }
        if (found < 0) {
            engine::log::Warning("Colouring: seed " + std::to_string(i) + " at pixel (" + std::to_string(cx) + ", " +
                                 std::to_string(cy) + ") is in no area");
            // The entry is kept even for a failed seed, so that seedArea_ stays in step with the
            // caller's seed list.
            seedArea_.push_back(-1);
            continue;
        }
        // For an area not seen before, the offset of end() equals the index that push_back is
        // about to give it, so the offset must be taken before the push. Seeds landing in map
        // areas 7, 2 and 7 give chosen {7, 2} and seed areas 0, 1, 0.
        const auto at = std::find(chosen.begin(), chosen.end(), found);
        seedArea_.push_back(static_cast<int>(at - chosen.begin()));
        if (at == chosen.end()) chosen.push_back(found);
    }
    Number(std::move(chosen));
}

// The finite check comes first because converting NaN or infinity to int is undefined behaviour.
// With seeds, a light area that no seed chose also answers -1, just like a line.
int ColouringAreas::AreaAt(engine::Vec2 pixel) const {
    if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y)) return -1;
    const int a = map_.AreaAt(static_cast<int>(std::floor(pixel.x)), static_cast<int>(std::floor(pixel.y)));
    return a < 0 ? -1 : numbers_[static_cast<size_t>(a)];
}

// An unknown number yields an empty span, so loops over the result, as in Mask and Paint, simply
// do nothing.
std::span<const engine::AreaSpan> ColouringAreas::Spans(int area) const {
    if (area < 0 || area >= Count()) return {};
    return map_.SpansOf(order_[static_cast<size_t>(area)]);
}

const engine::Area* ColouringAreas::Info(int area) const {
    if (area < 0 || area >= Count()) return nullptr;
    return &map_.Areas()[static_cast<size_t>(order_[static_cast<size_t>(area)])];
}

// Spans are half-open, x0 included and x1 not. A widest row 7 running from 10 to 15 gives (12.5,
// 7.5), which truncates to pixel (12, 7), a pixel of the area itself. Equal widths keep the
// earlier span, and an unknown area gives (-1, -1).
engine::Vec2 ColouringAreas::InsidePoint(int area) const {
    const auto spans = Spans(area);
    if (spans.empty()) return {-1, -1};
    // The widest row of the middle band: away from thin tips, and never on another area.
    const engine::AreaSpan* best = &spans[0];
    for (const engine::AreaSpan& s : spans)
        if (s.Length() > best->Length()) best = &s;
    return {(static_cast<float>(best->x0) + static_cast<float>(best->x1)) * 0.5f, static_cast<float>(best->y) + 0.5f};
}

// Measures to the farthest corner of the area's bounding box, so the disc covers the box and with
// it the area, even from a centre outside the box. For a box at (0, 0) of 30 by 40 and a centre at
// (0, 0) the reach is 50 and the result 100.
float ColouringAreas::CoverDiameter(int area, engine::Vec2 centre) const {
    const engine::Area* a = Info(area);
    if (!a) return 0;
    const float dx = std::max(std::fabs(centre.x - static_cast<float>(a->box.x)),
                              std::fabs(static_cast<float>(a->box.x + a->box.w) - centre.x));
    const float dy = std::max(std::fabs(centre.y - static_cast<float>(a->box.y)),
                              std::fabs(static_cast<float>(a->box.y + a->box.h) - centre.y));
    return 2 * std::sqrt(dx * dx + dy * dy);
}

// Any negative number selects all areas, while a number past the last one paints nothing.
std::shared_ptr<engine::Texture> ColouringAreas::Mask(int area) const {
    auto mask = engine::Texture::Create(map_.Width(), map_.Height());
    const auto paint = [&](int k) {
        for (const engine::AreaSpan& s : Spans(k))
            for (int x = s.x0; x < s.x1; ++x) mask->SetPixel(x, s.y, {255, 255, 255, 255});
    };
    if (area >= 0)
        paint(area);
    else
        for (int k = 0; k < Count(); ++k) paint(k);
    return mask;
}

engine::Vec3 ColouringAreas::WorldPoint(int area, const engine::PaintLayer& layer) const {
    if (area < 0 || area >= Count()) return {};
    return layer.PixelToWorld(InsidePoint(area));
}

// One pixel speaks for the whole area, so during a fill this can differ from the paint elsewhere
// in it. The range check also keeps the (-1, -1) of an unknown area from being read as a pixel.
engine::Rgba8 ColouringAreas::ColourOf(int area, const engine::PaintLayer& layer) const {
    if (area < 0 || area >= Count() || !layer.Canvas()) return {};
    const engine::Vec2 p = InsidePoint(area);
    return layer.Canvas()->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

void ColouringAreas::WriteAreas(engine::StateWriter& w, const engine::PaintLayer& layer) const {
    for (int k = 0; k < Count(); ++k) {
        w.Point("area_" + std::to_string(k), WorldPoint(k, layer));
        w.Text("areaColour_" + std::to_string(k), HexOf(ColourOf(k, layer)));
    }
}

bool ColouringAreas::IsFilling(int area) const {
    return std::any_of(fills_.begin(), fills_.end(), [area](const Fill& f) { return f.area == area; });
}

// The limit counts the fills of all areas together, and zero or less means no cap: with a limit of
// 2 and two fills running, a third is refused. BucketFill works on map indices, so the area number
// is translated through order_ here, while the Fill entry keeps the number for IsFilling and
// StepFills.
bool ColouringAreas::StartFill(int area, engine::Vec2 centre, float duration, engine::Rgba8 colour, int limit) {
    if (area < 0 || area >= Count() || IsFilling(area)) return false;
    if (limit > 0 && FillsRunning() >= limit) return false;
    fills_.push_back({area, engine::BucketFill(map_, order_[static_cast<size_t>(area)], centre, duration, colour)});
    return true;
}

// The numbers of ended fills are gathered before the entries are erased, as they are gone
// afterwards. Once this returns, those areas can be filled again.
std::vector<int> ColouringAreas::StepFills(float dt, engine::Texture& canvas) {
    std::vector<int> ended;
    for (Fill& f : fills_)
        if (f.fill.Step(dt, canvas)) ended.push_back(f.area);
    std::erase_if(fills_, [](const Fill& f) { return f.fill.Done(); });
    return ended;
}

// Replaces all four channels without blending, and clips each span so that a canvas smaller than
// the map is not written out of bounds. Running fills are not stopped: one still spreading in this
// area could paint over the result, so call CancelFills first when the colour must stay.
void ColouringAreas::Paint(int area, engine::Rgba8 colour, engine::Texture& canvas) const {
    for (const engine::AreaSpan& s : Spans(area)) {
        if (s.y < 0 || s.y >= canvas.Height()) continue;
        const int x0 = std::max(s.x0, 0), x1 = std::min(s.x1, canvas.Width());
        if (x0 >= x1) continue;
        auto px = canvas.Pixels();
        for (int x = x0; x < x1; ++x) {
            // The row offset is computed in size_t so that a large canvas cannot overflow int;
            // each pixel takes four bytes.
            uint8_t* d = &px[(static_cast<size_t>(s.y) * static_cast<size_t>(canvas.Width()) + static_cast<size_t>(x)) * 4];
            d[0] = colour.r;
            d[1] = colour.g;
            d[2] = colour.b;
            d[3] = colour.a;
        }
        canvas.MarkDirty({x0, s.y, x1 - x0, 1});
    }
}

}  // namespace VantroBase::GameTemplates::Coloring
