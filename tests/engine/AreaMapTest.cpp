// Area finding against a plain flood fill over generated pages, and the bucket fill's rings.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <vector>

#include "engine/paint/AreaMap.h"
#include "engine/paint/BucketFill.h"

namespace area_map_test {

using namespace engine;

namespace {

// Light bytes, rows top first.
struct Page {
    int w = 0, h = 0;
    // Row-major, w * h bytes, zero for dark and anything else for light.
    std::vector<uint8_t> light;
    // Widens to size_t before multiplying so the index cannot overflow int. There is no bounds
    // check, so callers clip x and y first, as Drawing does.
    uint8_t& at(int x, int y) { return light[static_cast<size_t>(y) * w + x]; }
};

// The seed fixes the page, so a failing case comes out the same on the next run with the same
// standard library. lightShare is the chance of each pixel being light.
Page Noise(int w, int h, double lightShare, unsigned seed) {
    Page p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
    std::mt19937 rng(seed);
    std::bernoulli_distribution light(lightShare);
    for (auto& v : p.light) v = light(rng) ? 1 : 0;
    return p;
}

// A white page crossed by random dark lines and rings: shapes like a colouring page's.
Page Drawing(int w, int h, unsigned seed) {
    Page p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 1)};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> ux(0, static_cast<float>(w)), uy(0, static_cast<float>(h)), ur(3, 40);
    for (int i = 0; i < 12; ++i) {
        // Each draw is its own declarator, so they happen in the order ax, ay, bx, by. Reordering
        // them changes every page drawn from a given seed.
        const float ax = ux(rng), ay = uy(rng), bx = ux(rng), by = uy(rng);
        // 2001 samples keep neighbouring points less than a pixel apart even on the 300 by 1040
        // page, whose diagonal is about 1082 pixels. The line may step diagonally but has no gap
        // that a four-way flood could pass.
        for (int t = 0; t <= 2000; ++t) {
            const int x = static_cast<int>(ax + (bx - ax) * t / 2000), y = static_cast<int>(ay + (by - ay) * t / 2000);
            // A float draw can round up to w or h itself, so the bounds are tested before at()
            // indexes.
            if (x >= 0 && y >= 0 && x < w && y < h) p.at(x, y) = 0;
        }
        const float cx = ux(rng), cy = uy(rng), r = ur(rng);
        // Darkens pixels whose distance from the centre is within one of r, a band about two
        // pixels wide. Only page pixels are visited, so a ring that runs off the page needs no
        // clipping.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (std::fabs(std::hypot(x - cx, y - cy) - r) < 1.0f) p.at(x, y) = 0;
    }
    return p;
}

// The plain way: a breadth-first flood from every light pixel not yet seen, visited in the
// bottom-up order areas are numbered by, single pixels dropped. Labels per pixel, -1 for none.
struct Labels {
    // Indexed like Page::light. The values are indices into size and box, which grow together.
    std::vector<int> label;
    std::vector<long long> size;
    std::vector<PixelRect> box;
};
Labels BruteForce(const Page& p) {
    Labels out;
    out.label.assign(p.light.size(), -1);
    std::vector<char> seen(p.light.size(), 0);
    for (int up = 0; up < p.h; ++up)
        for (int x = 0; x < p.w; ++x) {
            // Turns the upward count into a top-first row: with h = 61, up = 0 is row 60, the
            // bottom one.
            const int y = p.h - 1 - up;
            const size_t i = static_cast<size_t>(y) * p.w + x;
            // A light pixel already seen belongs to an earlier flood, or was a dropped single
            // pixel.
            if (seen[i] || !p.light[i]) continue;
            std::vector<size_t> pixels;
            std::deque<size_t> queue{i};
            // Marked when queued, not when taken out. Otherwise two neighbours could queue the
            // same pixel and it would be counted twice.
            seen[i] = 1;
            while (!queue.empty()) {
                const size_t j = queue.front();
                queue.pop_front();
                pixels.push_back(j);
                const int jx = static_cast<int>(j % p.w), jy = static_cast<int>(j / p.w);
                // Left, right, up and down only: areas that touch just at a corner stay separate.
                const int nx[4] = {jx - 1, jx + 1, jx, jx}, ny[4] = {jy, jy, jy - 1, jy + 1};
                for (int k = 0; k < 4; ++k) {
                    // Must come before the index is formed, since x = -1 would land on the last
                    // pixel of the row above.
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= p.w || ny[k] >= p.h) continue;
                    const size_t n = static_cast<size_t>(ny[k]) * p.w + nx[k];
                    if (!seen[n] && p.light[n]) seen[n] = 1, queue.push_back(n);
                }
            }
            // Skipped before an id is taken, so ids stay consecutive and the lone pixel keeps
            // label -1.
            if (pixels.size() < 2) continue;
            const int id = static_cast<int>(out.size.size());
            // Starts inside out, so the first pixel sets all four sides.
            int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
            for (size_t j : pixels) {
                out.label[j] = id;
                const int jx = static_cast<int>(j % p.w), jy = static_cast<int>(j / p.w);
                x0 = std::min(x0, jx), x1 = std::max(x1, jx), y0 = std::min(y0, jy), y1 = std::max(y1, jy);
            }
            out.size.push_back(static_cast<long long>(pixels.size()));
            // x1 and y1 are inclusive, hence the + 1: columns 0 to 1 give width 2.
            out.box.push_back({x0, y0, x1 - x0 + 1, y1 - y0 + 1});
        }
    return out;
}

