// The scene's rendering: cameras, sprite renderers, sorting, groups, masks, lines, particles,
// lights and world text, drawn headless through SDL's software renderer (its output is exact).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/backend/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"

namespace scene_rendering_test {

using namespace engine;

namespace {

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kYellow{255, 255, 0, 255};
constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Color kSky{0.25f, 0.5f, 0.75f, 1};
// Goes through the engine's own conversion, so sky probes compare against exactly how that code
// rounds 0.25, 0.5 and 0.75 to bytes.
const Rgba8 kSkyPixel = ToRgba8(kSky);

::testing::AssertionResult Near(Rgba8 actual, Rgba8 expected, int tolerance = 3) {
    // Alpha is left out of the comparison, and a channel exactly `tolerance` away still passes:
    // with 3, a 252 matches 255 but a 251 doesn't.
    const auto off = [&](uint8_t a, uint8_t e) { return std::abs(int(a) - int(e)) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
        return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", "
                                             << int(actual.b) << "), want (" << int(expected.r) << ", "
                                             << int(expected.g) << ", " << int(expected.b) << ")";
    return ::testing::AssertionSuccess();
}

// One colour, `units` world units across at 8 texture pixels a unit.
std::shared_ptr<Sprite> Solid(Rgba8 colour, Vec2 units = {2, 2}, Vec2 pivot = {0.5f, 0.5f}) {
    // The default 2x2 units make a 16x16 texture. A size that isn't a multiple of 1/8 unit is cut
    // down to whole pixels, so the sprite would come out slightly smaller than asked.
    auto texture = Texture::Create(static_cast<int>(units.x * 8), static_cast<int>(units.y * 8), colour);
    texture->SetFilter(FilterMode::Nearest);
    return Sprite::Whole("solid", std::move(texture), pivot, 8);
}

// 320x180 pixels with the usual 11.52 units of height: 15.625 pixels a unit, origin at (160, 90).
class SceneRenderingTest : public TestWorld {
protected:
    // Holds only while the screen is 180 pixels high and the camera keeps its 5.76 half height. A
    // test that changes either can't rely on `At` until it puts them back.
    static constexpr float kPixelsPerUnit = 180.0f / 11.52f;

    // The order matters: SDL reads the driver hint when a renderer is created, so the hint must be
    // set before `Renderer::Create`. The camera comes last because it needs the world that the
    // base class sets up.
    void SetUp() override {
        TestWorld::SetUp();
        // Override: the environment would otherwise win over a hint set here.
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        Screen::SetSize(320, 180);
        RendererConfig config;
        config.headless = true;
        config.width = 320;
        config.height = 180;
        renderer = Renderer::Create(config);
        ASSERT_NE(renderer, nullptr);
        // A different driver could round or filter differently, and the pixel checks would then
        // fail for reasons unrelated to the scene. Stopping here makes that cause obvious.
        ASSERT_EQ(renderer->DriverName(), "software");
        Scene().SetRenderer(renderer.get());
        Scene().drawEveryFrame = false;  // frames are drawn when a test looks
        camera = MakeCamera("Main Camera", kSky);
    }
    // The world goes down first because the scene renderer was given a bare pointer to `renderer`,
    // which has to stay valid until the scene is finished with it. Resetting the hint keeps the
    // override from leaking into later tests in the same process.
    void TearDown() override {
        TestWorld::TearDown();
        renderer.reset();
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }

    SceneRenderer& Scene() { return E().Module<SceneRenderer>(); }
    // Sits at z = -10 looking towards larger z, so objects at z = 0 are 10 units in front and a
    // smaller z means nearer. Pass another tag to add a camera that `Camera::main()` shouldn't
    // prefer.
    Camera* MakeCamera(const std::string& name, Color background, const std::string& tag = "MainCamera") {
        SceneObject* o = Make(name);
        o->tag = tag;
        o->transform().SetPosition({0, 0, -10});
        auto* c = o->AddComponent<Camera>();
        c->backgroundColor = background;
        return c;
    }
    // The position is set after parenting and is in world space, so a child lands at `position`
    // wherever its parent stands. The picture's pivot is its centre, so the default size reaches
    // one unit to each side.
    SpriteRenderer* AddSprite(const std::string& name, Rgba8 colour, Vec2 position, Vec2 units = {2, 2},
                              SceneObject* parent = nullptr) {
        SceneObject* o = Make(name, parent);
        o->transform().SetPosition(position);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = Solid(colour, units);
        return r;
    }
    // Draws at once instead of waiting for a world step. It uses EXPECT because ASSERT can't be
    // used in a function that returns a value, and the empty texture lets callers dereference the
    // result even after a failed read.
    std::shared_ptr<Texture> Frame() {
        EXPECT_TRUE(Scene().DrawNow());
        auto frame = renderer->ReadPixels();
        EXPECT_NE(frame, nullptr);
        return frame ? frame : Texture::Create(0, 0);
    }
    // The pixel showing world point `p` through the default camera.
    static Rgba8 At(const Texture& frame, Vec2 p) {
        // World y points up and pixel y points down, hence the minus. World (1, 0) gives floor(160
        // + 15.625) = 175 and row 90. The camera's position isn't taken into account, so a test
        // that moves the camera has to pass the offset from it.
        return frame.GetPixel(static_cast<int>(std::floor(160 + p.x * kPixelsPerUnit)),
                              static_cast<int>(std::floor(90 - p.y * kPixelsPerUnit)));
    }
    int ErrorCount() const {
        return static_cast<int>(std::count_if(logs.begin(), logs.end(), [](const LogLine& l) { return l.level == LogLevel::Error; }));
    }

    std::unique_ptr<Renderer> renderer;
    Camera* camera = nullptr;
};

// ---- cameras ---------------------------------------------------------------------------------------

TEST_F(SceneRenderingTest, LowestDepthCameraClearsTheFrame) {
    // A corner pixel is enough here: no sprites exist, so whatever shows is the clear colour.
    EXPECT_TRUE(Near(Frame()->GetPixel(5, 5), kSkyPixel));
    Camera* front = MakeCamera("Front Camera", Color(1, 0, 0), "Untagged");
    // Only the lowest depth supplies the clear colour. At 1 the red camera comes after the sky one
    // and its background is ignored; at -1 it comes first and the whole frame turns red.
    front->depth = 1;
    EXPECT_TRUE(Near(Frame()->GetPixel(300, 170), kSkyPixel));
    front->depth = -1;
    EXPECT_TRUE(Near(Frame()->GetPixel(300, 170), kRed));
    front->SetEnabled(false);
    camera->SetEnabled(false);
    EXPECT_TRUE(Near(Frame()->GetPixel(160, 90), {0, 0, 0, 255}));  // no camera: black
}

TEST_F(SceneRenderingTest, MainCameraIsTheTaggedOneElseTheFirstEnabled) {
    // Removing the tag leaves the new camera as the only tagged one, so being created first
    // doesn't help the old one. Once both are untagged, creation order decides.
    camera->gameObject().tag = "Untagged";
    Camera* tagged = MakeCamera("Tagged", kSky);
    EXPECT_EQ(Camera::main(), tagged);
    tagged->gameObject().tag = "Untagged";
    EXPECT_EQ(Camera::main(), camera);
    // Deactivating the object must rule its camera out just as disabling the component does; the
    // two ways are checked one after the other until no camera is left and the answer is null.
    camera->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(SceneRenderingTest, ScreenAndWorldPointsRoundTripAtAnyAspect) {
    struct Case {
        int width, height;
        Vec3 cameraAt;
    };
    // Landscape and portrait are both tried, each with a centred and a moved camera, so a swapped
    // width and height or a forgotten camera offset shows up.
    for (const Case& c : {Case{1280, 720, {0, 0, -10}}, Case{720, 1280, {0, 0, -10}}, Case{1280, 720, {3, -2, -10}},
                          Case{720, 1280, {-1.5f, 4, -10}}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        camera->transform().SetPosition(c.cameraAt);
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        // The height in world units is fixed and the width follows the aspect: 1280x720 gives 5.76
        // * 1280 / 720 = 10.24 units to each side, 720x1280 only 3.24.
        const float halfWidth = 5.76f * w / h;
        EXPECT_FLOAT_EQ(camera->aspect(), w / h);
        const auto near = [](Vec3 a, Vec3 b) {
            EXPECT_NEAR(a.x, b.x, 1e-3f);
            EXPECT_NEAR(a.y, b.y, 1e-3f);
            EXPECT_NEAR(a.z, b.z, 1e-3f);
        };
        // Bottom-left origin; a screen point's z is its distance in front of the camera.
        near(camera->ScreenToWorldPoint({0, 0, 10}), {c.cameraAt.x - halfWidth, c.cameraAt.y - 5.76f, 0});
        // The opposite corner: full width and height in pixels map to the right and top edges of
        // the view. With the camera at z = -10, a distance of 10 gives world z = 0.
        near(camera->ScreenToWorldPoint({w, h, 10}), {c.cameraAt.x + halfWidth, c.cameraAt.y + 5.76f, 0});
        near(camera->ViewportToWorldPoint({0.5f, 0.5f, 10}), {c.cameraAt.x, c.cameraAt.y, 0});
        const Rect view = camera->ViewRect();
        EXPECT_NEAR(view.w, 2 * halfWidth, 1e-3f);
        EXPECT_NEAR(view.h, 11.52f, 1e-3f);
        // The last point has distance 0, in the camera's own plane, where a perspective divide
        // would break down. An orthographic camera must still convert it there and back.
        for (const Vec3 s : {Vec3{37, 101, 10}, Vec3{w - 1, 5, 10}, Vec3{w * 0.3f, h * 0.9f, 0}}) {
            near(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(s)), s);
            // Viewport points are screen points divided by the screen size, while z stays a
            // distance and isn't scaled.
            near(camera->WorldToViewportPoint(camera->ScreenToWorldPoint(s)), {s.x / w, s.y / h, s.z});
        }
    }
}

// ---- sprites -----------------------------------------------------------------------------------------

TEST_F(SceneRenderingTest, SpriteShowsAtItsWorldPosition) {
    struct Case {
        Vec2 at;
        Vec3 cameraAt;
    };
    // The last case moves the camera onto the sprite, so the sprite must show in the middle of the
    // screen although its world position is (12, 2).
    for (const Case& c : {Case{{0, 0}, {0, 0, -10}}, Case{{6, 3}, {0, 0, -10}}, Case{{-7.5f, -4}, {0, 0, -10}},
                          Case{{12, 2}, {12, 2, -10}}}) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        camera->transform().SetPosition(c.cameraAt);
        SpriteRenderer* r = AddSprite("s", kRed, c.at);
        const auto frame = Frame();
        const Vec2 onScreen = c.at - c.cameraAt.xy();
        EXPECT_TRUE(Near(At(*frame, onScreen), kRed));
        // The sprite reaches 1 unit from its centre, so 0.9 is just inside on both axes and 1.2 is
        // just outside. Together they pin down the size as well as the place.
        EXPECT_TRUE(Near(At(*frame, onScreen + Vec2{0.9f, 0.9f}), kRed));
        EXPECT_TRUE(Near(At(*frame, onScreen + Vec2{1.2f, 0}), kSkyPixel));
        EXPECT_TRUE(Near(At(*frame, onScreen - Vec2{0, 1.2f}), kSkyPixel));
        // Hides this case's sprite so the next frame shows one sprite only and its sky probes
        // can't hit a leftover.
        r->gameObject().SetActive(false);
    }
}

TEST_F(SceneRenderingTest, ColourTintsAndFadesTheSprite) {
    auto* r = AddSprite("s", kWhite, {0, 0});
    // White multiplied by a tint gives the tint itself, so the expected pixel is plain yellow.
    r->SetColor(Color(1, 1, 0));
    EXPECT_TRUE(Near(At(*Frame(), {0, 0}), kYellow));
    r->SetColor(Color::White());
    r->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(r->GetAlpha(), 0.5f);
    // Half alpha over the sky averages the two colours. Red, for instance, is (255 + about 64) /
    // 2, about 159. Integer division drops the half, which the tolerance of `Near` covers.
    const Rgba8 half{static_cast<uint8_t>((255 + kSkyPixel.r) / 2), static_cast<uint8_t>((255 + kSkyPixel.g) / 2),
                     static_cast<uint8_t>((255 + kSkyPixel.b) / 2), 255};
    EXPECT_TRUE(Near(At(*Frame(), {0, 0}), half));
}

TEST_F(SceneRenderingTest, FlipsMirrorTheSpriteAboutItsPivot) {
    // Quadrants: red top-left, blue top-right, green bottom-left, yellow bottom-right; 2x2 units
    // with the pivot at the bottom-left corner.
    // Big enough that a mirrored quad, which SDL draws as two triangles rather than one blit, is
    // sampled right at the quadrant centres.
    auto texture = Texture::Create(32, 32);
    // Row 0 is the top of the texture, so y < 16 paints the upper half. Four different colours
    // make every mirroring tell itself apart from the others.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) texture->SetPixel(x, y, y < 16 ? (x < 16 ? kRed : kBlue) : (x < 16 ? kGreen : kYellow));
    texture->SetFilter(FilterMode::Nearest);
    SpriteRenderer* r = Make("quads")->AddComponent<SpriteRenderer>();
    // 32 pixels at 16 a unit make 2x2 units. With the pivot in the corner, a flip moves the whole
    // sprite to the other side of the origin instead of mirroring it in place.
    r->sprite = Sprite::Whole("quads", texture, {0, 0}, 16);
    struct Case {
        bool flipX, flipY;
        float scaleX;  // a negative scale mirrors too
        Vec2 red, blue, green, empty;
    };
    // Each row lists the quadrant centres after mirroring about the origin, plus a spot the sprite
    // has left. In the last row flipX and the negative scale cancel out, so its points equal those
    // of the first row.
    const Case cases[] = {
        {false, false, 1, {0.5f, 1.5f}, {1.5f, 1.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}},
        {true, false, 1, {-0.5f, 1.5f}, {-1.5f, 1.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}},
        {false, true, 1, {0.5f, -1.5f}, {1.5f, -1.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}},
        {true, true, 1, {-0.5f, -1.5f}, {-1.5f, -1.5f}, {-0.5f, -0.5f}, {0.5f, 0.5f}},
        {false, false, -1, {-0.5f, 1.5f}, {-1.5f, 1.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}},
        {true, false, -1, {0.5f, 1.5f}, {1.5f, 1.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("flipX ") + (c.flipX ? "on" : "off") + ", flipY " + (c.flipY ? "on" : "off") +
                     ", scale x " + std::to_string(c.scaleX));
        r->flipX = c.flipX;
        r->flipY = c.flipY;
        r->transform().SetLocalScale({c.scaleX, 1, 1});
        const auto frame = Frame();
        EXPECT_TRUE(Near(At(*frame, c.red), kRed));
        EXPECT_TRUE(Near(At(*frame, c.blue), kBlue));
        EXPECT_TRUE(Near(At(*frame, c.green), kGreen));
        EXPECT_TRUE(Near(At(*frame, c.empty), kSkyPixel));
        const Bounds b = r->bounds();
        // The unflipped centre is one unit right and up from the pivot. Each mirroring changes the
        // sign: flipX with a scale of -1 gives (-1) * (-1) = 1, back on the right.
        EXPECT_NEAR(b.center.x, (c.flipX ? -1 : 1) * c.scaleX, 1e-5f);
        EXPECT_NEAR(b.center.y, c.flipY ? -1 : 1, 1e-5f);
    }
}

TEST_F(SceneRenderingTest, SlicedSpriteKeepsItsEdgesAndStretchesItsMiddle) {
    // 12x12 pixels at 4 a unit: a 4-pixel (one unit) red frame around blue.
    auto texture = Texture::Create(12, 12, kRed);
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 8; ++x) texture->SetPixel(x, y, kBlue);
    texture->SetFilter(FilterMode::Nearest);
    SpriteRenderer* r = Make("panel")->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Whole("panel", texture, {0.5f, 0.5f}, 4);
    r->drawMode = SpriteDrawMode::Sliced;
    // The panel covers x from -5 to 5 and y from -2 to 2. The border is in texture pixels, 4 at 4
    // a unit, so the blue middle should reach from -4 to 4 and from -1 to 1.
    r->size = {10, 4};
    r->border = {4, 4, 4, 4};
    const auto frame = Frame();
    EXPECT_TRUE(Near(At(*frame, {0, 0}), kBlue));
    // This spot tells slicing from plain stretching. Stretched to 10 units, the blue third would
    // end at about x = 1.67 and this point would be red.
    EXPECT_TRUE(Near(At(*frame, {3.8f, 0.8f}), kBlue));
    EXPECT_TRUE(Near(At(*frame, {-4.5f, 0}), kRed));  // left edge, one unit wide
    EXPECT_TRUE(Near(At(*frame, {4.5f, 0}), kRed));
    EXPECT_TRUE(Near(At(*frame, {0, 1.5f}), kRed));  // top edge
    EXPECT_TRUE(Near(At(*frame, {0, -1.5f}), kRed));
    EXPECT_TRUE(Near(At(*frame, {5.3f, 0}), kSkyPixel));
    EXPECT_TRUE(Near(At(*frame, {0, 2.3f}), kSkyPixel));
    // The bounds follow `size`, not the 3x3 units the texture would cover by itself.
    EXPECT_EQ(r->bounds().size(), Vec3(10, 4, 0));
}

TEST_F(SceneRenderingTest, ScreenRectIsTheSpriteOnScreenFromTheTopLeft) {
    SpriteRenderer* r = AddSprite("s", kRed, {4, 2});
    const auto rect = r->ScreenRect();
    ASSERT_TRUE(rect.has_value());
    // The sprite's left edge is at x = 4 - 1 = 3 and its top edge at y = 2 + 1 = 3. That puts the
    // rectangle's corner at pixel (206.875, 43.125), kept as a fraction and not rounded.
    EXPECT_NEAR(rect->x, 160 + 3 * kPixelsPerUnit, 1e-3f);
    EXPECT_NEAR(rect->y, 90 - 3 * kPixelsPerUnit, 1e-3f);
    EXPECT_NEAR(rect->w, 2 * kPixelsPerUnit, 1e-3f);
    EXPECT_NEAR(rect->h, 2 * kPixelsPerUnit, 1e-3f);
    r->transform().SetLocalScale({2, 1, 1});
    // Doubling the x scale doubles the width to 4 units, 62.5 pixels. The pivot is in the centre,
    // so the sprite grows evenly and the bounds stay centred on (4, 2).
    EXPECT_NEAR(r->ScreenRect()->w, 4 * kPixelsPerUnit, 1e-3f);
    EXPECT_EQ(r->bounds().center, Vec3(4, 2, 0));
    // A disabled renderer and one without a sprite both have no rectangle at all, so callers must
    // check the optional before using it. Enabling it again between the two checks keeps the
    // causes apart.
    r->SetEnabled(false);
    EXPECT_FALSE(r->ScreenRect().has_value());
    r->SetEnabled(true);
    r->sprite.reset();
    EXPECT_FALSE(r->ScreenRect().has_value());
}

TEST_F(SceneRenderingTest, LoadSpriteFileMakesOneSpriteOrReportsWhy) {
    const auto path = dataDir / "picture.png";
    std::filesystem::create_directories(dataDir);
    ASSERT_TRUE(Texture::Create(20, 10, kRed)->SavePng(path));
    const auto sprite = LoadSpriteFile(path, 10, {0, 0});
    ASSERT_NE(sprite, nullptr);
    // 20x10 pixels at 10 a unit make 2x1 units. The pivot of (0, 0) makes the local bounds start
    // at the origin rather than straddle it.
    EXPECT_EQ(sprite->SizeInUnits(), Vec2(2, 1));
    EXPECT_EQ(sprite->LocalBounds(), (Rect{0, 0, 2, 1}));
    EXPECT_EQ(ErrorCount(), 0);
    // A missing file gives null and exactly one logged error; the zero count just above shows that
    // the successful load logged nothing.
    EXPECT_EQ(LoadSpriteFile(dataDir / "missing.png"), nullptr);
    EXPECT_EQ(ErrorCount(), 1);
}

// ---- sorting -------------------------------------------------------------------------------------------

TEST_F(SceneRenderingTest, LayerThenOrderThenDepthThenCreationDecideOverlap) {
    struct Side {
        const char* layer;
        int order;
        float z;
    };
    struct Case {
        const char* what;
        Side red, green;  // red is created first
        Rgba8 overlap;
    };
    // Each row lets one key decide while the keys checked before it are equal, or shows that an
    // earlier key outweighs a later one. Since red is created first, a red overlap can't come from
    // creation order.
    const Case cases[] = {
        {"higher order wins though created first", {"Default", 5, 0}, {"Default", 1, 0}, kRed},
        {"a later layer beats any order", {"Foreground", -100, 0}, {"Background", 100, 0}, kRed},
        {"an earlier layer loses", {"Default", 0, 0}, {"UI", 0, 0}, kGreen},
        {"equal keys: the nearer one (smaller z) on top", {"Default", 0, -1}, {"Default", 0, 2}, kRed},
        {"equal keys and z: the later one on top", {"Midground", 3, 0}, {"Midground", 3, 0}, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Red covers x from -1.5 to 0.5 and green from -0.5 to 1.5. They share the middle, and the
        // probes at -1.2 and 1.2 each hit one sprite only, proving that both were drawn.
        SpriteRenderer* red = AddSprite("red", kRed, {-0.5f, 0});
        SpriteRenderer* green = AddSprite("green", kGreen, {0.5f, 0});
        for (auto [r, side] : {std::pair{red, c.red}, std::pair{green, c.green}}) {
            r->sortingLayerName = side.layer;
            r->sortingOrder = side.order;
            // Only z is replaced; x is read back so the two sprites keep their overlap.
            r->transform().SetPosition({r->transform().position().x, 0, side.z});
        }
        const auto frame = Frame();
        EXPECT_TRUE(Near(At(*frame, {0, 0}), c.overlap));
        EXPECT_TRUE(Near(At(*frame, {-1.2f, 0}), kRed));
        EXPECT_TRUE(Near(At(*frame, {1.2f, 0}), kGreen));
        E().Destroy(&red->gameObject());
        E().Destroy(&green->gameObject());
        // Steps a frame after the destroys so the old pair is gone before the next case adds
        // sprites in the same places.
        Frames(1);
    }
}

TEST_F(SceneRenderingTest, SortingGroupMovesItsSubtreeAsOne) {
    // A balloon of a body and a picture (high orders inside the group) against a plain sprite at 5.
    SceneObject* balloon = Make("balloon");
    balloon->transform().SetPosition({-0.5f, 0});
    auto* group = balloon->AddComponent<SortingGroup>();
    // The body covers x from -1.5 to 0.5, the smaller picture from -1 to 0, and the other sprite
    // from -0.5 to 1.5. The probes below are chosen from these ranges.
    SpriteRenderer* body = AddSprite("body", kRed, {-0.5f, 0}, {2, 2}, balloon);
    body->sortingOrder = 100;
    SpriteRenderer* picture = AddSprite("picture", kYellow, {-0.5f, 0}, {1, 1}, balloon);
    picture->sortingOrder = 101;
    SpriteRenderer* other = AddSprite("other", kGreen, {0.5f, 0});
    other->sortingOrder = 5;

    struct Case {
        const char* what;
        bool grouped;
        int groupOrder;
        Rgba8 bodyOverlap, pictureOverlap;  // at x = 0.3 (body, other) and x = -0.2 (picture, other)
    };
    // The children's orders of 100 and 101 never change. With the group on they only rank the
    // children among themselves, and the group's own order is compared with the other sprite's 5:
    // 0 loses to it, 10 beats it.
    const Case cases[] = {
        {"without the group the children's own orders win", false, 0, kRed, kYellow},
        {"the group at 0 puts the whole balloon behind", true, 0, kGreen, kGreen},
        {"the group at 10 brings it to the front", true, 10, kRed, kYellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        group->SetEnabled(c.grouped);
        group->sortingOrder = c.groupOrder;
        const auto frame = Frame();
        // At y = 0.5 and x = 0.3 the picture is out of the way, so only the body and the other
        // sprite compete for this pixel.
        EXPECT_TRUE(Near(At(*frame, {0.3f, 0.5f}), c.bodyOverlap));
        EXPECT_TRUE(Near(At(*frame, {-0.2f, 0}), c.pictureOverlap));
        EXPECT_TRUE(Near(At(*frame, {-0.8f, 0}), kYellow));  // inside the group, the picture over the body
        EXPECT_TRUE(Near(At(*frame, {-1.3f, 0}), kRed));
    }
    // The group's layer counts, not the children's.
    body->sortingLayerName = "Background";
    picture->sortingLayerName = "Background";
    group->sortingLayerName = "Foreground";
    // The children's Background would put them behind the other sprite in Default. The group's
    // Foreground wins even at order -50, because the layer is compared before the order.
    group->sortingOrder = -50;
    EXPECT_TRUE(Near(At(*Frame(), {0.3f, 0.5f}), kRed));
}

// Works on layer names and log lines only, so it builds on the plain world and needs no renderer.
class SortingLayersTest : public TestWorld {
protected:
    int Warnings() const {
        return static_cast<int>(std::count_if(logs.begin(), logs.end(), [](const LogLine& l) { return l.level == LogLevel::Warning; }));
    }
};

TEST_F(SortingLayersTest, NamesMapToDrawingOrderAndUnknownOnesWarnOnce) {
    EXPECT_EQ(SortingLayerIndex("Background"), 0);
    EXPECT_EQ(SortingLayerIndex("Default"), 1);
    EXPECT_EQ(SortingLayerIndex("Overlay"), 6);
    EXPECT_STREQ(SortingLayerName(4), "Selection");
    // An index outside the table, too large or negative, falls back to the default layer's name
    // without a warning, as the zero count below confirms.
    EXPECT_STREQ(SortingLayerName(99), "Default");
    EXPECT_STREQ(SortingLayerName(-1), "Default");
    EXPECT_EQ(Warnings(), 0);
    EXPECT_EQ(SortingLayerIndex("Foregorund"), kDefaultSortingLayer);
    // Asked twice on purpose: the second lookup of the same unknown name gives the same fallback
    // but adds no second warning, so a misspelt name can't flood the log every frame.
    EXPECT_EQ(SortingLayerIndex("Foregorund"), kDefaultSortingLayer);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_TRUE(Logged("Foregorund"));
    EXPECT_EQ(SortingLayerIndex(""), kDefaultSortingLayer);
    // The empty name counts as one more unknown name and gets a warning of its own, which takes
    // the total from 1 to 2.
    EXPECT_EQ(Warnings(), 2);
}

// ---- masks -----------------------------------------------------------------------------------------------

TEST_F(SceneRenderingTest, MaskClipsRenderersInItsScope) {
    // A window: a 2x2 mask and a 6x6 red picture side by side under one parent.
    SceneObject* window = Make("window");
    SceneObject* maskObject = Make("mask", window);
    // The mask hangs under the window, beside the picture, and that shared parent is what makes it
    // act on the picture and not on the stranger.
    maskObject->AddComponent<SpriteMask>()->sprite = Solid(kWhite);
    SpriteRenderer* picture = AddSprite("picture", kRed, {0, 0}, {6, 6}, window);
    // Elsewhere in the scene, out of the mask's scope, over the same place.
    SpriteRenderer* stranger = AddSprite("stranger", kGreen, {0, 0}, {1, 1});
    // Keeps the stranger on top of the picture, so wherever it is visible it decides the colour in
    // the centre.
    stranger->sortingOrder = 1;

    using MI = SpriteMaskInteraction;
    struct Case {
        MI picture, stranger;
        Rgba8 centre, aside, above, strangerSpot;  // (0,0) is the stranger's; (0.7,0) picture only
    };
    // The mask reaches 1 unit from the centre, the picture 3 and the stranger 0.5. So `aside` at
    // 0.7 is inside the mask but clear of the stranger, and `above` at y = 2 is outside the mask
    // but still on the picture.
    const Case cases[] = {
        {MI::None, MI::None, kGreen, kRed, kRed, kGreen},
        {MI::VisibleInsideMask, MI::None, kGreen, kRed, kSkyPixel, kGreen},
        {MI::VisibleOutsideMask, MI::None, kGreen, kSkyPixel, kRed, kGreen},
        // No mask acts on the stranger: inside shows nothing, outside shows everything.
        {MI::None, MI::VisibleInsideMask, kRed, kRed, kRed, kRed},
        {MI::None, MI::VisibleOutsideMask, kGreen, kRed, kRed, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.picture)) + "/" + std::to_string(int(c.stranger)));
        picture->maskInteraction = c.picture;
        stranger->maskInteraction = c.stranger;
        const auto frame = Frame();
        EXPECT_TRUE(Near(At(*frame, {0, 0}), c.centre));
        EXPECT_TRUE(Near(At(*frame, {0.7f, 0}), c.aside));
        EXPECT_TRUE(Near(At(*frame, {0, 2}), c.above));
        // A second spot outside the mask, near the picture's corner, must agree with `above`; the
        // clipping has to hold on all sides and not just over the top edge.
        EXPECT_TRUE(Near(At(*frame, {2.5f, -2.5f}), c.above));
        EXPECT_TRUE(Near(At(*frame, {-0.3f, 0.3f}), c.strangerSpot));
    }
}

TEST_F(SceneRenderingTest, MaskWithACustomRangeActsOnThatSortingOnly) {
    auto* mask = Make("mask")->AddComponent<SpriteMask>();
    mask->sprite = Solid(kWhite);
    mask->useSortingRange = true;
    // Both ends of the range are in the same layer, so the two orders alone set its limits.
    mask->frontSortingLayerName = mask->backSortingLayerName = "Midground";
    mask->frontSortingOrder = 4;
    mask->backSortingOrder = 3;
    // Covers x from -5 to 1, so it crosses the mask, which covers -1 to 1, and sticks out on the
    // left. The green one below mirrors it from -1 to 5.
    SpriteRenderer* target = AddSprite("target", kRed, {-2, 0}, {6, 2});
    target->sortingLayerName = "Midground";
    target->sortingOrder = 4;
    target->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    SpriteRenderer* below = AddSprite("below", kGreen, {2, 0}, {6, 2});
    below->sortingLayerName = "Midground";
    below->sortingOrder = 3;
    below->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    const auto frame = Frame();
    EXPECT_TRUE(Near(At(*frame, {-0.5f, 0}), kRed));        // in range, inside the mask
    EXPECT_TRUE(Near(At(*frame, {-3, 0}), kSkyPixel));      // in range, outside it
    EXPECT_TRUE(Near(At(*frame, {3, 0}), kSkyPixel));       // out of range: no mask for it
}

// ---- culling and registration -------------------------------------------------------------------------------

TEST_F(SceneRenderingTest, OnlyEnabledOnScreenRenderersOnSeenLayersAreDrawn) {
    AddSprite("visible", kRed, {0, 0});
    AddSprite("far away", kRed, {40, 0});
    // Half the screen is 160 / 15.625 = 10.24 units wide. The centre at 11.25 puts the sprite's
    // left edge at 10.25, only 0.01 past the border, so culling has to use the real extent.
    AddSprite("just off the edge", kRed, {10.24f + 1.01f, 0});
    AddSprite("hidden layer", kRed, {1, 1})->gameObject().layer = 5;
    AddSprite("disabled", kRed, {0, 1})->SetEnabled(false);
    SceneObject* goner = &AddSprite("goner", kRed, {-1, 0})->gameObject();
    // Bit n of the mask stands for layer n. Clearing bit 5 hides the object on layer 5 and leaves
    // all the others visible.
    camera->cullingMask = ~(1 << 5);

    // Six sprites were added and the disabled one isn't registered. Sprites that are off screen or
    // on a hidden layer still count here, as they are only left out while the draw list is built.
    EXPECT_EQ(Scene().RegisteredRendererCount(), 5u);
    DrawList list;
    Scene().BuildDrawList(list);
    EXPECT_EQ(Scene().LastDrawnCount(), 2u);  // "visible" and "goner"
    E().Destroy(goner);
    Frames(1);
    EXPECT_EQ(Scene().RegisteredRendererCount(), 4u);
    // -1 has every bit set, so layer 5 shows again. The drawn count stays at 2 because that sprite
    // takes the place of the destroyed one.
    camera->cullingMask = -1;
    Scene().BuildDrawList(list);
    EXPECT_EQ(Scene().LastDrawnCount(), 2u);  // "visible" and "hidden layer"
    EXPECT_FALSE(list.Empty());
}

TEST_F(SceneRenderingTest, FramesAreDrawnEveryFrameOrWhenAsked) {
    AddSprite("s", kRed, {0, 0});
    // Looks at the scene's own last list rather than at pixels, and steps the world instead of
    // calling `DrawNow`, since it is the choice to draw during a step that matters here.
    const auto drawnAfterStep = [&] {
        Frames(1);
        return !Scene().LastDrawList().Empty();
    };
    EXPECT_FALSE(drawnAfterStep());
    // With `drawEveryFrame` off by `SetUp`, the step before this drew nothing; a single request is
    // enough to make the next step draw.
    Scene().RequestFrame();
    EXPECT_TRUE(drawnAfterStep());
    Scene().drawEveryFrame = true;
    EXPECT_TRUE(drawnAfterStep());
    // Without an output `DrawNow` reports false instead of drawing.
    Scene().SetRenderer(nullptr);
    EXPECT_FALSE(Scene().DrawNow());
}

// Counts the frames the scene renderer hands on, and draws them.
struct CountingOutput : FrameOutput {
    explicit CountingOutput(Renderer& r) : inner(r) {}
    void Render(const DrawList& list, Color clearColor) override {
        ++renders;
        inner.Render(list, clearColor);
    }
    Renderer& inner;
    int renders = 0;
};

TEST_F(SceneRenderingTest, AFrameShowingWhatTheLastOneShowedIsNotDrawnAgain) {
    SpriteRenderer* sprite = AddSprite("s", kRed, {0, 0});
    CountingOutput out(*renderer);
    Scene().SetRenderer(&out);
    Scene().drawEveryFrame = true;
    Frames(1);
    EXPECT_EQ(out.renders, 1);
    Frames(3);
    // `drawEveryFrame` is on, yet three more steps add no render, because an unchanged picture is
    // skipped.
    EXPECT_EQ(out.renders, 1) << "nothing changed";

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes pile up, as none is undone. Painting alters the texture's contents while the
    // sprite stays put, so comparing geometry alone would miss it. The last two change nothing
    // visible and must force a render all the same.
    const Change changes[] = {
        {"moved", [&] { sprite->transform().SetPosition({1, 0}); }},
        {"recoloured", [&] { sprite->color = Color(1, 0.5f, 0.5f); }},
        {"painted", [&] { sprite->sprite->texture->SetPixel(0, 0, {0, 0, 255, 255}); }},
        {"background", [&] { camera->backgroundColor = Color(0, 0, 0); }},
        {"screen size", [&] { Screen::SetSize(321, 180); }},
        {"window lost its picture", [&] { Scene().RedrawNextFrame(); }},
        {"frame asked for", [&] { Scene().RequestFrame(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const int before = out.renders;
        c.make();
        Frames(1);
        // Exactly one render is due in the step after a change and none in the two after it, so a
        // change is neither missed nor drawn over and over.
        EXPECT_EQ(out.renders, before + 1);
        Frames(2);
        EXPECT_EQ(out.renders, before + 1);
    }
    // The last frame drawn is the current picture: the sprite moved right, on black.
    Screen::SetSize(320, 180);
    // The width went from 321 back to 320 just before, because `At` assumes that size; this step
    // then draws the new picture.
    Frames(1);
    const auto frame = renderer->ReadPixels();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(At(*frame, {1, 0}).r, 255);
    // The sprite now covers x from 0 to 2. This spot was inside it before the move, so black shows
    // that the old picture was cleared away.
    EXPECT_EQ(At(*frame, {-0.9f, 0}), ToRgba8(Color(0, 0, 0)));
    // `out` is a local that ends with the test, so the scene must stop pointing at it before then.
    Scene().SetRenderer(renderer.get());
}

// ---- contributors -------------------------------------------------------------------------------------------

struct Overlay : DrawContributor {
    explicit Overlay(SceneRenderer& s) : scene(s) {}
    void Contribute(DrawList& list, const Camera* c) override {
        calls.push_back({c, scene.ContributionLayer()});
        seenCurrent.push_back(Camera::current());
        // A 20x20 pixel square around the screen's centre (160, 90). Its order of -1000 is low on
        // purpose: the contribution layer alone must lift it over the world.
        if (!c) list.AddRect({150, 80, 20, 20}, Color(0, 0, 1), {scene.ContributionLayer(), -1000});
    }
    SceneRenderer& scene;
    std::vector<std::pair<const Camera*, int>> calls;
    std::vector<const Camera*> seenCurrent;
};

TEST_F(SceneRenderingTest, ContributorsDrawAfterTheWorldOfEachCameraAndLast) {
    SpriteRenderer* top = AddSprite("top", kRed, {0, 0});
    top->sortingLayerName = "Overlay";
    // A very high order in the last sorting layer, so that anything seen above this sprite must
    // come from a later draw layer.
    top->sortingOrder = 30000;
    Camera* second = MakeCamera("Second", kSky, "Untagged");
    second->depth = 2;
    // Sees no layers, so it adds nothing from the world, but contributors must still be called for
    // it.
    second->cullingMask = 0;
    Overlay overlay(Scene());
    Scene().AddContributor(&overlay);
    // If the second registration counted, each call would be logged twice and the exact list below
    // wouldn't match.
    Scene().AddContributor(&overlay);  // once is enough
    const auto frame = Frame();
    EXPECT_TRUE(Near(At(*frame, {0, 0}), kBlue));
    // This point falls on pixel (174, 75), outside the blue square but still on the sprite, so the
    // red shows that the world was drawn underneath.
    EXPECT_TRUE(Near(At(*frame, {0.9f, 0.9f}), kRed));
    using Call = std::pair<const Camera*, int>;
    // One call per camera in depth order, each in the layer just above that camera's world, then a
    // last one above both. With two cameras that is `WorldLayer(2)`, the first index no camera
    // uses.
    EXPECT_EQ(overlay.calls, (std::vector<Call>{{camera, SceneRenderer::WorldLayer(0) + 1},
                                                {second, SceneRenderer::WorldLayer(1) + 1},
                                                {nullptr, SceneRenderer::WorldLayer(2)}}));
    // The current camera matches the one passed in, and in the last call, which gets null, it is
    // the main camera.
    EXPECT_EQ(overlay.seenCurrent, (std::vector<const Camera*>{camera, second, camera}));
    Scene().RemoveContributor(&overlay);
    Frame();
    EXPECT_EQ(overlay.calls.size(), 3u);
}

// ---- lines -------------------------------------------------------------------------------------------------

TEST_F(SceneRenderingTest, LineRunsThroughItsPointsWithWidthAndColourGradients) {
    auto* line = Make("line")->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(0, {-6, 2, 0});
    line->SetPosition(1, {0, 2, 0});
    line->SetPosition(2, {6, 2, 0});
    // A width of 1 reaches half a unit to each side, so the line covers y from 1.5 to 2.5. The
    // probe at 2.7 is just above it.
    line->startWidth = line->endWidth = 1;
    line->startColor = Color(1, 0, 0);
    line->endColor = Color(0, 0, 1);
    auto frame = Frame();
    // At x = -5.9 the colour is already slightly on its way to blue, by 0.1 / 12 or about 2 steps
    // of 255. The wider tolerance allows for that and for how the triangles are sampled.
    EXPECT_TRUE(Near(At(*frame, {-5.9f, 2}), kRed, 12));
    EXPECT_TRUE(Near(At(*frame, {5.9f, 2.4f}), kBlue, 12));
    // The middle point is half way along the line, so red and blue should each be about half of
    // 255.
    const Rgba8 middle = At(*frame, {0, 1.7f});
    EXPECT_NEAR(middle.r, 128, 8);
    EXPECT_NEAR(middle.b, 128, 8);
    EXPECT_TRUE(Near(At(*frame, {0, 2.7f}), kSkyPixel));
    EXPECT_TRUE(Near(At(*frame, {6.3f, 2}), kSkyPixel));
    EXPECT_EQ(line->GetPosition(2), Vec3(6, 2, 0));

    // Narrowing to nothing at the end.
    line->endWidth = 0;
    frame = Frame();
    // At x = -5 a twelfth of the length is used up and the width is still about 0.92, so y = 2.4
    // lies on the line. At x = 5 it has shrunk to about 0.08 and the same height shows sky.
    EXPECT_FALSE(Near(At(*frame, {-5, 2.4f}), kSkyPixel, 12));
    EXPECT_TRUE(Near(At(*frame, {5, 2.4f}), kSkyPixel));

    // In the object's space the line follows the object.
    line->endWidth = 1;
    // The stored points don't change, only how they are read: y = 2 now counts from the object at
    // -4, so the line shows at y = -2 and leaves its old place.
    line->useWorldSpace = false;
    line->transform().SetPosition({0, -4, 0});
    frame = Frame();
    EXPECT_TRUE(Near(At(*frame, {0, 2}), kSkyPixel));
    EXPECT_FALSE(Near(At(*frame, {0, -2}), kSkyPixel, 12));
}

// ---- particles -----------------------------------------------------------------------------------------------

class ParticleTest : public SceneRenderingTest {
protected:
    // Everything comes from one burst at time 0, as the rate is 0. Minimum and maximum lifetime
    // are both 0.5 seconds, so all the particles die together and the tests can count on the
    // moment.
    ParticleSystem* MakeBurst(int count) {
        SceneObject* o = Make("pop");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->bursts = {{0, count}};
        ps->rateOverTime = 0;
        ps->duration = 0.1f;
        ps->startLifetime = {0.5f, 0.5f};
        ps->startSpeed = {1, 3};
        ps->startSize = {0.5f, 0.5f};
        return ps;
    }
    // The strongest alpha among the soft dots drawn.
    float BrightestDot() {
        DrawList list;
        Scene().BuildDrawList(list);
        const Texture* dot = Scene().SoftDot().texture.get();
        // Dots are recognised by their shared texture, so other items in the list don't affect the
        // result. With no dots at all alpha stays -1 and the result is slightly negative, which
        // fails the checks for brightness.
        int alpha = -1;
        for (const DrawItem& item : list.Items()) {
            if (item.texture != dot) continue;
            for (uint32_t i = 0; i < item.indexCount; ++i)
                alpha = std::max(alpha, int(list.Vertices()[static_cast<size_t>(list.Indices()[item.firstIndex + i])].color.a));
        }
        return static_cast<float>(alpha) / 255.0f;
    }
};

TEST_F(ParticleTest, BurstEmitsItsCountThatFadeAndDie) {
    ParticleSystem* ps = MakeBurst(12);
    ps->stopAction = ParticleStopAction::Destroy;
    // Turns false once the object is destroyed, which a raw pointer couldn't tell.
    const Ref<SceneObject> object(&ps->gameObject());
    // Adding the component emits nothing yet; the burst comes with the first step.
    EXPECT_EQ(ps->particleCount(), 0);
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isPlaying());
    const float fresh = BrightestDot();
    EXPECT_GT(fresh, 0.9f);
    // About half of the 0.5 second lifetime, so all 12 are alive but clearly faded. The 0.3
    // seconds that follow take them past their end.
    RunFor(0.25);
    EXPECT_EQ(ps->particleCount(), 12);  // one burst, never repeated
    const float halfway = BrightestDot();
    EXPECT_LT(halfway, fresh - 0.3f);
    EXPECT_GT(halfway, 0.3f);
    RunFor(0.3);
    EXPECT_FALSE(object) << "the stop action destroys the effect once its last particle dies";
}

TEST_F(ParticleTest, BurstShowsAroundTheEmitterInItsStartColour) {
    ParticleSystem* ps = MakeBurst(20);
    // With no speed and no radius the 20 soft dots lie exactly on top of each other. Their alphas
    // add up to nearly solid yellow, so the colour can be checked despite the soft edges.
    ps->startSpeed = {0, 0};
    ps->shape.radius = 0;
    ps->startSize = {1, 1};
    ps->SetStartColor(Color(1, 1, 0));
    ps->transform().SetPosition({3, -2});
    Frames(1);
    EXPECT_TRUE(Near(At(*Frame(), {3, -2}), kYellow, 8));
    // A size of 1 reaches half a unit from the emitter, so a spot one unit away must stay clear.
    EXPECT_TRUE(Near(At(*Frame(), {4, -2}), kSkyPixel));
    RunFor(0.6);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->gameObject().activeSelf());  // no stop action
    EXPECT_TRUE(Near(At(*Frame(), {3, -2}), kSkyPixel));
}

TEST_F(ParticleTest, CapacityRateLoopingAndManualControl) {
    ParticleSystem* ps = MakeBurst(50);
    // The burst asks for 50, but only as many as the capacity allows are made.
    ps->maxParticles = 20;
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 20);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);

    // A looping rate of 30 a second keeps about 30 * lifetime alive.
    ps->bursts.clear();
    // Looping is needed because `MakeBurst` sets a duration of only 0.1 seconds, and the rate has
    // to keep going for two whole seconds.
    ps->looping = true;
    ps->rateOverTime = 30;
    ps->maxParticles = 1000;
    RunFor(2);
    // 30 a second living 0.5 seconds each gives 15. Two seconds is well past one lifetime, so
    // births and deaths have evened out.
    EXPECT_NEAR(ps->particleCount(), 15, 2);
    EXPECT_TRUE(ps->isEmitting());
    // Stops new particles but lets the living ones finish, so the system still counts as playing
    // until the last has died.
    ps->Stop();
    EXPECT_TRUE(ps->isPlaying());
    RunFor(0.6);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    // Emitting by hand works on a stopped system and doesn't start it again: seven particles are
    // alive while `isPlaying` stays false.
    ps->Emit(7);
    EXPECT_EQ(ps->particleCount(), 7);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    // Destroys its system and steps a frame before returning, so the second run's draw list holds
    // only its own particles.
    const auto positions = [&] {
        ParticleSystem* ps = MakeBurst(10);
        Frames(10);
        std::vector<float> xs;
        DrawList list;
        Scene().BuildDrawList(list);
        for (const Vertex& v : list.Vertices()) xs.push_back(v.position.x);
        E().Destroy(&ps->gameObject());
        Frames(1);
        return xs;
    };
    E().random().Seed(7);
    const auto first = positions();
    // Seeding again right before the second run puts the random sequence back to the same start.
    // The positions are then compared exactly, without a tolerance.
    E().random().Seed(7);
    EXPECT_EQ(positions(), first);
    // Ten particles with four corners each. The count also rules out two empty lists passing as
    // equal.
    EXPECT_EQ(first.size(), 40u);
}

// ---- lights and text ------------------------------------------------------------------------------------------

TEST_F(SceneRenderingTest, LightDarkensAwayFromItsCentreButNotAtIt) {
    // On white the light's darkness can be read straight from the pixel: 255 * (1 - 0.8) = 51, the
    // `dark` value below.
    camera->backgroundColor = Color::White();
    auto* light = Make("light")->AddComponent<Light2D>();
    light->transform().SetPosition({3, 0});
    light->innerRadius = 1;
    light->outerRadius = 2;
    light->intensity = 0.8f;
    const auto frame = Frame();
    EXPECT_TRUE(Near(At(*frame, {3, 0}), kWhite));
    // sqrt(0.6² + 0.6²) is about 0.85 units from the centre, still inside the inner radius of 1,
    // so nothing is darkened there.
    EXPECT_TRUE(Near(At(*frame, {3.6f, 0.6f}), kWhite));
    const Rgba8 dark{51, 51, 51, 255};
    EXPECT_TRUE(Near(At(*frame, {-8, 4}), dark, 4));
    EXPECT_TRUE(Near(At(*frame, {5.5f, 0}), dark, 4));
    const Rgba8 edge = At(*frame, {4.5f, 0});  // half way from the inner to the outer radius
    // A straight fade would give about 153 here. The wide limits accept other falloff curves but
    // refuse a hard edge at either radius.
    EXPECT_GT(edge.r, 90);
    EXPECT_LT(edge.r, 215);
    light->intensity = 0;
    EXPECT_TRUE(Near(At(*Frame(), {-8, 4}), kWhite));
}

TEST_F(SceneRenderingTest, WorldTextShowsItsTextWhereItStands) {
    auto* text = Make("label")->AddComponent<WorldText>();
    text->text = "Hello";
    text->fontSize = 1.5f;
    text->color = Color(1, 1, 0);
    text->transform().SetPosition({-4, 1});
    EXPECT_EQ(text->DisplayText(), "Hello");
    const auto rect = text->ScreenRect();
    ASSERT_TRUE(rect.has_value());
    // The text is centred on its object, so the middle of the rectangle falls on (-4, 1), pixel
    // (97.5, 74.375).
    EXPECT_NEAR(rect->x + rect->w / 2, 160 - 4 * kPixelsPerUnit, 0.5f);
    EXPECT_NEAR(rect->y + rect->h / 2, 90 - 1 * kPixelsPerUnit, 0.5f);
    EXPECT_GT(rect->w, 2 * kPixelsPerUnit);

    const auto frame = Frame();
    int inside = 0, outside = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            const Rgba8 p = frame->GetPixel(x, y);
            // The sky fails both conditions, with red near 64 and blue near 191. Faint pixels on
            // the edges of the letters are skipped too, so only clearly yellow ones are counted.
            if (p.r < 200 || p.b > 100) continue;  // not yellow
            const bool in = rect->Contains({float(x), float(y)});
            (in ? inside : outside)++;
        }
    // Without this minimum, text that was never drawn would pass the check that nothing lies
    // outside.
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);

