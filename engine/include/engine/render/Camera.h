#pragma once
// An orthographic camera: it shows `orthographicSize` world units above and below its position,
// and as much to the sides as the screen's shape allows, so any aspect (portrait too) works.
//
// Screen points are in pixels with the origin at the bottom-left corner, as touches are; the
// draw list works y down, which WorldToScreenPixels gives. Cameras look along +z: a screen point's
// z is the distance in front of the camera.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class SceneRenderer;

class Camera final : public Component {
public:
    TOBBI_COMPONENT(Camera)

    // Only orthographic projection is drawn; the flag is kept so set-up code can check and fix it.
    bool orthographic = true;
    float orthographicSize = 5.76f;  // half the visible height, in world units
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float depth = 0;       // cameras draw from low to high depth; the lowest clears the frame
    int cullingMask = -1;  // bit n set: objects on layer n are drawn
    float nearPlane = 0.3f;
    float farPlane = 1000;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

    // The enabled camera tagged "MainCamera", else the first enabled camera; nullptr without one.
    static Camera* main();
    // The camera drawing right now, else the main camera.
    static Camera* current();

    float aspect() const;  // screen width / height
    int pixelWidth() const;
    int pixelHeight() const;
    float PixelsPerUnit() const;  // screen pixels per world unit
    // The world rectangle the camera shows (its rotation, if any, left out).
    Rect ViewRect() const;

    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;  // viewport: 0..1 across the screen
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    // World to screen pixels with the origin at the top-left, y down (the draw list's space).
    Mat4 WorldToScreenPixels() const;
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (static_cast<unsigned>(cullingMask) >> layer) & 1u; }

private:
    friend class SceneRenderer;
    Mat4 View() const;  // world to camera space (unscaled)
    float HalfHeight() const;
    SceneRenderer* registeredWith_ = nullptr;
    uint32_t seq_ = 0;  // registration order, for equal depths
};

}  // namespace engine
