#pragma once
#include <glm/vec2.hpp>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/TextLayout.hpp"

namespace engine {

// A label. Sizes are canvas units (reference pixels); the glyphs are distance fields, so any size
// and any canvas scale stays sharp. Outline and shadow help text read over the 3D view; a colour
// with alpha 0 turns them off.
class Text : public Component {
public:
    std::string text;
    Color color = Color::White();
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool bestFit = false;  // picks the largest size in [minSize, maxSize] that fits the rect
    int minSize = 10;
    int maxSize = 40;
    bool richText = true;
    bool bold = false;
    Color outline{0, 0, 0, 0};
    float outlineWidth = 2.0f;  // canvas units
    Color shadow{0, 0, 0, 0};
    glm::vec2 shadowOffset{2.0f, -2.0f};  // canvas units, y up
    float lineSpacing = 1.0f;
    bool raycastTarget = false;

    // The layout for the rect the last layout pass gave this text, made again only when the text,
    // a setting or the rect size changed.
    const TextLayout& Layout() const { return Layout(rectSize_); }
    const TextLayout& Layout(glm::vec2 rectSize) const;
    // Size of the text on one line per line break, at fontSize.
    glm::vec2 PreferredSize() const;
    int lineCount() const { return static_cast<int>(Layout().lines.size()); }
    glm::vec2 rectSize() const { return rectSize_; }
    TextSettings settings() const;

    static void Describe(TypeBuilder<Text>& t);

private:
    friend class UiLayout;
    glm::vec2 rectSize_{0.0f};
    mutable TextLayout layout_;
    mutable std::string cachedText_;
    mutable TextSettings cachedSettings_;
    mutable glm::vec2 cachedRect_{-1.0f};
    mutable unsigned cachedFonts_ = 0;
};

}  // namespace engine
