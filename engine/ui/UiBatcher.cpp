/*
 * Turns laid-out canvases into one list of vertices, indices and batches for drawing. Build clears
 * the lists, lays out the canvases, then walks each one's flat node array in draw order. Images,
 * text, carets and focus rings break down into Quad, Rect or Triangle calls, which append vertices
 * and grow the last batch. Begin must run before anything is appended, because it decides whether
 * that last batch continues or a new one opens for a different scissor state. Geometry is worked
 * out in the node's layout space with y up, and a Mapper turns it into window pixels with y down.
 */
#include "engine/ui/UiBatcher.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiAtlas.hpp"
#include "engine/ui/UiLayout.hpp"
#include "engine/ui/UiNode.hpp"

namespace engine {

namespace {
constexpr float PI = 3.14159265358979f;
constexpr uint8_t PLAIN[4] = {0, 0, 0, 0};

// Clamping first keeps colours above 1 from wrapping round in the byte; 0.5 gives 127.5, which
// rounds to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

uint32_t Pack(const Color& c) {
    const uint8_t b[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    uint32_t out = 0;
    // Copying bytes instead of shifting keeps r, g, b, a in memory order on either endianness, as
    // the vertex colour needs.
    std::memcpy(&out, b, 4);
    return out;
}

// A quad or triangle whose colour packs to zero alpha adds nothing under premultiplied blending.
bool Invisible(uint32_t color) {
    uint8_t b[4];
    std::memcpy(b, &color, 4);
    return b[3] == 0;
}

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Rects that only share an edge do not touch; an empty rect (a label whose text overflows a
// zero-size rect) touches when it lies inside, edges included.
bool Overlaps(float aMin, float aMax, float bMin, float bMax) {
    // Only the first range is tested for being empty, so the argument order matters: 10..10
    // touches 10..20, while 0..10 does not.
    return aMin == aMax ? aMin >= bMin && aMin <= bMax : aMin < bMax && bMin < aMax;
}
bool Touches(const UiRect& a, const UiRect& b) {
    return Overlaps(a.min.x, a.max.x, b.min.x, b.max.x) && Overlaps(a.min.y, a.max.y, b.min.y, b.max.y);
}
}  // namespace

// Maps a node's layout space to window pixels.
struct UiBatcher::Mapper {
    glm::vec2 offset, scale;
    float canvasScale, screenHeight;
    // With offset (10, 20), scale 1, canvasScale 2 and a screen 1080 high, the point (5, 5)
    // becomes (15, 25) in canvas units and (30, 1030) in pixels.
    glm::vec2 operator()(glm::vec2 p) const {
        const glm::vec2 c = offset + scale * p;
        return {c.x * canvasScale, screenHeight - c.y * canvasScale};
    }
};

// Continues the last batch when the scissor state matches; the clip is compared only when
// scissoring is on, so callers may pass any rect with scissor false.
void UiBatcher::Begin(bool scissor, const UiRect& clip) {
    if (!batches_.empty()) {
        UiBatch& b = batches_.back();
        if (b.scissor == scissor && (!scissor || b.clip == clip)) return;
        // An empty batch is taken over rather than left behind, so a state change that drew
        // nothing costs no batch.
        if (b.indexCount == 0) {
            b.scissor = scissor;
            b.clip = clip;
            return;
        }
    }
    UiBatch b;
    b.scissor = scissor;
    b.clip = clip;
    b.firstIndex = static_cast<uint32_t>(indices_.size());
    batches_.push_back(b);
}

// Corners come in counter-clockwise from the bottom left, and the caller must already have opened
// a batch with Begin. Null params mean a plain texel.
void UiBatcher::Quad(const Mapper& m, glm::vec2 bl, glm::vec2 br, glm::vec2 tr, glm::vec2 tl, glm::vec2 uvMin,
                     glm::vec2 uvMax, uint32_t color, const uint8_t* params) {
    if (Invisible(color)) return;
    if (params == nullptr) params = PLAIN;
    const auto base = static_cast<uint32_t>(vertices_.size());
    const glm::vec2 pos[4] = {m(bl), m(br), m(tr), m(tl)};
    // Texture rows run downwards while layout y runs up, so the bottom corners take uvMax.y and
    // the top ones uvMin.y.
    const glm::vec2 uv[4] = {{uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}, uvMin};
    for (int i = 0; i < 4; ++i) {
        UiVertex v;
        v.position = pos[i];
        v.uv = uv[i];
        std::memcpy(v.color, &color, 4);
        std::memcpy(v.params, params, 4);
        vertices_.push_back(v);
    }
    // Indices are absolute positions in the shared vertex list, not relative to the batch.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    batches_.back().indexCount += 6;
    triangles_ += 2;
}

void UiBatcher::Rect(const Mapper& m, const UiRect& r, glm::vec2 uvMin, glm::vec2 uvMax, uint32_t color) {
    Quad(m, r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}, uvMin, uvMax, color);
}

void UiBatcher::Triangle(const Mapper& m, glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 ua, glm::vec2 ub,
                         glm::vec2 uc, uint32_t color) {
    if (Invisible(color)) return;
    const auto base = static_cast<uint32_t>(vertices_.size());
    for (auto [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}}) {
        UiVertex v;
        v.position = m(p);
        v.uv = uv;
        std::memcpy(v.color, &color, 4);
        std::memcpy(v.params, PLAIN, 4);
        vertices_.push_back(v);
    }
    for (uint32_t i : {0u, 1u, 2u}) indices_.push_back(base + i);
    batches_.back().indexCount += 3;
    triangles_ += 1;
}

// Draws up to nine rects: corners keep their proportions, edges stretch along one axis and the
// centre along both. Margins on screen may be scaled, but the texture cuts always stay at the
// sprite's own border.
void UiBatcher::EmitSliced(const Mapper& m, const UiRect& r, const Sprite& s, uint32_t color) {
    glm::vec4 b = s.border / s.pixelsPerUnit;  // left, bottom, right, top in canvas units
    // A pill scales its margins by the rect height over the sprite's natural height. A sprite of
    // 64 texels at 2 per unit is 32 units high; in a rect 48 high its 32-texel borders go from 16
    // to 24 units, and top plus bottom just fill the height.
    if (s.pill) b *= r.height() / (static_cast<float>(s.height) / s.pixelsPerUnit);
    // Margins that do not fit shrink together, so a small button keeps round corners.
    if (b.x + b.z > r.width() && b.x + b.z > 0.0f) {
        const float k = r.width() / (b.x + b.z);
        b.x *= k;
        b.z *= k;
    }
    if (b.y + b.w > r.height() && b.y + b.w > 0.0f) {
        const float k = r.height() / (b.y + b.w);
        b.y *= k;
        b.w *= k;
    }
    const float xs[4] = {r.min.x, r.min.x + b.x, r.max.x - b.z, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + b.y, r.max.y - b.w, r.max.y};
    const float x0 = static_cast<float>(s.x), x1 = static_cast<float>(s.x + s.width);
    const float y0 = static_cast<float>(s.y), y1 = static_cast<float>(s.y + s.height);
    const float us[4] = {x0, x0 + s.border.x, x1 - s.border.z, x1};
    const float vs[4] = {y1, y1 - s.border.y, y0 + s.border.w, y0};  // texture rows for ys
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Slices without area are dropped, such as the middle column once the margins have
            // shrunk to fill the width.
            if (xs[i + 1] - xs[i] <= 1e-4f || ys[j + 1] - ys[j] <= 1e-4f) continue;
            Rect(m, {{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}, color);
        }
}

// Builds the filled part as a fan of triangles from the rect's centre to its rim. The uv holds
// left, top, right and bottom in atlas texels.
void UiBatcher::EmitRadial(const Mapper& m, const UiRect& r, glm::vec4 uv, const Image& img, uint32_t color) {
    const float t = std::clamp(img.fillAmount, 0.0f, 1.0f);
    if (t <= 0.0f) return;
    const glm::vec2 c = r.center(), half = r.size() * 0.5f;
    if (half.x <= 0.0f || half.y <= 0.0f) return;
    // Angles are measured on the sprite, not the stretched rect, so a ring's arc follows the amount.
    static constexpr float ORIGINS[4] = {-PI * 0.5f, 0.0f, PI * 0.5f, PI};
    const float a0 = ORIGINS[std::clamp(img.fillOrigin, 0, 3)];
    const float dir = img.fillClockwise ? -1.0f : 1.0f;
    const float sweep = 2.0f * PI * t;
    auto at = [&](float a) {
        const glm::vec2 d(std::cos(a), std::sin(a));
        // Dividing by the larger component pushes the unit direction out to the edge of a square,
        // and half stretches that to the rect: 45 degrees lands exactly on a corner.
        return c + half * (d / std::max(std::abs(d.x), std::abs(d.y)));
    };
    auto uvAt = [&](glm::vec2 p) {
        const glm::vec2 f = (p - r.min) / r.size();
        return glm::vec2(uv.x + (uv.z - uv.x) * f.x, uv.w - (uv.w - uv.y) * f.y);
    };
    // Split the sweep where the rim turns a corner, so every slice's outer edge lies on one side.
    float steps[8];
    int n = 0;
    steps[n++] = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const float corner = PI * 0.25f + PI * 0.5f * static_cast<float>(k);
        // Adding two full turns keeps the fmod argument positive, so the result is in 0 to 2 pi
        // for either direction. Starting at the top, clockwise with amount 0.5, the corners lie at
        // pi/4, 7pi/4, 5pi/4 and 3pi/4; the sweep is pi, so the first and last are kept and three
        // triangles result.
        const float d = std::fmod(dir * (corner - a0) + 4.0f * PI, 2.0f * PI);  // sweep distance to it
        if (d > 1e-5f && d < sweep - 1e-5f) steps[n++] = d;
    }
    steps[n++] = sweep;
    // Corners are visited counter-clockwise from the top right, which need not be their order
    // along the sweep, so they are sorted before slices are formed.
    for (int i = 1; i < n; ++i)  // at most six entries
        for (int k = i; k > 0 && steps[k - 1] > steps[k]; --k) std::swap(steps[k - 1], steps[k]);
    const glm::vec2 uc = uvAt(c);
    for (int i = 0; i + 1 < n; ++i) {
        const glm::vec2 p = at(a0 + dir * steps[i]), q = at(a0 + dir * steps[i + 1]);
        Triangle(m, c, p, q, uc, uvAt(p), uvAt(q), color);
    }
}

