#pragma once
// A canvas draws the UI tree below it and finds what a touch lands on.
//
//   ScreenSpaceOverlay: over everything, in screen pixels scaled by the canvas scaler; overlay
//     canvases are ordered among themselves by sorting layer, then sorting order.
//   ScreenSpaceCamera: filling the view of `worldCamera` (the main camera when empty) at
//     `planeDistance` in front of it, and sorted with the world's renderers by its sorting layer,
//     order and distance, like any of them. Without a camera it draws as an overlay.
//   WorldSpace: placed by its own Transform in world units, sorted with the world's renderers.
//
// A canvas inside another one is part of it, unless it has `overrideSorting`: then it draws at
// its own sorting layer and order. The outermost canvas's Transform is driven in the screen
// modes; its rectangle is the screen in canvas units.
#include <optional>
#include <vector>

#include "engine/input/PointerEvents.h"
#include "engine/core/Ref.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class Camera;
class EventSystem;
class RectTransform;
class UiSystem;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public RendererComponent, public PointerRaycaster {
public:
    TOBBI_COMPONENT(Canvas)

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    bool overrideSorting = false;  // nested canvases: sort on their own
    // sortingLayerName and sortingOrder come from RendererComponent.

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;

    // Not inside another enabled canvas.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    const Canvas* rootCanvas() const;
    // The canvas whose sorting layer and order this one's drawing uses (itself or an ancestor).
    const Canvas& sortingCanvas() const;
    // Screen pixels per canvas unit (the scaler's factor; 1 without a scaler).
    float scaleFactor() const;
    // The camera a camera-space canvas follows; nullptr when it has none (and draws as an overlay).
    Camera* targetCamera() const;
    bool drawsAsOverlay() const;
    // World to screen pixels (origin top-left, y down) for the tree; the overlay's world is the
    // screen itself in pixels (y up).
    Mat4 WorldToScreenPixels() const;
    // The overlay sort-key order of this canvas: sorting layer, then sorting order.
    int OverlayOrder() const;

    // The outermost canvas's rectangle in screen modes: the screen in canvas units.
    Rect RootRect(Vec2 pivot) const;
    // Moves the outermost canvas's Transform to where the screen mode puts it.
    void DriveTransform();

    DrawExtent WorldExtent(Bounds& out) const override;
    void Draw(const DrawContext& context) override;
    std::optional<Rect> ScreenRect() const override;
    void Raycast(Vec2 screen, std::vector<RaycastResult>& out) override;

private:
    friend class UiSystem;
    // Draws its own tree: the outermost canvas, or a nested one that sorts on its own.
    bool DrawsItsOwnTree() const { return isRootCanvas() || overrideSorting; }

    UiSystem* ui_ = nullptr;
    EventSystem* events_ = nullptr;
    Ref<RectTransform> rect_;
};

// How a canvas scaler meets a screen of another shape than its reference resolution.
enum class ScreenMatchMode {
    MatchWidthOrHeight,  // blend the width's and the height's ratio by matchWidthOrHeight
    Expand,              // the smaller ratio: the whole reference rectangle stays on screen
    Shrink,              // the larger ratio: the reference rectangle covers the screen
};

// Keeps the canvas's layout units steady across window sizes: the scale factor blends, on a log
// scale, between the width's and the height's ratio to the reference resolution.
class CanvasScaler final : public Component {
public:
    TOBBI_COMPONENT(CanvasScaler)

    Vec2 referenceResolution{1920, 1080};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0: follow the width, 1: follow the height
    // On a screen taller than wide, measure against the reference turned upright (height by width),
    // so a layout made for landscape keeps its size when the device is held the other way.
    bool turnReferenceWithScreen = false;

    float ScaleFactorFor(Vec2 screenPixels) const;
    void Fields(FieldVisitor& v) override;
};

}  // namespace engine
