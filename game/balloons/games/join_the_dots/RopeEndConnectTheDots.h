#pragma once
// The end of a join-the-dots balloon's string, with a trigger: meeting the "Detector" asks for the
// next picture (once), meeting a "Destroyer" or rising two units above the play field removes the
// balloon. It stays enabled throughout, so the removal is never missed.
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsCallbacks2D.h"

class DotsBalloonTapHandler;

class RopeEndConnectTheDots : public engine::Component, public engine::PhysicsCallbacks2D {
public:
    TOBBI_COMPONENT(RopeEndConnectTheDots)

    // How far above the play field's top edge a balloon is removed.
    static constexpr float REMOVE_ABOVE = 2;

    engine::Ref<DotsBalloonTapHandler> dotsBalloonTapHandlerScript;
    engine::Vec3 mystartLocalPos{};
    bool isDetectorDone = false;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void RecheckLocalPos();

private:
    bool _removed = false;
};
