#pragma once
// The finished picture's string unrolls from the knot over a moment, then hangs on its rope. The line
// grows by as many points as the frame's time asks for; every new point is laid between the last
// one and the string's tip, so none is left behind at the origin.
#include <cstddef>
#include <vector>

#include "balloons/core/Rope.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

// Grows `points` to `count` (never shrinks it): the new points step evenly from the last existing
// point to `towards`, the new last one on it. An empty line starts at `towards`.
void ExtendLineTowards(std::vector<engine::Vec3>& points, size_t count, engine::Vec3 towards);

class DotsThreadUnroll : public engine::Component {
public:
    TOBBI_COMPONENT(DotsThreadUnroll)

    engine::Ref<engine::SceneObject> knot;  // where the string ties on
    engine::Ref<engine::SceneObject> end;   // where its tip hangs at rest
    engine::Ref<Rope> rope;                 // takes over once the string is out
    int pointCount = 13;
    float unrollTime = 0.6f;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    float _elapsed = 0;
    bool _done = false;
};
