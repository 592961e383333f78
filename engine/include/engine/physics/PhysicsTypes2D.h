#pragma once
// Small value types shared by the 2D physics headers.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

// Layer masks are plain ints (one bit per SceneObject::layer) so that authored fields can hold them.
constexpr int kLayerCount = 32;
constexpr int kAllLayers = -1;
constexpr int LayerBit(int layer) {
    return layer >= 0 && layer < kLayerCount ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
}
constexpr bool MaskHasLayer(int mask, int layer) { return (mask & LayerBit(layer)) != 0; }

enum class BodyType2D { Dynamic, Kinematic, Static };
enum class ForceKind2D { Force, Impulse };

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this ∘ o: first o, then this.
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2 Inverse() const;
    // The larger of the two axis scales, which is what a circle's radius follows.
    float MaxScale() const;
    bool NearlyEquals(const Affine2& o, float eps = 1e-5f) const;
    static Affine2 FromMat4(const Mat4& m) {
        return {m.at(0, 0), m.at(1, 0), m.at(0, 1), m.at(1, 1), m.at(0, 3), m.at(1, 3)};
    }
    // A rigid placement: rotation by `degrees`, then translation.
    static Affine2 Pose(Vec2 position, float degrees);
};

// A collider's shape in some frame: a circle, or a closed outline of points (any winding).
struct ColliderOutline {
    bool circle = false;
    Vec2 center{};
    float radius = 0;
    std::vector<Vec2> points;

    void Clear() {
        circle = false;
        center = {};
        radius = 0;
        points.clear();
    }
    bool NearlyEquals(const ColliderOutline& o, float eps = 1e-5f) const;
};

struct RayHit2D {
    Collider2D* collider = nullptr;
    Vec2 point{};
    Vec2 normal{};
    float distance = 0;
    float fraction = 0;  // of the cast distance
    explicit operator bool() const { return collider != nullptr; }
};

constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

}  // namespace engine