// Compares areas, their spans and the per-pixel lookup with the flood's answer. A failed ASSERT
// leaves only this helper, so the caller's next page is still tested.
void ExpectSame(const Page& p, const AreaMap& map, const Labels& want) {
    // Has to stop on a mismatch, because the loop below indexes both lists with the same k.
    ASSERT_EQ(map.Areas().size(), want.size.size());
    for (size_t k = 0; k < want.size.size(); ++k) {
        const Area& a = map.Areas()[k];
        EXPECT_EQ(a.pixels, want.size[k]) << "area " << k;
        EXPECT_EQ(a.box, want.box[k]) << "area " << k;
        long long spanned = 0;
        int lastRow = p.h;  // bottom row first: rows never go down the texture
        // Spans are half open, covering x0 up to but not including x1. Several may share a row, so
        // lastRow may repeat but not grow.
        for (const AreaSpan& s : map.SpansOf(static_cast<int>(k))) {
            spanned += s.Length();
            EXPECT_LE(s.y, lastRow);
            lastRow = s.y;
            for (int x = s.x0; x < s.x1; ++x) EXPECT_EQ(want.label[static_cast<size_t>(s.y) * p.w + x], int(k));
        }
        // The label check above would also pass if spans were left out; the sum catches that.
        EXPECT_EQ(spanned, a.pixels) << "area " << k;
    }
    // Covers dark and dropped pixels too, where both sides must say -1. ASSERT ends at the first
    // mismatch instead of printing one line per pixel.
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            ASSERT_EQ(map.AreaAt(x, y), want.label[static_cast<size_t>(y) * p.w + x]) << x << ", " << y;
}

