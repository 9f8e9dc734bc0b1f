#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

struct Sprite;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<ImageType> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 3> names{"Simple", "Sliced", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 3> names{"Horizontal", "Vertical", "Radial360"};
};

// A coloured rect, optionally showing a sprite of the UI atlas. Sliced keeps the sprite's corners at
// their size and stretches the middle (panels, buttons); Filled shows only fillAmount of it (bars,
// cool-downs). fillOrigin: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top; Radial360
// 0 bottom, 1 right, 2 top, 3 left, sweeping clockwise when fillClockwise.
class Image : public Component {
public:
    Color color = Color::White();
    std::string sprite;  // a built-in or content/sprites/NAME.png; "" draws a plain rect
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;  // 0..1, for filled images
    bool fillClockwise = true;
    bool raycastTarget = true;
    bool preserveAspect = false;

    // The sprite this image draws, or null for a plain rect (also when the name is unknown; that is
    // reported once per name).
    const Sprite* ResolveSprite() const;

    static void Describe(TypeBuilder<Image>& t);

private:
    // Looking a sprite up by name every frame would hash strings for every widget; the answer is kept
    // until the name or the atlas' sprite set changes.
    mutable std::string resolvedName_;
    mutable const Sprite* resolved_ = nullptr;
    mutable unsigned resolvedGeneration_ = 0;
};

}  // namespace engine