void UiBatcher::EmitImage(const Mapper& m, const UiNode& n, const Image& img, Color color) {
    if (color.a <= 0.0f) return;
    const uint32_t col = Pack(color);
    UiRect r = n.local;
    const Sprite* sp = img.ResolveSprite();
    // Both corners start on the same white point, so an image without a sprite comes out as a
    // solid colour, also when a fill trims its uv.
    glm::vec4 uv(white_, white_);  // min x, min y (top), max x, max y (bottom)
    if (sp != nullptr) {
        uv = glm::vec4(static_cast<float>(sp->x), static_cast<float>(sp->y), static_cast<float>(sp->x + sp->width),
                       static_cast<float>(sp->y + sp->height));
        if (img.preserveAspect && img.type != ImageType::Sliced && sp->height > 0 && r.height() > 0.0f) {
            const float aspect = static_cast<float>(sp->width) / static_cast<float>(sp->height);
            glm::vec2 size = r.size();
            // Shrinks the side that is too long and centres the result: a 100 by 50 sprite in a
            // 300 by 100 rect is drawn 200 by 100, with 50 free on either side.
            if (size.x / size.y > aspect)
                size.x = size.y * aspect;
            else
                size.y = size.x / aspect;
            const glm::vec2 c = r.center();
            r = {c - size * 0.5f, c + size * 0.5f};
        }
    }
    switch (img.type) {
        case ImageType::Sliced:
            // Without a sprite or a border there is nothing to slice, and the image falls through
            // to a single stretched quad.
            if (sp != nullptr && sp->border != glm::vec4(0.0f)) {
                EmitSliced(m, r, *sp, col);
                return;
            }
            break;
        case ImageType::Filled: {
            const float t = std::clamp(img.fillAmount, 0.0f, 1.0f);
            if (t <= 0.0f) return;
            if (img.fillMethod == FillMethod::Radial360) {
                EmitRadial(m, r, uv, img, col);
                return;
            }
            const bool horizontal = img.fillMethod == FillMethod::Horizontal;
            // Origin 1 fills from the right or the top, anything else from the left or the bottom.
            // Rect and uv are cut by the same share, so the picture is uncovered rather than
            // squeezed.
            const bool fromFar = img.fillOrigin == 1;
            if (horizontal) {
                const float w = r.width() * t, du = (uv.z - uv.x) * t;
                if (fromFar) {
                    r.min.x = r.max.x - w;
                    uv.x = uv.z - du;
                } else {
                    r.max.x = r.min.x + w;
                    uv.z = uv.x + du;
                }
            } else {
                const float h = r.height() * t, dv = (uv.w - uv.y) * t;
                if (fromFar) {
                    r.min.y = r.max.y - h;
                    // Filling from the top keeps the top texel row uv.y and pulls the bottom row
                    // up; the other branch keeps the bottom row.
                    uv.w = uv.y + dv;
                } else {
                    r.max.y = r.min.y + h;
                    uv.y = uv.w - dv;
                }
            }
            break;
        }
        case ImageType::Simple:
            break;
    }
    Rect(m, r, {uv.x, uv.y}, {uv.z, uv.w}, col);
}

