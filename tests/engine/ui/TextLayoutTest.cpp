// Text layout: alignment, wrapping, best fit, the rich-text subset and its malformed tags, carets,
// and the fixed-width fallback when no font can be found.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/TextLayout.hpp"
#include "engine/ui/UiAtlas.hpp"
#include "tests/support/TempDir.hpp"

namespace uitest {
namespace {

using engine::Color;
using engine::TextAnchor;
using engine::TextLayout;
using engine::TextSettings;
using glm::vec2;

// Metrics come from DejaVu Sans; without it (a machine lacking fonts-dejavu-core) these skip.
class TextTest : public ::testing::Test {
protected:
    // A skip raised here also keeps the test body from running, so the tests below can take it
    // that the font is loaded.
    void SetUp() override {
        if (!atlas().font(false).loaded()) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    // One atlas serves all tests of this fixture. The fallback tests at the end build their own,
    // so their failed loads do not touch it.
    static engine::UiAtlas& atlas() { return engine::UiAtlas::Shared(); }
    // Builds into a fresh layout each time, so nothing carries over between two calls in one test.
    static TextLayout Lay(const std::string& text, TextSettings s, vec2 rect) {
        TextLayout l;
        l.Build(text, s, rect, atlas());
        return l;
    }
    // The characters laid out, as UTF-8 (what the reader sees).
    static std::string Shown(const TextLayout& l) {
        std::string out;
        for (const auto& g : l.glyphs) {
            const uint32_t c = g.codepoint;
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }
    // Narrows each code point to one char, so use it for ASCII text only. The space or newline
    // that ends a line is part of that line's range and appears in the result. The index must be
    // below lines.size().
    static std::string LineText(const TextLayout& l, size_t line) {
        std::string out;
        const auto& ln = l.lines[line];
        for (int i = ln.first; i < ln.first + ln.count; ++i)
            out += static_cast<char>(l.glyphs[static_cast<size_t>(i)].codepoint);
        return out;
    }
};

// Column and row pick which margin the test expects to be zero.
struct AlignCase {
    TextAnchor anchor;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 upper, 1 middle, 2 lower
};

// Inherits the font check, so these cases skip as well when the font is missing.
class TextAlignment : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

// Rebuilds the line's box from the glyphs instead of asking the layout for it: left from the first
// pen position, top from baseline plus ascent, then width and height from there.
TEST_P(TextAlignment, PlacesTheLineBoxInTheRect) {
    const AlignCase& c = GetParam();
    TextSettings s;
    s.alignment = c.anchor;
    const vec2 rect(300, 100);
    const TextLayout l = Lay("Hello", s, rect);
    ASSERT_EQ(l.lines.size(), 1u);
    const auto& line = l.lines[0];
    const float left = l.glyphs.front().pen.x, right = left + line.width;
    const float top = line.baseline + s.fontSize * atlas().font(false).ascent(), bottom = top - line.height;
    const float marginsX[3] = {left, (rect.x - right) - left, rect.x - right};
    // The same for the rows. Since y grows upwards from the bottom of the rect, bottom itself is
    // the gap below the line.
    const float marginsY[3] = {rect.y - top, (rect.y - top) - bottom, bottom};
    EXPECT_NEAR(marginsX[c.column], 0.0f, 1e-3f) << "left " << left << " right " << right;
    EXPECT_NEAR(marginsY[c.row], 0.0f, 1e-3f) << "top " << top << " bottom " << bottom;
}

// All nine pairs of column and row, so an anchor that mixes up its two axes fails at least one
// case.
INSTANTIATE_TEST_SUITE_P(
    Anchors, TextAlignment,
    ::testing::Values(AlignCase{TextAnchor::UpperLeft, 0, 0}, AlignCase{TextAnchor::UpperCenter, 1, 0},
                      AlignCase{TextAnchor::UpperRight, 2, 0}, AlignCase{TextAnchor::MiddleLeft, 0, 1},
                      AlignCase{TextAnchor::MiddleCenter, 1, 1}, AlignCase{TextAnchor::MiddleRight, 2, 1},
                      AlignCase{TextAnchor::LowerLeft, 0, 2}, AlignCase{TextAnchor::LowerCenter, 1, 2},
                      AlignCase{TextAnchor::LowerRight, 2, 2}));

// Relies on wrapping being on by default. Joining the lines must give back the whole text, which
// proves that no character is lost or doubled at a break.
TEST_F(TextTest, WrapBreaksBetweenWordsWithinTheWidth) {
    TextSettings s;
    const std::string text = "the quick brown fox jumps over the lazy dog";
    const TextLayout l = Lay(text, s, {200, 400});
    ASSERT_GT(l.lines.size(), 1u);
    std::string joined;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        EXPECT_LE(l.lines[i].width, 200.0f + 1e-3f) << "line " << i;
        std::string t = LineText(l, i);
        EXPECT_NE(t.front(), ' ') << "line " << i << " starts with a space";
        // The last line is exempt, as it ends with the text and not at a break.
        if (i + 1 < l.lines.size()) {
            EXPECT_EQ(t.back(), ' ') << "line " << i << " did not break at a space";
        }
        joined += t;
    }
    EXPECT_EQ(joined, text);
    // Every line sits below the one before.
    for (size_t i = 1; i < l.lines.size(); ++i) EXPECT_LT(l.lines[i].baseline, l.lines[i - 1].baseline);

    // The same text on one line is wider than 200, and the layout must report that through fits.
    s.wrap = false;
    const TextLayout one = Lay(text, s, {200, 400});
    EXPECT_EQ(one.lines.size(), 1u);
    EXPECT_FALSE(one.fits);
}

// With no space to break at, the word has to be split between letters.
TEST_F(TextTest, AWordLongerThanTheWidthBreaksInside) {
    TextSettings s;
    const TextLayout l = Lay("Supercalifragilistic", s, {60, 400});
    ASSERT_GT(l.lines.size(), 2u);
    for (const auto& line : l.lines) {
        // Rules out an empty line, such as one left behind when a word that does not fit is moved
        // down whole.
        EXPECT_GT(line.count, 0);
        EXPECT_LE(line.width, 60.0f + 1e-3f);
    }
}

// Each newline belongs to the line it ends, so the four lines are "one\n", "two\n", "\n" and
// "four". The blank one still counts towards the height.
TEST_F(TextTest, LineBreaksStartNewLines) {
    TextSettings s;
    s.wrap = false;
    const TextLayout l = Lay("one\ntwo\n\nfour", s, {400, 400});
    ASSERT_EQ(l.lines.size(), 4u);
    EXPECT_EQ(LineText(l, 1), "two\n");
    EXPECT_FLOAT_EQ(l.glyphs[static_cast<size_t>(l.lines[3].first)].pen.x, 0.0f);
    EXPECT_NEAR(l.size.y, 4 * l.lines[0].height, 1e-3f);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
    TextSettings s;
    s.bestFit = true;
    s.minSize = 10;
    s.maxSize = 80;
    s.wrap = false;
    const vec2 rect(220, 40);
    const TextLayout l = Lay("Score 123456", s, rect);
    EXPECT_TRUE(l.fits);
    EXPECT_GT(l.fontSize, 10.0f);
    EXPECT_LT(l.fontSize, 80.0f);
    // Proves the size is the largest, not merely one that fits: the same text at a fixed size one
    // unit up must overflow.
    TextSettings fixed = s;
    fixed.bestFit = false;
    fixed.fontSize = l.fontSize + 1.0f;
    EXPECT_FALSE(Lay("Score 123456", fixed, rect).fits) << "size " << l.fontSize + 1 << " also fits";

    // Room to spare gives the largest size; no room at all leaves the smallest.
    EXPECT_FLOAT_EQ(Lay("Hi", s, {1000, 1000}).fontSize, 80.0f);
    // Even the smallest size overflows here, and the search must stop at minSize instead of going
    // below it.
    EXPECT_FLOAT_EQ(Lay("Hi", s, {1, 1}).fontSize, 10.0f);

    // With wrapping it is the height that limits.
    s.wrap = true;
    // Words move to a new line at 200 wide, so a larger size costs more lines and the total height
    // of 120 sets the bound.
    const TextLayout wrapped = Lay("many words that need a few lines to fit", s, {200, 120});
    EXPECT_TRUE(wrapped.fits);
    EXPECT_GT(wrapped.lines.size(), 1u);
    EXPECT_LE(wrapped.size.y, 120.0f + 1e-3f);
}

TEST_F(TextTest, RichTextTagsSetColourSizeAndStyle) {
    TextSettings s;
    s.wrap = false;
    s.color = {0.5f, 0.5f, 0.5f, 1.0f};
    const TextLayout l =
        Lay("a<color=#ff0000>b</color><color=#00ff0080>c</color><color=orange>d</color><size=40>E</size>"
            "x<sup>2</sup><i>f</i><b>g</b>h",
            s, {1000, 200});
    // Tags take no place in the glyph list, so the indexes below count visible letters: E is 4,
    // the raised 2 is 6 and h is 9.
    ASSERT_EQ(Shown(l), "abcdEx2fgh");
    const auto& g = l.glyphs;
    EXPECT_EQ(g[0].color, s.color);
    EXPECT_EQ(g[1].color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(g[2].color.g, 1.0f);
    // Eight hex digits carry alpha in the last two: 0x80 is 128, about 0.502.
    EXPECT_NEAR(g[2].color.a, 128.0f / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(g[3].color.r, 1.0f);
    // The tolerance is tight enough to tell this named colour's 0.65 from the 165/255, about
    // 0.647, of the web colour.
    EXPECT_NEAR(g[3].color.g, 0.65f, 1e-4f);
    EXPECT_FLOAT_EQ(g[4].size, 40.0f);
    // 24 is the default size, back in force once the size tag has closed.
    EXPECT_FLOAT_EQ(g[5].size, 24.0f);
    EXPECT_LT(g[6].size, 24.0f);               // sup is smaller...
    EXPECT_GT(g[6].pen.y, g[5].pen.y + 5.0f);  // ...and raised
    EXPECT_GT(g[7].italic, 0.0f);
    EXPECT_FALSE(g[7].bold);
    EXPECT_TRUE(g[8].bold);
    EXPECT_EQ(g[9].color, s.color);  // every tag closed: back to the base style
    EXPECT_FLOAT_EQ(g[9].italic, 0.0f);
    EXPECT_FALSE(g[9].bold);
    // The big letter sets the line's height; all share one baseline.
    EXPECT_NEAR(l.lines[0].height, 40.0f * atlas().font(false).lineHeight(), 1e-3f);
    EXPECT_FLOAT_EQ(g[4].pen.y, g[0].pen.y);
}

// The letter c tells restoring from resetting: it must return to the outer red, not to the base
// colour.
TEST_F(TextTest, NestedTagsRestoreTheOuterStyle) {
    TextSettings s;
    const TextLayout l = Lay("<color=red>a<color=blue>b</color>c</color>", s, {500, 100});
    ASSERT_EQ(Shown(l), "abc");
    EXPECT_EQ(l.glyphs[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(l.glyphs[1].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(l.glyphs[2].color, (Color{1, 0, 0, 1}));
}

// Each pair is the input and the text expected on screen. They are equal in every case below, as a
// rejected tag is shown just as it was typed.
class MalformedTags : public TextTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(MalformedTags, ShowAsPlainText) {
    TextSettings s;
    s.wrap = false;
    const TextLayout l = Lay(GetParam().first, s, {2000, 100});
    EXPECT_EQ(Shown(l), GetParam().second);
    // Catches a tag that is printed as text but still takes effect, as an unclosed colour might.
    for (const auto& g : l.glyphs) EXPECT_EQ(g.color, s.color) << "in " << GetParam().first;
}

// Covers tags left open or not opened, colours with a wrong digit count, a bad digit or an unknown
// name, unknown tags, bad sizes, a value on a tag that takes none, and bare angle brackets. When
// an opening tag is rejected, its closing tag has no partner and shows too.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedTags,
                         ::testing::Values(std::pair{"<b>unclosed", "<b>unclosed"}, std::pair{"stray</b>", "stray</b>"},
                                           std::pair{"<color=#12345>x</color>", "<color=#12345>x</color>"},
                                           std::pair{"<color=#gg0000>x</color>", "<color=#gg0000>x</color>"},
                                           std::pair{"<color=mauve>x</color>", "<color=mauve>x</color>"},
                                           std::pair{"<wiggle>x</wiggle>", "<wiggle>x</wiggle>"},
                                           std::pair{"<size=-3>x</size>", "<size=-3>x</size>"},
                                           std::pair{"<size=big>x</size>", "<size=big>x</size>"},
                                           std::pair{"<b=1>x</b>", "<b=1>x</b>"}, std::pair{"a < b > c", "a < b > c"},
                                           std::pair{"<<b>", "<<b>"}, std::pair{"<", "<"},
                                           std::pair{"<color=red>x", "<color=red>x"}));

// When </b> arrives, <i> is the innermost open tag, so </b> does not match and becomes text. </i>
// then closes <i>, and <b> is left without a partner.
TEST_F(TextTest, CrossedTagsKeepOnlyTheProperlyNestedPair) {
    TextSettings s;
    const TextLayout l = Lay("<b><i>x</b></i>", s, {500, 100});
    ASSERT_EQ(Shown(l), "<b>x</b>");
    EXPECT_FLOAT_EQ(l.glyphs[0].italic, 0.0f);  // the stray <b> comes before the <i>
    // Glyph 3 is the x, after the three characters of the "<b>" shown as text.
    EXPECT_GT(l.glyphs[3].italic, 0.0f);
    EXPECT_FALSE(l.glyphs[3].bold);
}

// Rich text is on by default, so it has to be switched off here.
TEST_F(TextTest, RichTextOffShowsTagsAsTyped) {
    TextSettings s;
    s.richText = false;
    EXPECT_EQ(Shown(Lay("<b>x</b>", s, {500, 100})), "<b>x</b>");
}

TEST_F(TextTest, BadUtf8ReadsAsReplacementCharacters) {
    TextSettings s;
    // 0xff cannot occur in UTF-8, and 0xc3 needs a continuation byte that 'b' is not, so each
    // gives one replacement and the b survives. The 'b' is a separate literal because the hex
    // escape would otherwise take it in as another digit.
    const TextLayout l = Lay(std::string("a\xff\xc3") + "b", s, {500, 100});
    ASSERT_EQ(l.glyphs.size(), 4u);
    EXPECT_EQ(l.glyphs[1].codepoint, 0xFFFDu);
    EXPECT_EQ(l.glyphs[2].codepoint, 0xFFFDu);
    EXPECT_EQ(l.glyphs[3].codepoint, static_cast<uint32_t>('b'));
}

// Two glyphs have three caret positions: before each one and after the last.
TEST_F(TextTest, CaretPositionsFollowTheGlyphs) {
    TextSettings s;
    s.wrap = false;
    const TextLayout l = Lay("ab", s, {500, 100});
    EXPECT_FLOAT_EQ(l.CaretPosition(0).x, l.glyphs[0].pen.x);
    EXPECT_FLOAT_EQ(l.CaretPosition(1).x, l.glyphs[1].pen.x);
    // The line starts at x = 0, so the caret after the last glyph sits at the line's width.
    EXPECT_NEAR(l.CaretPosition(2).x, l.lines[0].width, 1e-3f);
    // Points beyond either end of the line go to the nearest end caret instead of giving an index
    // out of range.
    EXPECT_EQ(l.NearestCaret({l.lines[0].width + 50.0f, l.lines[0].baseline}), 2);
    EXPECT_EQ(l.NearestCaret({-50.0f, l.lines[0].baseline}), 0);
}

TEST(TextFallback, WithoutFontsLayoutUsesFixedWidthAndSaysWhereItLooked) {
    testsupport::TempDir empty;
    engine::UiAtlas atlas;
    // Starts capturing before LoadFonts, since the count below is of the errors raised by that
    // call.
    engine::LogCapture log;
    atlas.LoadFonts({empty.path()});
    // One error for the whole failed load, which names both the file sought and the folder
    // searched.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("DejaVuSans.ttf", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains(empty.path().string(), engine::LogLevel::Error));
    EXPECT_FALSE(atlas.font(false).loaded());

    TextLayout l;
    TextSettings s;
    s.wrap = false;
    l.Build("abc <b>d</b>", s, {500, 100}, atlas);
    ASSERT_EQ(l.glyphs.size(), 5u);
    // Every character advances 0.6 of the font size, bold or not. The tags are still parsed away,
    // which leaves "abc d": 5 × 0.6 × 24 = 72.
    EXPECT_NEAR(l.lines[0].width, 5 * 0.6f * 24.0f, 1e-3f);
    // The glyphs keep their positions, so carets and alignment have something to work on, but with
    // no font there is no shape to draw.
    for (const auto& g : l.glyphs) EXPECT_FALSE(g.visible);
}

// The name is right and the content is not, so the load gets past finding the file and fails on
// reading it.
TEST(TextFallback, AFileThatIsNotAFontIsReportedByName) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "DejaVuSans.ttf";
    std::FILE* f = std::fopen(file.string().c_str(), "wb");
    // Stops the test here, because writing through a null stream is undefined.
    ASSERT_NE(f, nullptr);
    std::fputs("not a font", f);
    // Closing flushes the buffered bytes, so LoadFonts finds the text and not an empty file.
    std::fclose(f);
    engine::UiAtlas atlas;
    engine::LogCapture log;
    atlas.LoadFonts({dir.path()});
    EXPECT_TRUE(log.Contains(file.string(), engine::LogLevel::Error));
    EXPECT_FALSE(atlas.font(false).loaded());
}

}  // namespace
}  // namespace uitest
