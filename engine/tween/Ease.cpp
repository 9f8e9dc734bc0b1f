/*
 * Turns linear progress into eased progress with closed formulas that keep no state, so calls can
 * come in any order. Evaluate settles both ends itself and hands only progress strictly between 0
 * and 1 to Curve, which picks the formula. The three bounce curves share OutBounce, mirrored or
 * halved as needed.
 */
#include "engine/tween/Ease.hpp"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
// The usual Back overshoot: about 10 % past the end value.
constexpr float BACK = 1.70158f;
// InOutBack scales each half by 0.5, which would cut the overshoot to about 5 %; this larger
// factor, about 2.595, brings it back to about 10 %.
constexpr float BACK_IN_OUT = BACK * 1.525f;

// Four parabolas that meet at height 1. As n = d * d, the first reaches 1 at t = 1/d; the second
// runs 0.5/d either side of its centre, which adds 0.25 to its low point of 0.75. Changing n, d or
// one offset alone breaks the joins.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Curve(Ease e, float t) {
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InSine:
            return 1.0f - std::cos(t * PI * 0.5f);
        case Ease::OutSine:
            return std::sin(t * PI * 0.5f);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(PI * t));
        case Ease::InBack:
            return t * t * ((BACK + 1.0f) * t - BACK);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + u * u * ((BACK + 1.0f) * u + BACK);
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * u * u * ((BACK_IN_OUT + 1.0f) * u - BACK_IN_OUT);
            }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((BACK_IN_OUT + 1.0f) * u + BACK_IN_OUT) + 2.0f);
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
        case Ease::InElastic:
            return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * PI / 3.0f));
        case Ease::OutElastic:
            return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * PI / 3.0f)) + 1.0f;
        // At t = 0.5 the sine is -1 and both powers are 1, so the two halves meet at 0.5.
        case Ease::InOutElastic: {
            const float s = std::sin((20.0f * t - 11.125f) * (2.0f * PI / 4.5f));
            return t < 0.5f ? -0.5f * std::exp2(20.0f * t - 10.0f) * s : 0.5f * std::exp2(10.0f - 20.0f * t) * s + 1.0f;
        }
    }
    return t;  // a value outside the enumeration (a bad cast) eases linearly
}

}  // namespace

// The first test is negated so that NaN, which fails every comparison, gives 0 and never reaches
// Curve.
float Evaluate(Ease e, float t) {
    // The formulas land within rounding of 0 and 1 at the ends; the ends are pinned exactly instead.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return Curve(e, t);
}

}  // namespace engine