void UiBatcher::EmitText(const Mapper& m, const UiNode& n, const Text& t) {
    const TextLayout& layout = t.Layout(n.local.size());
    if (layout.glyphs.empty()) return;
    const glm::vec2 origin = n.local.min;
    const Color tint{n.textTint.r, n.textTint.g, n.textTint.b, n.textTint.a * n.alpha};
    const bool outline = t.outline.a > 0.0f && t.outlineWidth > 0.0f;
    const bool shadow = t.shadow.a > 0.0f;
    // Distance-field value units for a width in canvas units, at a glyph's size.
    auto grow = [](float width, float size) {
        // The floor on size avoids dividing by zero, and the cap of 110 keeps the edge value, 128
        // minus this, at 18 or more.
        return std::clamp(width * (Font::SDF_EM / std::max(size, 1.0f)) * Font::SDF_VALUE_PER_PIXEL, 0.0f, 110.0f);
    };
    // Passes are shadow, outline, then face. Each runs over the whole label before the next, so
    // one glyph's shadow or outline cannot cover its neighbour's face.
    for (int pass = 0; pass < 3; ++pass) {
        if ((pass == 0 && !shadow) || (pass == 1 && !outline)) continue;
        const glm::vec2 shift = pass == 0 ? t.shadowOffset : glm::vec2(0.0f);
        for (const LaidGlyph& g : layout.glyphs) {
            if (!g.visible) continue;
            Color c = pass == 0 ? t.shadow : (pass == 1 ? t.outline : g.color);
            // Shadow and outline have their own colour but follow the glyph's alpha, so they fade
            // along with it.
            if (pass != 2) c.a *= g.color.a;
            c = Mul(c, tint);
            if (c.a <= 0.0f) continue;
            uint8_t params[4] = {255, 128, 0, 0};
            // The shadow is widened too when there is an outline, so that it matches the outlined
            // shape.
            const float widen = (pass != 2 && outline) ? grow(t.outlineWidth, g.size) : 0.0f;
            params[1] = static_cast<uint8_t>(std::lround(128.0f - widen));
            if (pass == 0) params[2] = 40;  // soft shadows read better than hard copies
            const glm::vec2 lo = origin + g.min + shift, hi = origin + g.max + shift;
            const float base = origin.y + g.pen.y + shift.y;
            // The slant shears about the baseline: points on it stay put, and those above and
            // below move in opposite directions.
            const float skewLo = (lo.y - base) * g.italic, skewHi = (hi.y - base) * g.italic;
            Quad(m, {lo.x + skewLo, lo.y}, {hi.x + skewLo, lo.y}, {hi.x + skewHi, hi.y}, {lo.x + skewHi, hi.y}, g.uvMin,
                 g.uvMax, Pack(c), params);
        }
    }
}

