#pragma once
#include <array>
#include <string_view>

#include "engine/scene/FieldsFwd.hpp"

namespace engine {

// Easing curves by the usual names. Each maps progress 0..1 to eased progress with Evaluate(e, 0)
// exactly 0 and Evaluate(e, 1) exactly 1, so a finished tween sits exactly on its end value; Back
// and Elastic overshoot in between.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
};

inline constexpr int EASE_COUNT = static_cast<int>(Ease::InOutElastic) + 1;

// Progress outside 0..1 is clamped.
float Evaluate(Ease e, float t);

template <>
struct EnumNames<Ease> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, EASE_COUNT> names = {
        "Linear",    "InQuad",      "OutQuad",   "InOutQuad",  "InCubic",     "OutCubic",  "InOutCubic",
        "InSine",    "OutSine",     "InOutSine", "InBack",     "OutBack",     "InOutBack", "InBounce",
        "OutBounce", "InOutBounce", "InElastic", "OutElastic", "InOutElastic"};
};

}  // namespace engine