    // Scaling the object scales the text.
    text->transform().SetLocalScale({2, 2, 1});
    EXPECT_NEAR(text->ScreenRect()->w, 2 * rect->w, 1.0f);
}

// ---- bad input ------------------------------------------------------------------------------------------------

TEST_F(SceneRenderingTest, BadValuesAreReportedAndSurvived) {
    auto* line = Make("line")->AddComponent<LineRenderer>();
    line->SetPosition(0, {1, 1, 0});
    EXPECT_EQ(line->GetPosition(-1), Vec3());
    line->SetPositionCount(-4);
    EXPECT_EQ(line->positionCount(), 0);
    auto* ps = Make("fx")->AddComponent<ParticleSystem>();
    ps->maxParticles = -5;
    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 0);
    // The bad calls above log four errors between them. The same count is checked at the end, so
    // the degenerate settings that follow must log nothing more.
    EXPECT_EQ(ErrorCount(), 4);

    // Degenerate settings draw nothing or something sensible, never garbage.
    camera->orthographicSize = 0;
    const Vec3 p = camera->ScreenToWorldPoint({10, 10, 0});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    camera->orthographicSize = 5.76f;
    auto* text = Make("text")->AddComponent<WorldText>();
    text->fontSize = -1;
    text->text = "x";
    AddSprite("no picture", kRed, {0, 0})->sprite = nullptr;
    // No width and no height leave the aspect without a meaningful value, yet the frame must still
    // draw and read back with bad text and a missing sprite in the scene.
    Screen::SetSize(0, 0);
    Frame();
    EXPECT_EQ(ErrorCount(), 4);
}

}  // namespace

}  // namespace scene_rendering_test
