// A UI image asked to keep its picture's shape: it fits the picture inside its rectangle, placed by
// the rectangle's pivot, instead of stretching it.
#include <algorithm>
#include <string>

#include "TestWorld.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Ui.h"

namespace ui_image_shape_test {

using namespace engine;

namespace {

// Draws a single image on an overlay canvas and compares the box around its drawn vertices with a
// rectangle worked out by hand. The test's table pairs a picture size with a rectangle size, a
// pivot and the preserve flag, and hands each row to DrawnBox. DrawnBox builds the canvas, runs a
// frame so the rectangle is laid out, asks the scene renderer for its draw list and reduces the
// vertices to their extremes. It then removes the canvas, so that the next row measures its own
// picture and not the last one's.
class UiImageShapeTest : public TestWorld {
protected:
    // The screen box of what the one image on an overlay canvas draws (pixels, y down).
    Rect DrawnBox(Vec2 pictureSize, Vec2 rectSize, Vec2 pivot, bool preserveAspect) {
        SceneObject* canvas = Make("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        SceneObject* o = Make("Picture", canvas);
        auto* r = o->AddComponent<RectTransform>();
        r->sizeDelta = rectSize;
        r->pivot = pivot;
        auto* image = o->AddComponent<Image>();
        image->sprite = Sprite::Whole("picture", Texture::Create(static_cast<int>(pictureSize.x),
                                                                  static_cast<int>(pictureSize.y), Rgba8{255, 255, 255, 255}));
        image->preserveAspect = preserveAspect;
        Frames(1);
        DrawList list;
        E().Module<SceneRenderer>().BuildDrawList(list);
        const auto v = list.Vertices();
        if (v.empty()) return {};
        float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
        for (const Vertex& p : v) {
            x0 = std::min(x0, p.position.x);
            x1 = std::max(x1, p.position.x);
            y0 = std::min(y0, p.position.y);
            y1 = std::max(y1, p.position.y);
        }
        // Destruction takes effect at the end of a frame, so one more frame runs here. Otherwise
        // the old canvas would still stand when the next row is drawn and widen its box.
        E().Destroy(canvas);
        Frames(1);
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace

TEST_F(UiImageShapeTest, APictureKeepsItsShapeInsideARectangleOfAnotherShape) {
    struct Case {
        const char* what;
        Vec2 picture, rect, pivot;
        bool preserve;
        Rect drawn;  // on a 1280x720 screen, the rectangle's pivot at its centre
    };
    // A 100x50 picture in a 300x300 rectangle grows by the smaller ratio, 3 rather than 6, to
    // 300x150; centred on y 360 it starts at 285. With pivot {0, 0} the rectangle covers x
    // 640..940 and y 60..360, and the 150 spare pixels of width are left on the right, away from
    // the pivot.
    const Case cases[] = {
        {"stretched when not asked", {100, 50}, {300, 300}, {0.5f, 0.5f}, false, {490, 210, 300, 300}},
        {"a wide picture in a square", {100, 50}, {300, 300}, {0.5f, 0.5f}, true, {490, 285, 300, 150}},
        {"a square picture in a wide bar", {128, 128}, {520, 120}, {0.5f, 0.5f}, true, {580, 300, 120, 120}},
        {"a tall picture kept at the pivot's side", {50, 100}, {300, 300}, {0, 0}, true, {640, 60, 150, 300}},
        {"a wide picture kept at the pivot's top", {100, 50}, {300, 300}, {0, 1}, true, {640, 360, 300, 150}},
    };
    for (const Case& c : cases) {
        const Rect got = DrawnBox(c.picture, c.rect, c.pivot, c.preserve);
        EXPECT_NEAR(got.x, c.drawn.x, 0.01f) << c.what;
        EXPECT_NEAR(got.y, c.drawn.y, 0.01f) << c.what;
        EXPECT_NEAR(got.w, c.drawn.w, 0.01f) << c.what;
        EXPECT_NEAR(got.h, c.drawn.h, 0.01f) << c.what;
    }
}

}  // namespace ui_image_shape_test
