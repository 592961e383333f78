/*
 * Maps points between world, screen and viewport space, and picks which registered camera is in
 * use. Enabled cameras register with the SceneRenderer, and the static lookups search its list.
 * The conversions share one scale, PixelsPerUnit, which comes from the current Screen size and
 * orthographicSize, so results change as soon as either does.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/content/Fields.h"
#include "engine/render/SceneRenderer.h"
#include "engine/core/Screen.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(Camera);

namespace {
// At least one pixel, so the divisions by screen size below stay defined while the screen reports
// zero.
float ScreenW() { return static_cast<float>(std::max(Screen::width, 1)); }
float ScreenH() { return static_cast<float>(std::max(Screen::height, 1)); }

SceneRenderer* Scenes() { return Engine::HasCurrent() ? Engine::Current().GetModule<SceneRenderer>() : nullptr; }
}  // namespace

void Camera::Fields(FieldVisitor& v) {
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("backgroundColor", backgroundColor);
    v("depth", depth);
    v("cullingMask", cullingMask);
    v("nearPlane", nearPlane);
    v("farPlane", farPlane);
}

void Camera::OnEnable() { engine().Module<SceneRenderer>().Register(*this); }
void Camera::OnDisable() {
    if (registeredWith_) registeredWith_->Unregister(*this);
}
Camera::~Camera() {
    // Covers a camera destroyed while still registered, which would otherwise leave a dangling
    // pointer in the renderer's list.
    if (registeredWith_) registeredWith_->Unregister(*this);
}

// The first camera tagged MainCamera wins, then the first in the renderer's list. Returns null
// without an engine, a renderer or a camera, so callers must check.
Camera* Camera::main() {
    SceneRenderer* scenes = Scenes();
    if (!scenes || scenes->Cameras().empty()) return nullptr;
    for (Camera* c : scenes->Cameras())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return scenes->Cameras().front();
}

Camera* Camera::current() {
    SceneRenderer* scenes = Scenes();
    if (scenes && scenes->DrawingCamera()) return scenes->DrawingCamera();
    return main();
}

float Camera::aspect() const { return ScreenW() / ScreenH(); }
int Camera::pixelWidth() const { return std::max(Screen::width, 1); }
int Camera::pixelHeight() const { return std::max(Screen::height, 1); }
float Camera::HalfHeight() const { return std::max(orthographicSize, 1e-4f); }
// With a screen 1080 high and orthographicSize 5, ten world units fill the height, so one unit is
// 108 pixels.
float Camera::PixelsPerUnit() const { return ScreenH() / (2 * HalfHeight()); }

Rect Camera::ViewRect() const {
    const Vec3 p = transform().position();
    const float h = HalfHeight(), w = h * aspect();
    return {p.x - w, p.y - h, 2 * w, 2 * h};
}

Mat4 Camera::View() const {
    const Transform& t = transform();
    return Mat4::TRS(t.position(), t.eulerAngles(), Vec3::One()).InverseAffine();
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const float ppu = PixelsPerUnit();
    const Vec3 local{(screen.x - ScreenW() * 0.5f) / ppu, (screen.y - ScreenH() * 0.5f) / ppu, screen.z};
    const Transform& t = transform();
    // Unit scale keeps the transform's own scale out of the zoom; View() does the same, so the two
    // directions stay inverses.
    return Mat4::TRS(t.position(), t.eulerAngles(), Vec3::One()).MultiplyPoint(local);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const float ppu = PixelsPerUnit();
    const Vec3 v = View().MultiplyPoint(world);
    return {ScreenW() * 0.5f + v.x * ppu, ScreenH() * 0.5f + v.y * ppu, v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const { return {screen.x / ScreenW(), screen.y / ScreenH(), screen.z}; }
Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    return {viewport.x * ScreenW(), viewport.y * ScreenH(), viewport.z};
}
Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const { return ScreenToWorldPoint(ViewportToScreenPoint(viewport)); }
Vec3 Camera::WorldToViewportPoint(Vec3 world) const { return ScreenToViewportPoint(WorldToScreenPoint(world)); }

Mat4 Camera::WorldToScreenPixels() const {
    const float ppu = PixelsPerUnit();
    Mat4 toPixels;
    toPixels.at(0, 0) = ppu;
    toPixels.at(0, 3) = ScreenW() * 0.5f;
    // A point one unit above an unrotated camera, at 108 pixels per unit and height 1080, lands on
    // row 432 here, but on 648 in WorldToScreenPoint, which is y up.
    toPixels.at(1, 1) = -ppu;  // the draw list is y down
    toPixels.at(1, 3) = ScreenH() * 0.5f;
    return toPixels * View();
}

}  // namespace engine
