/*
 * Turns a UTF-8 string with simple rich text tags into positioned glyphs and lines, and maps
 * between byte offsets and caret points. Build runs Parse once, which drops matched tags and
 * leaves one styled entry per character in chars_, then Place, which measures, breaks lines and
 * aligns, once for a fixed size or repeatedly for best fit. chars_ and glyphs run in parallel, so
 * an index into one is valid for the other. Positions are local to the rect, y up. The caret
 * methods read the results of the last Build.
 */
#include "engine/ui/TextLayout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ui/Font.hpp"
#include "engine/ui/UiAtlas.hpp"

namespace engine {

namespace {

constexpr float SUP_SIZE = 0.62f;  // of the surrounding size
constexpr float SUP_RISE = 0.42f;  // em of the surrounding size
constexpr float ITALIC_SHEAR = 0.21f;
constexpr float EPS = 1e-3f;

// Decodes one UTF-8 sequence at text[i]; malformed bytes read as U+FFFD, one byte each.
uint32_t DecodeUtf8(std::string_view t, size_t i, size_t& len) {
    const auto b0 = static_cast<unsigned char>(t[i]);
    // Stays 1 on each failing path, so decoding resumes at the very next byte.
    len = 1;
    if (b0 < 0x80) return b0;
    int extra = 0;
    uint32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        return 0xFFFD;
    }
    if (i + static_cast<size_t>(extra) >= t.size()) return 0xFFFD;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(t[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    len = static_cast<size_t>(extra) + 1;
    return cp;
}

enum class TagKind { Color, Size, Sup, Italic, Bold };

// A tag found in the text; it takes effect only if Parse pairs it and sets matched on both halves.
struct Tag {
    size_t begin = 0, end = 0;  // bytes, end is one past '>'
    TagKind kind = TagKind::Color;
    bool closing = false;
    bool matched = false;
    Color color;
    float size = 0.0f;
};

// Reads the tag whose '<' is at `at`. On false, tag may be partly filled and the '<' counts as
// plain text.
bool ParseTag(std::string_view t, size_t at, Tag& tag) {
    const size_t close = t.find('>', at + 1);
    if (close == std::string_view::npos) return false;
    std::string_view body = t.substr(at + 1, close - at - 1);
    // A stray '<' would otherwise swallow a real tag after it, up to that tag's '>'.
    if (body.empty() || body.find('<') != std::string_view::npos) return false;
    tag.begin = at;
    tag.end = close + 1;
    tag.closing = body.front() == '/';
    if (tag.closing) body.remove_prefix(1);
    const size_t eq = body.find('=');
    const std::string_view name = body.substr(0, eq);
    const bool hasValue = eq != std::string_view::npos;
    const std::string_view value = hasValue ? body.substr(eq + 1) : std::string_view();
    if (tag.closing && hasValue) return false;
    if (name == "color") {
        tag.kind = TagKind::Color;
        return tag.closing || (hasValue && TextLayout::ParseColor(value, tag.color));
    }
    if (name == "size") {
        tag.kind = TagKind::Size;
        if (tag.closing) return true;
        if (!hasValue || value.empty() || value.size() > 8) return false;
        const std::string v(value);
        char* endp = nullptr;
        const double n = std::strtod(v.c_str(), &endp);
        // The whole value must be a number; !(n > 0.0) also turns away NaN, which fails every
        // ordered comparison.
        if (endp != v.c_str() + v.size() || !(n > 0.0) || n > 1000.0) return false;
        tag.size = static_cast<float>(n);
        return true;
    }
    if (hasValue) return false;
    if (name == "sup")
        tag.kind = TagKind::Sup;
    else if (name == "i")
        tag.kind = TagKind::Italic;
    else if (name == "b")
        tag.kind = TagKind::Bold;
    else
        return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Takes '#' with six or eight hex digits, or one of the lowercase names below; out is written only
// on success.
bool TextLayout::ParseColor(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '#') {
        if (v.size() != 7 && v.size() != 9) return false;
        float c[4] = {1, 1, 1, 1};
        // Each pair of digits fills one channel: 80 gives 128 / 255, about 0.502. With six digits,
        // alpha keeps its initial 1.
        for (size_t k = 0; k + 1 < v.size(); k += 2) {
            const int hi = HexDigit(v[k + 1]), lo = HexDigit(v[k + 2]);
            if (hi < 0 || lo < 0) return false;
            c[k / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr Named NAMES[] = {
        {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},      {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}},    {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"lime", {0, 1, 0, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
    };
    for (const auto& n : NAMES)
        if (n.name == v) {
            out = n.color;
            return true;
        }
    return false;
}

// Works in two passes: the first pairs up the tags, the second walks the text while paired tags
// push and pop styles. The colour and size stacks start with the base style and pairs nest, so
// neither runs empty.
void TextLayout::Parse(std::string_view text, const TextSettings& s) {
    chars_.clear();
    sourceLength_ = static_cast<int>(text.size());

    // Tags count only in matched pairs; everything else stays literal text.
    thread_local std::vector<Tag> tags;
    thread_local std::vector<size_t> open;
    tags.clear();
    open.clear();
    if (s.richText && text.find('<') != std::string_view::npos) {
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '<') continue;
            Tag tag;
            if (!ParseTag(text, i, tag)) continue;
            tags.push_back(tag);
            const size_t idx = tags.size() - 1;
            if (!tag.closing) {
                open.push_back(idx);
            } else if (!open.empty() && tags[open.back()].kind == tag.kind) {
                // Only the innermost open tag can be closed. After b and then i, a closing b meets
                // i and stays literal text, so pops mirror pushes.
                tags[open.back()].matched = true;
                tags[idx].matched = true;
                open.pop_back();
            }
            i = tag.end - 1;
        }
    }

    thread_local std::vector<Color> colors;
    thread_local std::vector<float> sizes;
    colors.assign(1, s.color);
    sizes.assign(1, 1.0f);
    float rise = 0.0f;
    int italic = 0, bold = 0;
    // Rises nest: each <sup> remembers what it added.
    thread_local std::vector<float> rises;
    rises.clear();

    size_t nextTag = 0;
    for (size_t i = 0; i < text.size();) {
        while (nextTag < tags.size() && tags[nextTag].begin < i) ++nextTag;
        // An unmatched tag fails this test, and its '<' is decoded like any other character.
        if (nextTag < tags.size() && tags[nextTag].begin == i && tags[nextTag].matched) {
            const Tag& t = tags[nextTag];
            switch (t.kind) {
                case TagKind::Color:
                    // A tag's alpha is multiplied by the label's, so fading the label fades its
                    // coloured words too.
                    if (t.closing)
                        colors.pop_back();
                    else
                        colors.push_back({t.color.r, t.color.g, t.color.b, t.color.a * s.color.a});
                    break;
                case TagKind::Size:
                    // Kept as a ratio to fontSize, whatever size tags surround it: 48 in a text of
                    // 24 is 2.0, which best fit then scales along.
                    if (t.closing)
                        sizes.pop_back();
                    else
                        sizes.push_back(t.size / std::max(1.0f, s.fontSize));
                    break;
                case TagKind::Sup:
                    if (t.closing) {
                        sizes.pop_back();
                        rise -= rises.back();
                        rises.pop_back();
                    } else {
                        // The rise comes from the surrounding size, so it is taken before the
                        // smaller size is pushed. In plain text of 24 it is 10.08, and the new
                        // size 14.88.
                        rises.push_back(sizes.back() * SUP_RISE);
                        rise += rises.back();
                        sizes.push_back(sizes.back() * SUP_SIZE);
                    }
                    break;
                case TagKind::Italic:
                    italic += t.closing ? -1 : 1;
                    break;
                case TagKind::Bold:
                    bold += t.closing ? -1 : 1;
                    break;
            }
            i = t.end;
            ++nextTag;
            continue;
        }
        size_t len = 1;
        const uint32_t cp = DecodeUtf8(text, i, len);
        // Carriage returns are dropped, so a CRLF pair breaks the line once.
        if (cp != '\r')
            chars_.push_back(
                {cp, static_cast<int>(i), colors.back(), sizes.back(), rise, italic > 0, bold > 0 || s.bold});
        i += len;
    }
}

// Lays out chars_ at base size fs, replacing earlier results, so it can run again at another size.
// Glyphs are positioned last, because alignment needs the finished line widths and block height.
void TextLayout::Place(const TextSettings& s, float fs, glm::vec2 rectSize, UiAtlas& atlas) {
    glyphs.clear();
    lines.clear();
    fontSize = fs;
    const Font& metricsFont = atlas.font(s.bold);
    const float lineHeightEm = metricsFont.lineHeight();
    const float ascentEm = metricsFont.ascent();

    // Advances with kerning between neighbours of the same face and size.
    glyphs.resize(chars_.size());
    for (size_t i = 0; i < chars_.size(); ++i) {
        const Char& c = chars_[i];
        Font& font = atlas.font(c.bold);
        // A newline keeps an entry, so chars_ and glyphs stay in step; it borrows the space's
        // glyph but gets no advance.
        const Glyph& g = font.GetGlyph(c.codepoint == '\n' ? ' ' : c.codepoint);
        LaidGlyph& lg = glyphs[i];
        lg.codepoint = c.codepoint;
        lg.source = c.source;
        lg.color = c.color;
        lg.size = c.size * fs;
        lg.italic = c.italic ? ITALIC_SHEAR : 0.0f;
        lg.bold = c.bold;
        lg.advance = c.codepoint == '\n' ? 0.0f : g.advance * lg.size;
        // Kerning goes onto the left glyph's advance, so the width sums below include it.
        if (i > 0 && chars_[i - 1].bold == c.bold && chars_[i - 1].size == c.size && c.codepoint != '\n' &&
            chars_[i - 1].codepoint != '\n')
            glyphs[i - 1].advance += font.Kerning(chars_[i - 1].codepoint, c.codepoint) * lg.size;
        lg.visible = g.hasImage && c.codepoint > ' ';
        lg.min = g.min * lg.size;
        lg.max = g.max * lg.size;
        lg.uvMin = glm::vec2(static_cast<float>(g.atlasX), static_cast<float>(g.atlasY));
        lg.uvMax = lg.uvMin + glm::vec2(static_cast<float>(g.width), static_cast<float>(g.height));
    }

    // Line breaks: at '\n', and when wrapping, after the last space that keeps the line in the
    // width (or inside a word longer than the whole width).
    const float width = rectSize.x;
    auto endLine = [&](int first, int end) {
        TextLine l;
        l.first = first;
        l.count = end - first;
        lines.push_back(l);
    };
    int lineStart = 0, lastSpace = -1;
    float x = 0.0f;
    const int n = static_cast<int>(glyphs.size());
    for (int i = 0; i < n; ++i) {
        const uint32_t cp = glyphs[static_cast<size_t>(i)].codepoint;
        if (cp == '\n') {
            endLine(lineStart, i + 1);
            lineStart = i + 1;
            lastSpace = -1;
            x = 0.0f;
            continue;
        }
        const float adv = glyphs[static_cast<size_t>(i)].advance;
        // Spaces do not trigger a break and may hang past the edge; i > lineStart keeps at least
        // one glyph on a wrapped line, however narrow the rect.
        if (s.wrap && cp != ' ' && i > lineStart && x + adv > width + EPS) {
            // With width 50 and ten units per glyph, "aaa bbb" overflows at index 5. The break
            // falls at index 4, after the space, so one b moves down and x restarts at 10.
            const int breakAt = lastSpace >= lineStart ? lastSpace + 1 : i;
            endLine(lineStart, breakAt);
            lineStart = breakAt;
            lastSpace = -1;
            x = 0.0f;
            for (int k = lineStart; k < i; ++k) x += glyphs[static_cast<size_t>(k)].advance;
        }
        if (cp == ' ') lastSpace = i;
        x += adv;
    }
    // Also runs for empty text and after a final newline, so lines has at least one entry.
    endLine(lineStart, n);

    // Line boxes, then the block's place in the rect.
    float blockHeight = 0.0f, blockWidth = 0.0f;
    for (size_t li = 0; li < lines.size(); ++li) {
        TextLine& l = lines[li];
        float biggest = 0.0f, w = 0.0f, trailing = 0.0f;
        for (int k = l.first; k < l.first + l.count; ++k) {
            const LaidGlyph& g = glyphs[static_cast<size_t>(k)];
            biggest = std::max(biggest, g.size);
            w += g.advance;
            // Falls back to zero at any other character, so only the blank run at the line's end
            // is left, and it does not count for alignment.
            trailing = (g.codepoint == ' ' || g.codepoint == '\n') ? trailing + g.advance : 0.0f;
        }
        if (biggest == 0.0f) biggest = fs;
        l.width = w - trailing;
        l.height = biggest * lineHeightEm;
        blockWidth = std::max(blockWidth, l.width);
        // Spacing applies between lines, not below the last: three lines of 30 at 1.5 make 45 + 45
        // + 30 = 120.
        blockHeight += li + 1 < lines.size() ? l.height * s.lineSpacing : l.height;
    }
    size = {blockWidth, blockHeight};
    fits = blockHeight <= rectSize.y + EPS && (s.wrap || blockWidth <= rectSize.x + EPS);

    // Relies on the enum's values going row by row from the top, left to right in each row.
    const int col = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
    float top = rectSize.y;
    // In a rect 100 high, a block of 40 spans 70 down to 30.
    if (row == 1) top = (rectSize.y + blockHeight) * 0.5f;
    if (row == 2) top = blockHeight;
    for (size_t li = 0; li < lines.size(); ++li) {
        TextLine& l = lines[li];
        const float biggest = l.height / lineHeightEm;
        l.baseline = top - biggest * ascentEm;
        top -= l.height * s.lineSpacing;
        float pen = 0.0f;
        if (col == 1) pen = (rectSize.x - l.width) * 0.5f;
        if (col == 2) pen = rectSize.x - l.width;
        for (int k = l.first; k < l.first + l.count; ++k) {
            LaidGlyph& g = glyphs[static_cast<size_t>(k)];
            const Char& c = chars_[static_cast<size_t>(k)];
            g.line = static_cast<int>(li);
            // The rise is a fraction of the base size, so it scales with fs; it lifts the glyph
            // without making the line taller.
            g.pen = {pen, l.baseline + c.rise * fs};
            g.min += g.pen;
            g.max += g.pen;
            pen += g.advance;
        }
    }
}

void TextLayout::Build(std::string_view text, const TextSettings& s, glm::vec2 rectSize, UiAtlas& atlas) {
    alignment_ = s.alignment;
    rect_ = rectSize;
    // Once is enough: sizes and rises are ratios, so Place can try many base sizes on the same
    // chars_.
    Parse(text, s);
    if (!s.bestFit) {
        Place(s, s.fontSize, rectSize, atlas);
        return;
    }
    // The largest whole size that fits; sizes below minSize are not tried, so a text that never fits
    // is drawn at minSize.
    int lo = static_cast<int>(std::ceil(std::min(s.minSize, s.maxSize)));
    int hi = static_cast<int>(std::floor(std::max(s.minSize, s.maxSize)));
    lo = std::max(lo, 1);
    // Leaves one size to try when rounding leaves none: 10.2 to 10.8 gives 11 and 10, hence 11 to
    // 11.
    hi = std::max(hi, lo);
    int best = lo;
    // A binary search, which takes it that a text fitting at one size also fits at smaller ones:
    // 10 to 40 tries 25, then 33 if that fits or 17 if not.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        Place(s, static_cast<float>(mid), rectSize, atlas);
        if (fits) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // The last size tried may not be the best one, so the result is laid out again.
    Place(s, static_cast<float>(best), rectSize, atlas);
}

// Finds the pen point before the character at byte offset source; an offset inside a matched tag
// or a multi-byte character goes to the next glyph, if there is one. height may be null.
glm::vec2 TextLayout::CaretPosition(int source, float* height) const {
    if (glyphs.empty()) {
        const float h = lines.empty() ? fontSize : lines[0].height;
        if (height != nullptr) *height = h;
        const int col = static_cast<int>(alignment_) % 3;
        const float x = col == 0 ? 0.0f : (col == 1 ? rect_.x * 0.5f : rect_.x);
        return {x, lines.empty() ? 0.0f : lines[0].baseline};
    }
    for (const LaidGlyph& g : glyphs)
        if (g.source >= source) {
            if (height != nullptr) *height = lines[static_cast<size_t>(g.line)].height;
            return g.pen;
        }
    const LaidGlyph& last = glyphs.back();
    if (height != nullptr) *height = lines[static_cast<size_t>(last.line)].height;
    if (last.codepoint == '\n' && static_cast<size_t>(last.line) + 1 < lines.size()) {
        const TextLine& next = lines[static_cast<size_t>(last.line) + 1];
        return {0.0f, next.baseline};
    }
    return last.pen + glm::vec2(last.advance, 0.0f);
}

// Compares the point with the pen of each glyph and with the end of the text, and returns the
// nearest one's byte offset. On one line with pens at 0 and 10 and the end at 20, x = 14 picks the
// second glyph, 4 away against 6.
int TextLayout::NearestCaret(glm::vec2 p) const {
    int best = sourceLength_;
    float bestD = 1e30f;
    auto consider = [&](int source, glm::vec2 pen, float lineH) {
        // Measured from a point 0.3 of the line height above the baseline; the factor of four
        // below makes the right line count for more than a close x.
        const float dy = std::abs(p.y - (pen.y + lineH * 0.3f));
        const float d = std::abs(p.x - pen.x) + dy * 4.0f;
        if (d < bestD) {
            bestD = d;
            best = source;
        }
    };
    for (const LaidGlyph& g : glyphs) consider(g.source, g.pen, lines[static_cast<size_t>(g.line)].height);
    float h = 0.0f;
    const glm::vec2 end = CaretPosition(sourceLength_, &h);
    consider(sourceLength_, end, h);
    return best;
}

}  // namespace engine
