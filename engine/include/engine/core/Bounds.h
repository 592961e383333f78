#pragma once
// An axis-aligned box in world space, given by its centre and half size.
#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vec3 center{};
    Vec3 extents{};  // half the size on each axis

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }

    static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    void SetMinMax(Vec3 lo, Vec3 hi) { *this = FromMinMax(lo, hi); }

    // Touching faces count as intersecting, so boxes that share an edge overlap.
    bool Intersects(const Bounds& o) const {
        const Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    bool Contains(Vec3 p) const {
        const Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    void Encapsulate(Vec3 p) {
        const Vec3 lo = min(), hi = max();
        SetMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                  {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    // Grows the size by `amount` on every axis (half of it on each side).
    void Expand(float amount) { extents += Vec3{amount, amount, amount} * 0.5f; }
    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