void UiBatcher::EmitCaret(const Canvas& canvas, const UiNode& inputNode) {
    const InputField& in = *inputNode.input;
    const Text* text = in.textComponent.Get();
    if (text == nullptr) return;
    const auto& nodes = canvas.nodes();
    const int self = static_cast<int>(&inputNode - nodes.data());
    // The label may sit on the input's own node or on one below it. Its node is looked up because
    // the caret needs the label's offset, scale, tint and alpha; if it is not in this subtree, no
    // caret is drawn.
    for (int k = self; k < inputNode.end; ++k) {
        const UiNode& tn = nodes[static_cast<size_t>(k)];
        if (tn.text != text) continue;
        const TextLayout& layout = text->Layout(tn.local.size());
        const glm::vec2 pen = tn.local.min + layout.CaretPosition(in.caretPosition());
        const Font& font = UiAtlas::Shared().font(text->bold);
        const float size = layout.fontSize > 0.0f ? layout.fontSize : static_cast<float>(text->fontSize);
        // Half the caret's width: 2 units at size 50, and never below 1, which holds up to size
        // 25.
        const float half = std::max(1.0f, size * 0.04f);
        const Mapper m{tn.offset, tn.scale, canvas.scaleFactor(), screen_.y};
        Color c = Mul(text->color, tn.textTint);
        c.a *= tn.alpha;
        Rect(m, {{pen.x - half, pen.y + font.descent() * size}, {pen.x + half, pen.y + font.ascent() * size}}, white_,
             white_, Pack(c));
        return;
    }
}

