// Jumps: one tween of the progress 0..1 along the path, with the hops added on top, so the ease,
// delays, kills and sequences behave as for any other tween.
#include <cmath>
#include <functional>
#include <memory>

#include "engine/anim/Tween.h"
#include "engine/core/Object.h"

namespace engine {

namespace {

struct JumpPath {
    Vec3 start{};
    Vec3 end{};
    float power = 0;
    int jumps = 1;

    Vec3 At(float p) const {
        Vec3 v = start + (end - start) * p;
        if (p > 0 && p < 1) {
            // Each hop is a parabola over its share of the progress: 0 at both feet, 1 at the top.
            const float f = p * static_cast<float>(jumps);
            const float local = f - std::floor(f);
            v.y += power * 4 * local * (1 - local);
        }
        return v;
    }
};

Tween Jump(Transform& transform, Vec3 endValue, float jumpPower, int numJumps, float duration, bool world) {
    Transform* t = &transform;
    auto path = std::make_shared<JumpPath>();
    path->end = endValue;
    path->power = std::isfinite(jumpPower) ? jumpPower : 0;
    path->jumps = numJumps < 1 ? 1 : numJumps;
    // The getter runs once, when the tween starts: that is where the path begins.
    return To(
               [t, path, world] {
                   path->start = world ? t->position() : t->localPosition();
                   return 0.0f;
               },
               [t, path, world](float p) {
                   const Vec3 v = path->At(p);
                   if (world)
                       t->SetPosition(v);
                   else
                       t->SetLocalPosition(v);
               },
               1.0f, duration)
        .SetTarget(&transform.gameObject());
}

}  // namespace

Tween DoJump(Transform& transform, Vec3 endValue, float jumpPower, int numJumps, float duration) {
    return Jump(transform, endValue, jumpPower, numJumps, duration, true);
}

Tween DoLocalJump(Transform& transform, Vec3 endValue, float jumpPower, int numJumps, float duration) {
    return Jump(transform, endValue, jumpPower, numJumps, duration, false);
}

}  // namespace engine
