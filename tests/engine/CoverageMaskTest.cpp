// The CPU coverage mask: stamps combine by maximum, lines and polylines lay the stamp counts the
// painter relies on, the changed rectangle is tracked, and a picture shows through its mask.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MaskedPicture.h"

namespace coverage_mask_test {

using namespace engine;

TEST(CoverageMaskTest, SizesAreAtLeastOnePixelAndStartClean) {
    CoverageMask tiny(0, -3);
    EXPECT_EQ(tiny.Width(), 1);
    EXPECT_EQ(tiny.Height(), 1);
    EXPECT_EQ(tiny.At(0, 0), 0);
    EXPECT_EQ(tiny.At(5, 5), 0);  // outside
    CoverageMask m(512, 384);
    EXPECT_EQ(m.TakeDirty(), (PixelRect{0, 0, 512, 384}));
    EXPECT_TRUE(m.TakeDirty().Empty());
}

TEST(CoverageMaskTest, StampsCombineByMaximumAndMarkOnlyWhatTheyTouch) {
    CoverageMask m(64, 64);
    m.TakeDirty();
    const CoverageBrush soft = CoverageBrush::Round(9);
    m.Stamp(soft, {20.5f, 20.5f});
    const uint8_t centre = m.At(20, 20), rim = m.At(17, 17);
    EXPECT_EQ(centre, 255);
    EXPECT_GT(rim, 0);
    EXPECT_LT(rim, 255);
    const PixelRect dirty = m.TakeDirty();
    EXPECT_EQ(dirty.w, 9);
    EXPECT_EQ(dirty.h, 9);
    EXPECT_LE(dirty.x, 16);
    EXPECT_GE(dirty.x + dirty.w, 25);
    // A fainter stamp over it never lowers coverage.
    Texture faint(4, 4, {255, 255, 255, 40});
    m.Stamp(CoverageBrush::FromPicture(faint, {0, 0, 4, 4}, 9, 9), {20.5f, 20.5f});
    EXPECT_EQ(m.At(20, 20), 255);
    EXPECT_EQ(m.At(17, 17), std::max<uint8_t>(rim, 40));
    // Partly and wholly outside: clipped, and nothing breaks.
    m.Stamp(soft, {-2, 1});
    m.Stamp(soft, {1e9f, 1e9f});
    EXPECT_GT(m.At(0, 1), 0);
    EXPECT_EQ(m.TakeDirty(), (PixelRect{0, 0, 25, 25}));
}

TEST(CoverageMaskTest, LinesAndPolylinesLayOneStampPerSpacing) {
    const CoverageBrush dot = CoverageBrush::Round(1);
    struct Case {
        std::vector<Vec2> points;
        float spacing;
        int stamps;
    } cases[] = {
        {{{10, 10}, {10, 10}}, 1, 1},              // two equal points: one stamp
        {{{0, 0}, {100, 0}}, 1, 100},              // the end point is not stamped
        {{{0, 0}, {100, 0}}, 4, 25},               // coarser spacing, fewer stamps
        {{{0, 0}, {0.5f, 0}, {30, 0}}, 1, 30},     // a short pair still gets one
        {{{0, 0}}, 1, 0},                          // a single point paints nothing
        {{{0, 0}, {1e9f, 0}}, 1, CoverageMask::kMaxStampsPerCall},
    };
    for (const Case& c : cases) {
        CoverageMask m(128, 16);
        EXPECT_EQ(m.StampPolyline(dot, c.points, c.spacing), c.stamps) << c.points.size() << " points";
    }
    CoverageMask m(128, 16);
    EXPECT_EQ(m.StampLine(dot, {0.5f, 2.5f}, {100.5f, 2.5f}), 100);
    EXPECT_EQ(m.At(0, 2), 255);
    EXPECT_EQ(m.At(99, 2), 255);
    EXPECT_EQ(m.At(100, 2), 0);
}

TEST(CoverageMaskTest, APictureShowsThroughItsMaskInTheChangedRectangleOnly) {
    auto picture = Texture::Create(8, 8, {200, 100, 50, 200});
    picture->SetPixel(6, 1, {1, 2, 3, 255});
    MaskedPicture revealed(picture, {4, 0, 4, 4}, 2);  // the sprite is the top-right quarter
    ASSERT_EQ(revealed.Output()->Width(), 4);
    EXPECT_EQ(revealed.Mask().Width(), 2);
    EXPECT_EQ(revealed.Apply(), (PixelRect{0, 0, 4, 4}));  // the first apply writes it all, transparent
    EXPECT_EQ(revealed.Output()->GetPixel(2, 1).a, 0);
    revealed.Mask().Stamp(CoverageBrush::Round(1), {1.5f, 0.5f});  // mask pixel (1, 0)
    EXPECT_EQ(revealed.Apply(), (PixelRect{2, 0, 2, 2}));
    EXPECT_EQ(revealed.Output()->GetPixel(2, 1), (Rgba8{1, 2, 3, 255}));
    EXPECT_EQ(revealed.Output()->GetPixel(3, 0), (Rgba8{200, 100, 50, 200}));
    EXPECT_EQ(revealed.Output()->GetPixel(1, 0).a, 0);
    EXPECT_EQ(revealed.Output()->DirtyRect(), (PixelRect{0, 0, 4, 4}));
    EXPECT_TRUE(revealed.Apply().Empty());
    revealed.Mask().Fill();
    revealed.Apply();
    EXPECT_EQ(revealed.Output()->GetPixel(0, 3).a, 200);
    MaskedPicture none(nullptr, {0, 0, 10, 10});
    EXPECT_EQ(none.Output()->Width(), 1);
    none.Mask().Fill();
    EXPECT_TRUE(none.Apply().Empty());
}

}  // namespace coverage_mask_test
