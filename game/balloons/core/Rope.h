#pragma once
// A string or rope drawn by the line renderer on the same object, simulated as a chain of point
// masses: position (Verlet) steps with a fixed downward pull, then distance constraints between
// neighbours, the first point pinned to an anchor. The chain is built once from the line's points,
// so it starts in the shape the string was drawn in; the line is rewritten after every frame.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/LineRenderer.h"

class Rope : public engine::Component {
public:
    TOBBI_COMPONENT(Rope)

    struct RopeSegment {
        engine::Vec3 posNow;
        engine::Vec3 posOld;  // one step earlier: the difference is the point's speed
        explicit RopeSegment(engine::Vec3 p) : posNow(p), posOld(p) {}
    };

    // Downward speed added to every free point in every step, in units per second.
    static constexpr float PULL = 1.5f;
    static constexpr int CONSTRAINT_PASSES = 50;

    engine::Ref<engine::SceneObject> anchorPoint;
    std::vector<RopeSegment> ropeSegments;
    float ropeSegLen = 0.25f;
    int segmentLength = 35;  // the line's point count once the chain is built
    bool canSimulate = false;
    bool isInit = false;
    // Optional: the last point is held here too, so the rope runs between two placements (a rope
    // from its hook to the balloon hanging on it). Empty: the end hangs free.
    engine::Ref<engine::SceneObject> endAnchorPoint;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;

    // One segment per point of the line, in world space; nothing without a line renderer.
    void Init();
    // The Verlet step, then the constraint passes.
    void Simulate();
    // The Verlet step alone: every point but the first keeps its speed and gains the pull.
    void Integrate(float dt);
    void ApplyConstraint();
    void UpdateLineRenderer();

    // Draws the line straight from the anchor to `end` with as many points as whole segments fit
    // between them, so the chain built from it hangs at about its length. Before the chain is built only;
    // afterwards the chain keeps its own points.
    void LayLineTo(engine::Vec3 end);

private:
    // Segments that take part: never more than were built, whatever segmentLength says.
    size_t ChainSize() const;
};
