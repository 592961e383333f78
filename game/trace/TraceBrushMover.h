#pragma once
// Glides the brush by itself from the end of a stroke to the start of the next one, when the child
// has to lift the finger between them. Finger following ignores input while a glide runs.
#include <functional>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class TraceBrushMoverBase : public engine::Component {
public:
    TOBBI_COMPONENT(TraceBrushMoverBase)

    std::function<void()> OnMoveStarted;
    std::function<void()> OnMoveFinished;
    engine::Ref<engine::SceneObject> BrushTransform;
    engine::Vec3 From, To;
    bool MoveStarted = false;
    bool FollowPath = false;
    float Angle = 0;  // degrees the brush turns to over the glide

    bool IsBusy() const { return isBusy; }
    void SetIsBusy(bool busy) { isBusy = busy; }

    virtual void Init(engine::SceneObject* brush) { BrushTransform = brush; }
    virtual void EnableFollowingPath(float angle) {
        FollowPath = true;
        Angle = angle;
    }
    virtual void DisableFollowingPath() { FollowPath = false; }
    virtual void StartMove(int geometryFrom, engine::Vec3 positionFrom, int geometryTo, engine::Vec3 positionTo);
    // One frame of the glide; called while busy.
    virtual void Move() {}

protected:
    bool isBusy = false;
};

class TraceBrushMover : public TraceBrushMoverBase {
public:
    TOBBI_COMPONENT(TraceBrushMover)

    // A glide never takes longer, whatever the speed says: input waits for it.
    static constexpr float kMaxGlideSeconds = 2;

    // Glides per second: every glide lasts 1 / Speed seconds, however long it is. Must be positive.
    float Speed = 1;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void StartMove(int geometryFrom, engine::Vec3 positionFrom, int geometryTo, engine::Vec3 positionTo) override;
    void Move() override;
    float GlideSeconds() const;

private:
    float elapsed_ = 0;
    bool warned_ = false;
};
