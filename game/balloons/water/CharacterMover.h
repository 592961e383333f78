#pragma once
// Walks a character back and forth along the bottom of the play field: it sets off in a random
// direction and turns whenever its tracked placement passes the side margin.
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class CharacterMover : public engine::Component {
public:
    TOBBI_COMPONENT(CharacterMover)

    float _initialXRange = 0;  // computed on the first frame
    float xRangeOffset = 1.5f;
    float moveSpeed = 1;  // units per second
    bool isMovingLeft = false;
    engine::Ref<engine::SceneObject> toTrackTransform;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;
    void OnUpdate() override;

protected:
    // What a walker with an animator shows as it sets off and at each turn.
    virtual void OnStartedMoving() {}
    virtual void OnTurnedAtLeftEnd() {}
    virtual void OnTurnedAtRightEnd() {}
};

