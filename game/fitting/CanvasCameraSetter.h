#pragma once
// Gives its canvas the main camera, for camera-space canvases in templates that cannot name the
// scene's camera themselves.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"

namespace VantroBase::Core::Scripts {

class CanvasCameraSetter final : public engine::Component {
public:
    TOBBI_COMPONENT(CanvasCameraSetter)
    bool updateCameraOnStart = true;
    engine::Ref<engine::Canvas> _canvas;

    void UpdateCamera();
    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace VantroBase::Core::Scripts
