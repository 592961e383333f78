/*
 * Multiplies, inverts and builds 4x4 placement matrices that act on column vectors, with the
 * translation in column 3. TRS builds a placement, operator* chains two of them and InverseAffine
 * undoes one. The point, vector and inverse methods ignore the bottom row, so they suit
 * placements, not projections.
 */
#include "engine/core/Math.h"

namespace engine {

// The right operand acts first: in parent * local, a point goes through local and then through
// parent.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Mat4 Mat4::InverseAffine() const {
    // Inverse of the upper 3x3 by cofactors, then the translation.
    const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    const float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    Mat4 r;
    // For a TRS matrix det is the product of the three scales, so a uniform scale of 0.00005 gives
    // 1.25e-13 and counts as zero.
    if (std::fabs(det) < 1e-12f) {
        // A zero scale collapses the placement; map everything to the origin instead of dividing by zero.
        for (float& v : r.m) v = 0;
        r.at(3, 3) = 1;
        return r;
    }
    const float inv = 1.0f / det;
    r.at(0, 0) = A * inv;
    r.at(0, 1) = -(b * i - c * h) * inv;
    r.at(0, 2) = (b * f - c * e) * inv;
    r.at(1, 0) = B * inv;
    r.at(1, 1) = (a * i - c * g) * inv;
    r.at(1, 2) = -(a * f - c * d) * inv;
    r.at(2, 0) = C * inv;
    r.at(2, 1) = -(a * h - b * g) * inv;
    r.at(2, 2) = (a * e - b * d) * inv;
    const Vec3 t{at(0, 3), at(1, 3), at(2, 3)};
    // Undoing q = M * p + t gives p = inverse(M) * q - inverse(M) * t. With scale 2 and t.x 6 this
    // stores -3, and q.x 8 returns 0.5 * 8 - 3 = 1.
    const Vec3 it = r.MultiplyVector(t);
    r.at(0, 3) = -it.x;
    r.at(1, 3) = -it.y;
    r.at(2, 3) = -it.z;
    return r;
}

Mat4 Mat4::TRS(Vec3 t, Vec3 eulerDeg, Vec3 s) {
    const float cx = std::cos(eulerDeg.x * kDeg2Rad), sx = std::sin(eulerDeg.x * kDeg2Rad);
    const float cy = std::cos(eulerDeg.y * kDeg2Rad), sy = std::sin(eulerDeg.y * kDeg2Rad);
    const float cz = std::cos(eulerDeg.z * kDeg2Rad), sz = std::sin(eulerDeg.z * kDeg2Rad);
    // R = Ry * Rx * Rz (Z first, then X, then Y).
    const float r00 = cy * cz + sy * sx * sz, r01 = -cy * sz + sy * sx * cz, r02 = sy * cx;
    const float r10 = cx * sz, r11 = cx * cz, r12 = -sx;
    const float r20 = -sy * cz + cy * sx * sz, r21 = sy * sz + cy * sx * cz, r22 = cy * cx;
    Mat4 m;
    // Each scale factor multiplies a whole column, so scaling comes before rotation. With 90
    // degrees about Y, s.x 2 and t.x 5, the point (1, 0, 0) lands on (5, 0, -2).
    m.at(0, 0) = r00 * s.x; m.at(0, 1) = r01 * s.y; m.at(0, 2) = r02 * s.z; m.at(0, 3) = t.x;
    m.at(1, 0) = r10 * s.x; m.at(1, 1) = r11 * s.y; m.at(1, 2) = r12 * s.z; m.at(1, 3) = t.y;
    m.at(2, 0) = r20 * s.x; m.at(2, 1) = r21 * s.y; m.at(2, 2) = r22 * s.z; m.at(2, 3) = t.z;
    return m;
}

}  // namespace engine
