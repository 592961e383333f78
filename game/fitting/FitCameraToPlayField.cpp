/*
 * Sets the camera on its own object to the play field's half height, at creation and every update,
 * writing only when the value differs.
 */
#include "fitting/FitCameraToPlayField.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "screens/ScreenBoundsManager.h"

void FitCameraToPlayField::Fit() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    const float half = ScreenBoundsManager::GetScreenHalfHeight();
    if (camera->orthographicSize != half) camera->orthographicSize = half;
}

TOBBI_REGISTER_COMPONENT(FitCameraToPlayField);
