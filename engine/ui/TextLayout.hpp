#pragma once
// Lays a text out in a rect: rich-text tags, line breaks, word wrap, alignment and best fit. The
// result is in the rect's own space (canvas units, origin at the rect's bottom left, y up), so it
// stays valid while the rect only moves or scales, and the batcher just maps it to pixels.
//
// Rich text: <color=#rrggbb>, <color=#rrggbbaa>, <color=NAME> (red, green, blue, white, black,
// yellow, orange, cyan, magenta, grey, gray, lime, purple), <size=N> (canvas units), <sup>, <i>, <b>,
// each closed by its </tag>. A tag that is unknown, malformed, never closed or closed out of order is
// shown as the characters it is made of.

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/FieldsFwd.hpp"

namespace engine {

class UiAtlas;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 9> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                           "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                           "LowerLeft",  "LowerCenter",  "LowerRight"};
};

struct TextSettings {
    float fontSize = 24.0f;  // canvas units per em
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool bestFit = false;
    float minSize = 10.0f, maxSize = 40.0f;
    bool richText = true;
    bool bold = false;
    float lineSpacing = 1.0f;
    Color color = Color::White();
    bool operator==(const TextSettings&) const = default;
};

struct LaidGlyph {
    uint32_t codepoint = 0;
    int source = 0;  // byte offset of the character in the source text
    int line = 0;
    glm::vec2 pen{0.0f};  // baseline position the glyph starts at
    float advance = 0.0f;
    glm::vec2 min{0.0f}, max{0.0f};      // quad
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // atlas pixels; uvMin is the top-left texel
    Color color;
    float size = 0.0f;    // em in canvas units
    float italic = 0.0f;  // x shear per unit of height above the pen
    bool bold = false;
    bool visible = false;  // false for spaces, line breaks and glyphs without an image
};

struct TextLine {
    int first = 0, count = 0;  // glyph range
    float width = 0.0f;        // without trailing spaces
    float baseline = 0.0f;
    float height = 0.0f;  // the line box (largest size on the line times the font's line height)
};

class TextLayout {
public:
    std::vector<LaidGlyph> glyphs;
    std::vector<TextLine> lines;
    glm::vec2 size{0.0f};   // extent of the laid-out text
    float fontSize = 0.0f;  // the size used (best fit may pick another than the settings')
    bool fits = true;       // the text fits the rect (width only when wrapping is off)

    // Lays out `text` in a rect of `rectSize` canvas units. Reuses its buffers.
    void Build(std::string_view text, const TextSettings& settings, glm::vec2 rectSize, UiAtlas& atlas);
    // Pen position (on the baseline) in front of the character starting at byte `source`, or behind
    // the last one; plus the line height there.
    glm::vec2 CaretPosition(int source, float* height = nullptr) const;
    // The byte offset of the caret slot nearest a point of the rect's space.
    int NearestCaret(glm::vec2 p) const;

    // Parses a colour as the <color=...> tag takes it.
    static bool ParseColor(std::string_view value, Color& out);

private:
    struct Char {
        uint32_t codepoint;
        int source;
        Color color;
        float size;  // relative to the settings' font size (1 = fontSize)
        float rise;  // baseline shift, relative as well
        bool italic, bold;
    };
    void Parse(std::string_view text, const TextSettings& s);
    void Place(const TextSettings& s, float fontSize, glm::vec2 rectSize, UiAtlas& atlas);

    std::vector<Char> chars_;
    int sourceLength_ = 0;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    glm::vec2 rect_{0.0f};
};

}  // namespace engine
