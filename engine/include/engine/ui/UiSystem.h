#pragma once
// The UI's part of the frame: it lays out every canvas (layout groups, size fitters, the
// Transforms of rectangles) before touches are cast and before drawing, draws the overlay
// canvases over the whole screen, and walks canvas trees for drawing and touches.
//
// Order of drawing inside a canvas: parents before children, earlier siblings before later ones
// (so later siblings are in front); touches find the front-most hit the same way.
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/core/Engine.h"
#include "engine/input/PointerEvents.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/LayoutInputs.h"
#include "engine/ui/UiVisual.h"

namespace engine {

class Canvas;
class RectTransform;

class UiSystem final : public EngineModule, public DrawContributor {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Lays out every canvas now, unless nothing the layout reads has changed since the last pass
    // (which then found nothing to change either): the result would be the same.
    void UpdateLayout();
    // Lays out unless nothing can have changed since the last pass.
    void EnsureLayout();
    // Layout passes that ran, skipped ones not counted.
    long long LayoutPasses() const { return passes_; }

    // Enabled canvases, in the order they were enabled.
    const std::vector<Canvas*>& Canvases() const { return canvases_; }
    // False leaves every screen-overlay canvas out of the picture (a screenshot without the
    // interface); they keep their state and take touches as before.
    bool drawOverlays = true;

    // Draws the tree of `top` (an outermost canvas or a nested one that sorts on its own).
    void DrawTree(Canvas& top, DrawList& list, SortKey key, const Mat4& worldToScreen);
    // Appends the hits of an outermost canvas's tree under `screen` (pixels, origin bottom-left).
    void RaycastTree(Canvas& root, Vec2 screen, std::vector<RaycastResult>& out);

    void OnFrameBegin() override { stale_ = true; }
    void OnAfterRoutines() override { stale_ = true; }
    void OnRender() override;
    void OnFrameEnd() override { stale_ = true; }
    void Contribute(DrawList& list, const Camera* camera) override;

private:
    friend class Canvas;
    void Register(Canvas& c);
    void Unregister(Canvas& c);

    struct DrawState {
        float alpha = 1;
        Mat4 adjust;  // pressed looks of ancestors, in world space
        bool adjusted = false;
        Rect visible;  // screen pixels (y down) that masks and the screen leave, for skipping what is outside
    };
    struct HitState {
        bool clipped = false;
        Rect clip;  // screen pixels, y down
        bool blocks = true;
        const Canvas* sorting = nullptr;
    };
    struct HitContext {
        Vec2 point;  // screen pixels, y down
        Vec2 screen;  // as given, y up
        Mat4 worldToScreen;
        const Canvas* root = nullptr;
        Vec3 world;  // the point on the canvas's plane, in world space
        float distance = 0;
        int priority = 0;
        int order = 0;
        std::vector<RaycastResult>* out = nullptr;
    };
    void DrawNode(SceneObject& o, DrawState state, const Canvas& top, DrawList& list, SortKey key,
                  const Mat4& worldToScreen, bool isTop);
    void HitNode(SceneObject& o, HitState state, HitContext& context);
    // CanvasGroups, masks and pressed looks of the ancestors of a nested canvas drawn on its own.
    DrawState AncestorState(const Canvas& top, DrawList& list, const Mat4& worldToScreen, int& clipsPushed);
    void LayoutAxis(SceneObject& o, int axis);
    void RecordInputs(LayoutInputs& in);
    void RecordNode(SceneObject& o, LayoutInputs& in);

    Engine& engine_;
    SceneRenderer* scene_ = nullptr;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> overlays_;  // reused by Contribute
    UiScratch scratch_;
    bool stale_ = true;
    LayoutInputs inputs_;  // what the last pass left
    LayoutInputs seen_;    // what the layout would read now
    bool settled_ = false;  // the last pass changed nothing it reads: another would change nothing
    long long passes_ = 0;
};

// The current engine's UI system, made on first use.
UiSystem& Ui();

}  // namespace engine
