/*
 * Hands the main camera to the canvas on the same object, at start if updateCameraOnStart is set,
 * or when UpdateCamera is called.
 */
#include "fitting/CanvasCameraSetter.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/render/Camera.h"

namespace VantroBase::Core::Scripts {

void CanvasCameraSetter::Fields(engine::FieldVisitor& v) {
    v("updateCameraOnStart", updateCameraOnStart);
    v("_canvas", _canvas);
    v.Method("UpdateCamera", [this] { UpdateCamera(); });
}

// Replaces any canvas already held in _canvas, so the canvas has to sit on this same object.
void CanvasCameraSetter::OnCreate() { _canvas = GetComponent<engine::Canvas>(); }

void CanvasCameraSetter::OnStart() {
    if (updateCameraOnStart) UpdateCamera();
}

void CanvasCameraSetter::UpdateCamera() {
    if (engine::Canvas* canvas = _canvas.get()) canvas->worldCamera = engine::Camera::main();
}

}  // namespace VantroBase::Core::Scripts

TOBBI_REGISTER_COMPONENT(VantroBase::Core::Scripts::CanvasCameraSetter);