TEST(AreaMapTest, MatchesAFloodFillOnGeneratedPages) {
    struct Case {
        const char* name;
        Page page;
        int threads;
    };
    // The thread count must not change the answer, so the two tall pages run with 7 and 5 threads
    // against the same single-threaded flood. The last two are the extremes: one area of 33 * 17 =
    // 561 pixels, and none at all.
    const Case cases[] = {
        {"sparse noise", Noise(97, 61, 0.45, 1), 1},
        {"dense noise", Noise(64, 64, 0.7, 2), 1},
        {"drawing", Drawing(160, 120, 3), 1},
        {"drawing over bands", Drawing(300, 1040, 4), 7},
        {"noise over bands", Noise(200, 1100, 0.62, 5), 5},
        {"one row", Noise(300, 1, 0.8, 6), 1},
        {"one column", Noise(1, 300, 0.8, 7), 1},
        {"all light", Page{33, 17, std::vector<uint8_t>(33 * 17, 1)}, 1},
        {"all dark", Page{33, 17, std::vector<uint8_t>(33 * 17, 0)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AreaMap map = AreaMap::FromLight(c.page.light, c.page.w, c.page.h, {.threads = c.threads});
        ExpectSame(c.page, map, BruteForce(c.page));
    }
}

TEST(AreaMapTest, SmallPicturesFollowTheThresholdAndOrder) {
    // Four by four, dark column 2: columns 0-1 and column 3, in that order.
    auto t = Texture::Create(4, 4, {255, 255, 255, 255});
    for (int y = 0; y < 4; ++y) t->SetPixel(2, y, {0, 0, 0, 255});
    AreaMap map = AreaMap::Find(*t);
    // Both areas touch the bottom row, so the order along x decides: columns 0-1 become area 0 and
    // column 3 area 1.
    ASSERT_EQ(map.Areas().size(), 2u);
    EXPECT_EQ(map.Areas()[0].box, (PixelRect{0, 0, 2, 4}));
    EXPECT_EQ(map.Areas()[1].box, (PixelRect{3, 0, 1, 4}));
    EXPECT_EQ(map.AreaAt(2, 1), -1);
    // Coordinates off the picture answer -1 like dark pixels, on either side.
    EXPECT_EQ(map.AreaAt(-1, 0), -1);
    EXPECT_EQ(map.AreaAt(4, 0), -1);

    // Red 50 is dark, 51 light; the bottom row's area comes first though it lies lower.
    auto u = Texture::Create(3, 3, {0, 0, 0, 255});
    u->SetPixel(0, 0, {51, 0, 0, 255});
    u->SetPixel(1, 0, {51, 0, 0, 255});
    u->SetPixel(1, 2, {51, 0, 0, 255});
    u->SetPixel(2, 2, {51, 0, 0, 255});
    // Full green and blue do not help: only red is compared with the threshold.
    u->SetPixel(2, 1, {50, 255, 255, 255});
    map = AreaMap::Find(*u);
    ASSERT_EQ(map.Areas().size(), 2u);
    // Row 2 is the bottom row, so its pair is numbered before the pair in row 0.
    EXPECT_EQ(map.AreaAt(1, 2), 0);
    EXPECT_EQ(map.AreaAt(0, 0), 1);
    EXPECT_EQ(map.AreaAt(2, 1), -1);

    // A light pixel alone is no area; one touching the edge takes in nothing unconnected.
    auto v = Texture::Create(5, 5, {0, 0, 0, 255});
    v->SetPixel(2, 2, {255, 255, 255, 255});
    // Two pairs along the edges, one in the bottom left corner and one in the top right, each just
    // large enough to count.
    v->SetPixel(0, 4, {255, 255, 255, 255});
    v->SetPixel(1, 4, {255, 255, 255, 255});
    v->SetPixel(4, 0, {255, 255, 255, 255});
    v->SetPixel(4, 1, {255, 255, 255, 255});
    map = AreaMap::Find(*v);
    ASSERT_EQ(map.Areas().size(), 2u);
    EXPECT_EQ(map.Areas()[0].pixels, 2);
    EXPECT_EQ(map.AreaAt(2, 2), -1);
    // A picture of no size, or a byte count that does not match it (5 for 2 by 2), gives an empty
    // map.
    EXPECT_TRUE(AreaMap::FromLight({}, 0, 0).Areas().empty());
    EXPECT_TRUE(AreaMap::FromLight(std::vector<uint8_t>(5), 2, 2).Areas().empty()) << "wrong size";
}

// ---- bucket fill -------------------------------------------------------------------------------

constexpr Rgba8 kPaint{200, 40, 40, 255};
// Differs from kPaint so that fresh paint stands out, and is opaque so that marked pixels still
// count as painted in the final alpha check.
constexpr Rgba8 kSeen{1, 2, 3, 255};

// A 64x48 frame of light with a dark bar through it: one area shaped like a C.
Page CShape() {
    Page p{64, 48, std::vector<uint8_t>(64 * 48, 0)};
    // Light covers x 2 to 61 and y 2 to 45; the bar takes rows 15 to 33 from x = 11 rightwards.
    // The two arms therefore join only through columns 2 to 10.
    for (int y = 2; y < 46; ++y)
        for (int x = 2; x < 62; ++x) p.at(x, y) = (y > 14 && y < 34 && x > 10) ? 0 : 1;
    return p;
}

TEST(BucketFillTest, EachStepPaintsOnlyTheNewRingInsideTheArea) {
    const Page page = CShape();
    const AreaMap map = AreaMap::FromLight(page.light, page.w, page.h);
    ASSERT_EQ(map.Areas().size(), 1u);
    auto canvas = Texture::Create(page.w, page.h);
    const Vec2 centre{20.3f, 8.7f};
    BucketFill fill(map, 0, centre, 0.5f, kPaint);
    int steps = 0;
    // Step returns true on the call that finishes, so the body sees only the unfinished steps.
    while (!fill.Step(1.0f / 60, *canvas)) {
        ++steps;
        const float r = fill.Radius();
        for (int y = 0; y < page.h; ++y)
            for (int x = 0; x < page.w; ++x) {
                const Rgba8 c = canvas->GetPixel(x, y);
                const bool inArea = page.light[static_cast<size_t>(y) * page.w + x] != 0;
                // Measured from pixel centres, in a straight line. The lower arm is thus painted
                // as soon as the circle reaches it, not after a detour round the bar.
                const bool inDisc = std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y) < r;
                // Paint from earlier steps was marked and must not be written again.
                if (c == kPaint) {
                    EXPECT_TRUE(inArea && inDisc) << x << ", " << y;
                    canvas->SetPixel(x, y, kSeen);
                } else {
                    // A pixel without fresh paint must carry the mark exactly when it lies in the
                    // area and the disc, so late and stray pixels both fail.
                    EXPECT_EQ(c == kSeen, inArea && inDisc) << x << ", " << y << " step " << steps;
                }
            }
    }
    // 0.5 s at 1/60 s is 30 calls, and the last is not counted. The margin of one allows for
    // rounding in the summed time.
    EXPECT_NEAR(steps, 29, 1) << "half a second of frames, the last one finishing it";
    EXPECT_TRUE(fill.Done());
    EXPECT_EQ(fill.PaintedPixels(), map.Areas()[0].pixels) << "every pixel painted exactly once";
    for (int y = 0; y < page.h; ++y)
        for (int x = 0; x < page.w; ++x)
            EXPECT_EQ(canvas->GetPixel(x, y).a != 0, page.light[static_cast<size_t>(y) * page.w + x] != 0);
    // Stepping a finished fill is allowed: it reports done again and leaves an empty rectangle.
    EXPECT_TRUE(fill.Step(1, *canvas));
    EXPECT_TRUE(fill.LastStepRect().Empty());
}

TEST(BucketFillTest, NoTimeAtAllStillTakesAMomentAndEnds) {
    const Page page = CShape();
    const AreaMap map = AreaMap::FromLight(page.light, page.w, page.h);
    // Zero, negative, NaN and too short all become kMinDuration. The steps below place it above
    // 0.04 s and at most about 0.06 s, so changing the constant may mean changing them.
    for (const float duration : {0.0f, -3.0f, NAN, 0.01f}) {
        SCOPED_TRACE(duration);
        auto canvas = Texture::Create(page.w, page.h);
        BucketFill fill(map, 0, {30, 40}, duration, kPaint);
        EXPECT_FLOAT_EQ(fill.Duration(), BucketFill::kMinDuration);
        EXPECT_FALSE(fill.Step(0.02f, *canvas));
        EXPECT_FALSE(fill.Step(0.02f, *canvas));
        EXPECT_TRUE(fill.Step(0.02f, *canvas));
        EXPECT_EQ(fill.PaintedPixels(), map.Areas()[0].pixels);
    }
}

TEST(BucketFillTest, CancelledOrAimlessFillsPaintNothing) {
    const Page page = CShape();
    const AreaMap map = AreaMap::FromLight(page.light, page.w, page.h);
    auto canvas = Texture::Create(page.w, page.h);
    BucketFill fill(map, 0, {5, 5}, 1, kPaint);
    fill.Step(0.1f, *canvas);
    const long long before = fill.PaintedPixels();
    EXPECT_GT(before, 0);
    fill.Cancel();
    // Five seconds would easily finish a one second fill, so an unchanged count shows that Cancel
    // ended it for good.
    EXPECT_TRUE(fill.Step(5, *canvas));
    EXPECT_EQ(fill.PaintedPixels(), before);
    // The map holds only area 0, so 1 is the first index past the end.
    for (const int area : {-1, 1, 99}) {
        BucketFill none(map, area, {5, 5}, 1, kPaint);
        EXPECT_TRUE(none.Done());
        EXPECT_TRUE(none.Step(1, *canvas));
        EXPECT_EQ(none.PaintedPixels(), 0);
    }
    // A NaN centre has no distance to any pixel, so the fill is done as soon as it is built.
    BucketFill lost(map, 0, {NAN, 5}, 1, kPaint);
    EXPECT_TRUE(lost.Done());
}

}  // namespace

}  // namespace area_map_test
