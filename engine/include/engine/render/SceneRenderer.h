#pragma once
// Draws the loaded scenes each frame: every camera's view of the sprites, lines, particles, lights
// and world text, sorted by layer and order, then what the contributors (the UI) add, through the
// Renderer.
//
// Renderers, cameras, sorting groups and masks register themselves here while they are enabled,
// so a frame costs what is registered, never a walk of the scene. For each camera, by depth:
//   1. every registered renderer whose object layer the camera sees and whose screen box touches
//      the screen is collected;
//   2. they are sorted by sorting layer, then order, then z (larger z is further away and drawn
//      first), then the order renderers were first enabled in (for anything built from one
//      template or scene, its tree order). A SortingGroup on an object or an
//      ancestor sorts its whole subtree as one renderer at the group's layer and order; inside,
//      its renderers sort by their own layer and order (groups nest);
//   3. they are drawn on the sort-key layer WorldLayer(camera index), in that order;
//   4. contributors are called for that camera on the layer above.
// Contributors are then called once more with no camera, on the layer above every camera's, for
// what overlays the whole screen. The lowest-depth camera's background colour clears the frame.
//
// A frame that looks like the last one is not drawn at all. On an output that keeps its picture
// (FrameOutput::KeepsFrame), a frame that changed a little redraws only the regions that changed
// (see DiffFrames); a resize, a new background or a big change draws the whole frame.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/core/Engine.h"
#include "engine/render/Font.h"
#include "engine/render/FrameOutput.h"
#include "engine/render/Sprite.h"

namespace engine {

class Camera;
struct DrawContext;
class FrameOutput;
class RendererComponent;
class SortingGroup;
class SpriteMask;

// Adds to the frame after the world renderers: the UI, debug overlays.
struct DrawContributor {
    virtual ~DrawContributor() = default;
    // Called once per camera (after that camera's world) and once with nullptr (after every camera).
    // Draw with SortKey{SceneRenderer::ContributionLayer(), any order}.
    virtual void Contribute(DrawList& list, const Camera* camera) = 0;
    // Lower contributes first (so draws under higher ones on the same key).
    virtual int ContributeOrder() const { return 0; }
};

class SceneRenderer : public EngineModule {
public:
    explicit SceneRenderer(Engine& engine);
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void SetRenderer(FrameOutput* renderer) {
        renderer_ = renderer;
        RedrawNextFrame();
    }
    FrameOutput* renderer() const { return renderer_; }
    // Desktop: every frame. Headless: only frames someone asks for.
    bool drawEveryFrame = true;
    void RequestFrame() { requested_ = true; }
    // The next frame is drawn even if it looks like the last one (the window lost its picture).
    void RedrawNextFrame() {
        haveLastFrame_ = false;
        frames_.Forget();
    }
    // Builds and renders the current state at once (screenshots). False without a renderer.
    bool DrawNow();
    // Draws the current state now and reads the picture back (a screen capture of the game);
    // nullptr without a renderer that can read its frames.
    std::shared_ptr<Texture> CaptureNow();
    // Fills `list` with the current state without rendering it.
    void BuildDrawList(DrawList& list);
    const DrawList& LastDrawList() const { return list_; }
    // What the last drawn frame redrew: `whole`, or only these regions.
    const DirtyRegion& LastRedraw() const { return frames_.LastRedraw(); }

    void OnRender() override;

    // Contributors are not owned; remove one before it dies. Removing during a frame is safe.
    void AddContributor(DrawContributor* contributor);
    void RemoveContributor(DrawContributor* contributor);
    // The sort-key layer of the Contribute call under way.
    int ContributionLayer() const { return contributionLayer_; }
    static constexpr int WorldLayer(int cameraIndex) { return 2 * cameraIndex; }

    // The lowest-depth camera's background colour; black without a camera.
    Color BackgroundColor() const;
    // Enabled cameras, in the order they were enabled.
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    // The camera whose view is being built, or nullptr between frames.
    Camera* DrawingCamera() const { return drawing_; }
    size_t RegisteredRendererCount() const { return renderers_.size(); }
    // Renderers drawn by the last build, over all cameras (after culling).
    size_t LastDrawnCount() const { return lastDrawn_; }

    // The bundled font, loaded on first use; nullptr (after one error line) when it cannot load.
    Font* DefaultFont();
    // A soft white dot, one unit across: what particles without a sprite look like.
    const Sprite& SoftDot();
    // The sorting group on this very object, if one is enabled.
    SortingGroup* GroupOn(const SceneObject& object) const;

private:
    friend class RendererComponent;
    friend class Camera;
    friend class SortingGroup;
    friend class SpriteMask;

    void Register(RendererComponent& r);
    void Unregister(RendererComponent& r);
    void Register(Camera& c);
    void Unregister(Camera& c);
    void Register(SortingGroup& g);
    void Unregister(SortingGroup& g);
    void Register(SpriteMask& m);
    void Unregister(SpriteMask& m);

    static constexpr int kMaxSortLevels = 4;
    struct SortLevel {
        int layer = 0;
        int order = 0;
        float z = 0;
        uint32_t seq = 0;
        const void* node = nullptr;  // the group or renderer this level stands for
    };
    struct SortEntry {
        RendererComponent* renderer = nullptr;
        int depth = 0;
        SortLevel levels[kMaxSortLevels];
    };
    struct MaskView {
        const SpriteMask* mask = nullptr;
        PixelRect rect;
    };
    static bool Before(const SortEntry& a, const SortEntry& b);
    void FillSortEntry(RendererComponent& r, SortEntry& e) const;
    void DrawCamera(DrawList& list, Camera& camera, int cameraIndex);
    void DrawMasked(const DrawContext& context, RendererComponent& r);
    void Contribute(DrawList& list, const Camera* camera, int layer);

    Engine& engine_;
    FrameOutput* renderer_ = nullptr;
    DrawList list_;
    bool requested_ = false;
    // What the last drawn frame held, to skip drawing the same picture again.
    uint64_t lastFrameHash_ = 0;
    bool haveLastFrame_ = false;
    bool SameAsLastFrame(const DrawList& list, Color background);
    PartialFrames frames_;  // whole frames, or what changed where the output keeps its frame

    std::vector<RendererComponent*> renderers_;  // swap-removed; order comes from the sort
    std::vector<Camera*> cameras_;
    std::unordered_map<const SceneObject*, SortingGroup*> groups_;
    std::vector<SpriteMask*> masks_;
    std::vector<DrawContributor*> contributors_;
    uint32_t nextSeq_ = 0;

    // Reused every frame, so a steady scene allocates nothing.
    std::vector<Camera*> drawOrder_;
    std::vector<SortEntry> visible_;
    std::vector<MaskView> maskViews_;
    std::vector<DrawContributor*> contributing_;
    std::vector<Vertex> scratchVertices_;
    std::vector<int> scratchIndices_;
    std::vector<Vec2> scratchPoints_;
    std::vector<GlyphQuad> scratchGlyphs_;

    Camera* drawing_ = nullptr;
    int contributionLayer_ = 0;
    size_t lastDrawn_ = 0;
    std::shared_ptr<Font> font_;
    bool fontFailed_ = false;
    std::shared_ptr<Sprite> softDot_;
};

}  // namespace engine