void UiBatcher::EmitFocus(const Mapper& m, const UiNode& n) {
    const Sprite* ring = UiAtlas::Shared().FindSprite("outline");
    if (ring == nullptr) return;
    constexpr float PAD = 5.0f;
    const UiRect r{n.local.min - PAD, n.local.max + PAD};
    Color c = focusColor;
    // The pulse runs 1.2 times per second between 0.5 and 1.0 of the focus colour's alpha, and
    // fades with the node.
    c.a *= (0.75f + 0.25f * std::sin(Time::unscaledTime() * 2.0f * PI * 1.2f)) * n.alpha;
    EmitSliced(m, r, *ring, Pack(c));
}

void UiBatcher::BuildCanvas(Canvas& canvas) {
    const auto& nodes = canvas.nodes();
    if (nodes.empty()) return;
    ++stats_.canvases;
    const EventSystem* events = EventSystem::current();
    const Button* focused = events != nullptr ? events->focused() : nullptr;
    const float cs = canvas.scaleFactor();
    const UiRect screenRect{glm::vec2(0.0f), canvas.size()};
    auto clipOf = [&](const UiNode& n, UiRect& px) {
        if (n.clip < 0) return false;
        const UiRect& c = canvas.clips()[static_cast<size_t>(n.clip)];
        // Flipping y swaps the edges: on a screen 1080 high at scale 2, a clip from y 100 to 300
        // becomes 480 to 880.
        px = {{c.min.x * cs, screen_.y - c.max.y * cs}, {c.max.x * cs, screen_.y - c.min.y * cs}};
        return true;
    };
    // Draws a node's caret and focus ring on top of its subtree. Begin is called again with the
    // node's own clip, as its descendants may have left a scroll view's clip active.
    auto finishAfter = [&](int index) {
        const UiNode& n = nodes[static_cast<size_t>(index)];
        UiRect px;
        const bool scissor = clipOf(n, px);
        Begin(scissor, px);
        if (n.input != nullptr && n.input->caretVisible()) EmitCaret(canvas, n);
        if (n.button != nullptr && n.button == focused) EmitFocus({n.offset, n.scale, cs, screen_.y}, n);
    };

    // Which images are some button's target graphic, looked up once per canvas.
    graphics_.clear();
    // Layout leaves a node's button null when the component is disabled, so such a button tints
    // nothing. If two buttons share a graphic, the first in draw order wins.
    for (const UiNode& b : nodes)
        if (b.button != nullptr)
            if (const Image* g = b.button->graphic()) graphics_.emplace_back(g, b.button);

    after_.clear();
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        // A node's end is the index just past its subtree, so a node with end 7 is finished before
        // node 7 is drawn. Inner nodes are pushed later and so finish first.
        while (!after_.empty() && nodes[static_cast<size_t>(after_.back())].end <= i) {
            finishAfter(after_.back());
            after_.pop_back();
        }
        const UiNode& n = nodes[static_cast<size_t>(i)];
        // Alpha only falls going down, so a faded-out node hides its whole subtree.
        if (n.alpha <= 0.002f) {
            // The loop's increment then lands on n.end, the first node past the subtree.
            i = n.end - 1;
            continue;
        }
        UiRect px;
        const bool scissor = clipOf(n, px);
        // Culling compares canvas units, which world, clips and screenRect share; the pixel rect
        // is just for the scissor. An off-screen node is skipped alone, since its children may lie
        // outside its rect.
        const bool onScreen = Touches(n.world, screenRect) &&
                              (n.clip < 0 || Touches(n.world, canvas.clips()[static_cast<size_t>(n.clip)]));
        if (onScreen && (n.image != nullptr || n.text != nullptr)) {
            Begin(scissor, px);
            const Mapper m{n.offset, n.scale, cs, screen_.y};
            if (n.image != nullptr) {
                Color c = n.image->color;
                // A button's state tint applies to its target graphic wherever that sits.
                for (const auto& [g, b] : graphics_)
                    if (g == n.image) {
                        c = Mul(c, b->tint());
                        break;
                    }
                c.a *= n.alpha;
                EmitImage(m, n, *n.image, c);
            }
            if (n.text != nullptr) EmitText(m, n, *n.text);
        }
        if ((n.input != nullptr && n.input->isFocused()) || (n.button != nullptr && n.button == focused))
            after_.push_back(i);
    }
    // Subtrees that reach the last node end at nodes.size(), an index the loop above never visits,
    // so they are finished here.
    while (!after_.empty()) {
        finishAfter(after_.back());
        after_.pop_back();
    }
}

// Pointers into the previous lists must not be kept across this call, since the vectors are
// cleared and refilled.
void UiBatcher::Build(glm::vec2 screen) {
    screen_ = glm::max(screen, glm::vec2(1.0f));
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    stats_ = {};
    triangles_ = 0;
    white_ = UiAtlas::Shared().whitePixel();
    Canvas::Sorted(sorted_);
    // Layout runs for all canvases before any drawing, as BuildCanvas reads the nodes, clips and
    // scale it leaves behind.
    for (Canvas* c : sorted_) UiLayout::Run(*c, screen_);
    Begin(false, {});
    for (Canvas* c : sorted_) BuildCanvas(*c);
    // Begin reuses empty batches, so only the last can still be empty, for example when nothing
    // was visible.
    if (!batches_.empty() && batches_.back().indexCount == 0) batches_.pop_back();
    stats_.batches = static_cast<int>(batches_.size());
    stats_.vertices = static_cast<int>(vertices_.size());
    // Rounds up, so three radial slices count as two quads.
    stats_.quads = (triangles_ + 1) / 2;
}

}  // namespace engine
