/*
 * Gathers a label's fields into TextSettings and caches the TextLayout built from them. Layout
 * rebuilds when the text, the settings, the rect size or the atlas' font generation differ from
 * the last build, while PreferredSize measures with a layout of its own and leaves the cache
 * alone.
 */
#include "engine/ui/Text.hpp"

#include "engine/scene/Fields.hpp"
#include "engine/ui/UiAtlas.hpp"

namespace engine {

// Outline and shadow are not copied, so changing them does not rebuild the layout.
TextSettings Text::settings() const {
    TextSettings s;
    s.fontSize = static_cast<float>(fontSize);
    s.alignment = alignment;
    s.wrap = wrap;
    s.bestFit = bestFit;
    s.minSize = static_cast<float>(minSize);
    s.maxSize = static_cast<float>(maxSize);
    s.richText = richText;
    s.bold = bold;
    s.lineSpacing = lineSpacing;
    s.color = color;
    return s;
}

// The reference is to the cached layout: a later call with another rect size changes what it
// shows.
const TextLayout& Text::Layout(glm::vec2 rectSize) const {
    UiAtlas& atlas = UiAtlas::Shared();
    const TextSettings s = settings();
    if (cachedRect_ != rectSize || cachedFonts_ != atlas.fontGeneration() || !(cachedSettings_ == s) ||
        cachedText_ != text) {
        layout_.Build(text, s, rectSize, atlas);
        cachedText_ = text;
        cachedSettings_ = s;
        cachedRect_ = rectSize;
        cachedFonts_ = atlas.fontGeneration();
    }
    return layout_;
}

glm::vec2 Text::PreferredSize() const {
    TextSettings s = settings();
    // The rect passed below is zero: wrapping would split words apart and best fit would fall to
    // its smallest size.
    s.wrap = false;
    s.bestFit = false;
    TextLayout l;
    l.Build(text, s, glm::vec2(0.0f), UiAtlas::Shared());
    return l.size;
}

void Text::Describe(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text)
        .Field("color", &Text::color)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("bestFit", &Text::bestFit)
        .Field("minSize", &Text::minSize)
        .Field("maxSize", &Text::maxSize)
        .Field("richText", &Text::richText)
        .Field("bold", &Text::bold)
        .Field("outline", &Text::outline)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("shadow", &Text::shadow)
        .Field("shadowOffset", &Text::shadowOffset)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("raycastTarget", &Text::raycastTarget);
}

}  // namespace engine
