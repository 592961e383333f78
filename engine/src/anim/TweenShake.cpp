// Shakes and punches: a value taken along offsets from its start and back.
#include "TweenState.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine {

namespace detail {

// A value taken along offsets from its start (shakes and punches), back to the start at the end.
class PathTween final : public TweenState {
public:
    // `points[i]` is reached at progress `ends[i]`; the last point is zero and the last end is 1.
    PathTween(std::function<Vec3()> getter, std::function<void(Vec3)> setter, std::vector<Vec3> points,
              std::vector<float> ends, Ease firstSegment, Ease otherSegments)
        : getter_(std::move(getter)),
          setter_(std::move(setter)),
          points_(std::move(points)),
          ends_(std::move(ends)),
          firstSegment_(firstSegment),
          otherSegments_(otherSegments) {}

    Ease DefaultEase() const override { return Ease::Linear; }
    void OnBegin() override {
        if (CheckTarget()) start_ = getter_();
    }
    void Apply(double e, int) override {
        if (CheckTarget()) setter_(start_ + OffsetAt(static_cast<float>(e)));
    }

private:
    Vec3 OffsetAt(float e) const {
        if (!(e > 0.0f) || e >= 1.0f || points_.empty()) return {};
        size_t i = 0;
        while (i + 1 < ends_.size() && e > ends_[i]) ++i;
        const float from = i > 0 ? ends_[i - 1] : 0.0f;
        const float to = ends_[i];
        const Vec3 a = i > 0 ? points_[i - 1] : Vec3{};
        const float local = to > from ? (e - from) / (to - from) : 1.0f;
        // Each segment stays between its two points, so the value never leaves their reach.
        return Vec3::Lerp(a, points_[i], Evaluate(i == 0 ? firstSegment_ : otherSegments_, local));
    }

    std::function<Vec3()> getter_;
    std::function<void(Vec3)> setter_;
    std::vector<Vec3> points_;
    std::vector<float> ends_;
    Ease firstSegment_, otherSegments_;
    Vec3 start_{};
};

}  // namespace detail

using detail::CleanSeconds;

