#include <gtest/gtest.h>

#include <string>

#include "engine/tween/Ease.hpp"

namespace {

using engine::Ease;

class EveryEase : public ::testing::TestWithParam<int> {
protected:
    Ease ease() const { return static_cast<Ease>(GetParam()); }
};

TEST_P(EveryEase, StartsAtExactlyZeroAndEndsAtExactlyOne) {
    EXPECT_EQ(engine::Evaluate(ease(), 0.0f), 0.0f);
    EXPECT_EQ(engine::Evaluate(ease(), 1.0f), 1.0f);
    // Progress past either end holds the end, so a late frame never overshoots the target.
    EXPECT_EQ(engine::Evaluate(ease(), -0.5f), 0.0f);
    EXPECT_EQ(engine::Evaluate(ease(), 1.5f), 1.0f);
}

TEST_P(EveryEase, MovesSmoothlyInside) {
    // No jumps between close samples (a wrong branch boundary or constant shows as one).
    float previous = engine::Evaluate(ease(), 0.0f);
    for (int i = 1; i <= 1000; ++i) {
        const float v = engine::Evaluate(ease(), static_cast<float>(i) / 1000.0f);
        EXPECT_LT(std::abs(v - previous), 0.05f) << "at " << i / 1000.0f;
        previous = v;
    }
}

INSTANTIATE_TEST_SUITE_P(Tween, EveryEase, ::testing::Range(0, engine::EASE_COUNT), [](const auto& info) {
    return std::string(engine::EnumNames<Ease>::names[static_cast<size_t>(info.param)]);
});

// In, Out and InOut of one family are the same curve mirrored: Out(t) = 1 - In(1 - t), and InOut
// is In squeezed into the first half and Out into the second.
struct Family {
    const char* label;
    Ease in, out, inOut;
};

class EaseFamily : public ::testing::TestWithParam<Family> {};

TEST_P(EaseFamily, OutMirrorsInAndInOutJoinsThem) {
    const Family& f = GetParam();
    for (int i = 1; i < 20; ++i) {
        const float t = static_cast<float>(i) / 20.0f;
        EXPECT_NEAR(engine::Evaluate(f.out, t), 1.0f - engine::Evaluate(f.in, 1.0f - t), 1e-5f) << t;
        const float expected =
            t < 0.5f ? 0.5f * engine::Evaluate(f.in, 2.0f * t) : 0.5f + 0.5f * engine::Evaluate(f.out, 2.0f * t - 1.0f);
        EXPECT_NEAR(engine::Evaluate(f.inOut, t), expected, 2e-3f) << t;
    }
    EXPECT_NEAR(engine::Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Tween, EaseFamily,
                         ::testing::Values(Family{"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
                                           Family{"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
                                           Family{"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine},
                                           Family{"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(EaseShape, KnownPointsOfTheCurves) {
    EXPECT_FLOAT_EQ(engine::Evaluate(Ease::Linear, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(engine::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(engine::Evaluate(Ease::InQuad, 0.5f), 0.25f);
    // Back overshoots by about a tenth; Bounce never leaves 0..1 and touches 1 before the end.
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, engine::Evaluate(Ease::OutBack, i / 100.0f));
    EXPECT_NEAR(peak, 1.1f, 0.01f);
    for (int i = 0; i <= 100; ++i) {
        const float v = engine::Evaluate(Ease::OutBounce, i / 100.0f);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_NEAR(engine::Evaluate(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f);
}

}  // namespace
