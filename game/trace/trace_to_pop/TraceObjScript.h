#pragma once
// The references of one tracing picture (its root): the trace input and its path, the nozzle the
// child drags, the pump, the balloon with its anchor (the part that inflates) and its string.
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "trace/TraceInput.h"

class TraceObjScript : public engine::Component {
public:
    TOBBI_COMPONENT(TraceObjScript)

    static constexpr std::string_view pumpIdleAnimConstant = "AirPumpIdle";
    static constexpr std::string_view pumpingAnimConstant = "AirPumping";

    engine::Ref<TraceInput> _traceInput;  // its object carries the picture's GeometryContainer
    engine::Ref<engine::SceneObject> _balloonAnchor;
    engine::Ref<engine::SceneObject> brushObject;
    engine::Ref<engine::SceneObject> ropeObject;
    engine::Ref<engine::SpriteRenderer> brushSR;
    engine::Ref<engine::SceneObject> balloon;
    engine::Ref<engine::SceneObject> traceObject;
    engine::Ref<engine::SceneObject> backObject;
    engine::Ref<engine::SceneObject> pump;
    engine::Ref<engine::Animator> pumpAnimator;
    std::vector<engine::Vec3> pathPoints;
    bool isTracingDone = false;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;

    TraceInput* GetTraceInput() const { return _traceInput.get(); }
    engine::SceneObject* GetBalloonAnchor() const { return _balloonAnchor.get(); }
    engine::SceneObject* GetBrushObject() const { return brushObject.get(); }
    engine::SceneObject* GetRopeObject() const { return ropeObject.get(); }
    engine::SpriteRenderer* GetBrushSR() const { return brushSR.get(); }
    engine::SceneObject* GetTraceObject() const { return traceObject.get(); }
    engine::SceneObject* GetBalloon() const { return balloon.get(); }
    engine::SceneObject* GetBackObject() const { return backObject.get(); }
    engine::SceneObject* GetPump() const { return pump.get(); }
    void SetIsTracingDone(bool val) { isTracingDone = val; }
    bool GetIsTracingDone() const { return isTracingDone; }

    void OnTracingComplete();
    void Play_AirPumpIdleAnimation();
    void Play_AirPumpingAnimation();
    // The first stroke's points (remembered in pathPoints), for the tutorial hand.
    std::vector<engine::Vec3>& GetPathVectors();
    void HideTuto();
    void DestroyBalloon();

    // This picture asks for the next one once, whichever of a pop and its flown-off string comes
    // first; the other only removes the balloon.
    bool TakeNextPictureRequest();

private:
    bool nextRequested_ = false;
};