namespace {

constexpr int kMaxPathPoints = 10000;

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 RandomDirection(Random& rng) {
    const float z = rng.Range(-1.0f, 1.0f);
    const float a = rng.Range(0.0f, 2.0f * kPi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// `dir` flipped, then turned by up to `maxDegrees` about a random axis across it.
Vec3 TurnAway(Vec3 dir, float maxDegrees, Random& rng) {
    const Vec3 back = -dir;
    Vec3 side{};
    for (int tries = 0; tries < 4 && side.SqrLength() < 1e-6f; ++tries) {
        const Vec3 u = RandomDirection(rng);
        side = u - back * Dot(u, back);
    }
    if (side.SqrLength() < 1e-6f) side = std::fabs(back.z) < 0.9f ? Vec3{-back.y, back.x, 0} : Vec3{0, -back.z, back.y};
    side = side.Normalized();
    const float a = rng.Range(-maxDegrees, maxDegrees) * kDeg2Rad;
    return (back * std::cos(a) + side * std::sin(a)).Normalized();
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
Vec3 Finite(Vec3 v) { return {Finite(v.x, 0), Finite(v.y, 0), Finite(v.z, 0)}; }

// The offsets a shake visits. The direction works in the axes that have a strength: along one axis
// it swings from side to side, reaching cos(random turn) of the strength; in two or three it turns
// away from the last direction by up to `randomness` degrees.
std::vector<Vec3> ShakeOffsets(int count, Vec3 strength, float randomness, bool fadeOut) {
    Random& rng = Random::Shared();
    const float s[3] = {strength.x, strength.y, strength.z};
    int axes[3] = {0, 0, 0};
    int used = 0;
    for (int i = 0; i < 3; ++i)
        if (s[i] != 0) axes[used++] = i;

    std::vector<Vec3> points;
    points.reserve(static_cast<size_t>(count) + 1);
    float side = rng.Value() < 0.5f ? -1.0f : 1.0f;
    float angle = rng.Range(0.0f, 360.0f);
    Vec3 dir = RandomDirection(rng);
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            side = -side;
            angle += 180.0f + rng.Range(-randomness, randomness);
            dir = TurnAway(dir, randomness, rng);
        }
        float c[3] = {0, 0, 0};
        if (used == 1) {
            c[axes[0]] = side * std::cos(rng.Range(-randomness, randomness) * kDeg2Rad);
        } else if (used == 2) {
            c[axes[0]] = std::cos(angle * kDeg2Rad);
            c[axes[1]] = std::sin(angle * kDeg2Rad);
        } else if (used == 3) {
            c[0] = dir.x;
            c[1] = dir.y;
            c[2] = dir.z;
        }
        const float reach = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
        points.push_back(Vec3{c[0] * s[0], c[1] * s[1], c[2] * s[2]} * reach);
    }
    points.push_back({});
    return points;
}

// Progress at which each point is reached, from segment weights.
std::vector<float> Ends(const std::vector<float>& weights) {
    std::vector<float> ends;
    ends.reserve(weights.size());
    float total = 0;
    for (float w : weights) total += w;
    float sum = 0;
    for (float w : weights) {
        sum += w;
        ends.push_back(sum / total);
    }
    ends.back() = 1.0f;
    return ends;
}

Tween MakePathTween(std::function<Vec3()> getter, std::function<void(Vec3)> setter, float duration,
                    std::vector<Vec3> points, const std::vector<float>& weights, Ease first, Ease others) {
    if (!getter || !setter) {
        log::Error("Tween: a shake or punch needs both a getter and a setter");
        return {};
    }
    auto state = std::make_shared<detail::PathTween>(std::move(getter), std::move(setter), std::move(points),
                                                     Ends(weights), first, others);
    state->duration = CleanSeconds(duration);
    return Tweens().Add(std::move(state));
}

}  // namespace

Tween DoShake(std::function<Vec3()> getter, std::function<void(Vec3)> setter, float duration, Vec3 strength,
              int vibrato, float randomness, bool fadeOut) {
    const double seconds = CleanSeconds(duration);
    const int count = static_cast<int>(
        std::clamp(std::lround(std::max(vibrato, 0) * seconds), 1L, static_cast<long>(kMaxPathPoints)));
    const float turn = std::clamp(Finite(randomness, 90.0f), 0.0f, 180.0f);
    // Equal time to each offset, then equal time back to the start.
    return MakePathTween(std::move(getter), std::move(setter), duration,
                         ShakeOffsets(count, Finite(strength), turn, fadeOut),
                         std::vector<float>(static_cast<size_t>(count) + 1, 1.0f), Ease::Linear, Ease::Linear);
}

Tween DoPunch(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch, float duration,
              int vibrato, float elasticity) {
    // `vibrato` oscillations as 2 * vibrato swings: out to `punch`, back past the start by `elasticity`
    // of that, out again a little less... the reach falling linearly, then home. The first swing and
    // the way home are quarter waves, the others half waves, so every oscillation takes the same time.
    const int swings = 2 * std::clamp(vibrato, 1, kMaxPathPoints / 2);
    const float back = std::clamp(Finite(elasticity, 1.0f), 0.0f, 1.0f);
    const Vec3 p = Finite(punch);
    std::vector<Vec3> points;
    std::vector<float> weights;
    points.reserve(static_cast<size_t>(swings) + 1);
    weights.reserve(static_cast<size_t>(swings) + 1);
    for (int k = 0; k < swings; ++k) {
        const float reach = 1.0f - static_cast<float>(k) / static_cast<float>(swings);
        points.push_back(p * (k % 2 == 0 ? reach : -reach * back));
        weights.push_back(k == 0 ? 1.0f : 2.0f);
    }
    points.push_back({});
    weights.push_back(1.0f);
    // Sine-shaped swings: fast through the start, slowing to a stop at each end.
    return MakePathTween(std::move(getter), std::move(setter), duration, std::move(points), weights, Ease::OutSine,
                         Ease::InOutSine);
}

Tween DoShakePosition(Transform& transform, float duration, Vec3 strength, int vibrato, float randomness,
                      bool fadeOut) {
    Transform* t = &transform;
    return DoShake([t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, duration, strength,
                   vibrato, randomness, fadeOut)
        .SetTarget(&transform.gameObject());
}
Tween DoShakeRotation(Transform& transform, float duration, Vec3 strength, int vibrato, float randomness,
                      bool fadeOut) {
    Transform* t = &transform;
    return DoShake([t] { return t->localEulerAngles(); }, [t](Vec3 v) { t->SetLocalEulerAngles(v); }, duration,
                   strength, vibrato, randomness, fadeOut)
        .SetTarget(&transform.gameObject());
}
Tween DoPunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* t = &transform;
    return DoPunch([t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, punch, duration,
                   vibrato, elasticity)
        .SetTarget(&transform.gameObject());
}
Tween DoPunchRotation(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* t = &transform;
    return DoPunch([t] { return t->localEulerAngles(); }, [t](Vec3 v) { t->SetLocalEulerAngles(v); }, punch,
                   duration, vibrato, elasticity)
        .SetTarget(&transform.gameObject());
}
Tween DoPunchScale(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* t = &transform;
    return DoPunch([t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, punch, duration, vibrato,
                   elasticity)
        .SetTarget(&transform.gameObject());
}

}  // namespace engine
