#include "engine/ui/BuiltinSprites.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/ui/UiAtlas.hpp"

namespace engine {

namespace {

using glm::vec2;

// Built-ins are drawn at twice their size in canvas units.
constexpr float PPU = 2.0f;
constexpr float PI = 3.14159265358979f;

// ---- signed distances: negative inside, in the units of the point ----

float Circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }

float Box(vec2 p, vec2 c, vec2 half, float radius) {
    const vec2 q = glm::abs(p - c) - half + radius;
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// A stroke that is thick in the middle and sharp at both ends (claw marks).
float Taper(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r * std::pow(std::sin(PI * h), 0.7f) - 0.01f;
}

float Polygon(vec2 p, const std::vector<vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const vec2 e = v[j] - v[i], w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

// A ring of radius r and width w between angles a0 and a1 (radians, counter-clockwise), round caps.
float Arc(vec2 p, vec2 c, float r, float w, float a0, float a1) {
    const vec2 q = p - c;
    float a = std::atan2(q.y, q.x);
    while (a < a0) a += 2.0f * PI;
    if (a <= a1) return std::abs(glm::length(q) - r) - w * 0.5f;
    const vec2 e0 = c + r * vec2(std::cos(a0), std::sin(a0));
    const vec2 e1 = c + r * vec2(std::cos(a1), std::sin(a1));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - w * 0.5f;
}

vec2 Rotate(vec2 p, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {c * p.x + s * p.y, -s * p.x + c * p.y};
}

float Union(std::initializer_list<float> ds) { return std::min(ds); }
float Cut(float a, float b) { return std::max(a, -b); }

// ---- rasterising ----

// Coverage of a pixel by a shape whose distance is in pixels: exact for straight edges and circles.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Samples alpha(x, y) at pixel centres (y up, origin bottom left) into premultiplied white.
void Add(UiAtlas& atlas, const char* name, int w, int h, glm::vec4 border, bool pill,
         const std::function<float(vec2)>& alpha) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(h - y) - 0.5f);
            const auto a = static_cast<uint8_t>(std::lround(std::clamp(alpha(p), 0.0f, 1.0f) * 255.0f));
            uint8_t* o = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            o[0] = o[1] = o[2] = o[3] = a;
        }
    atlas.AddSprite(name, w, h, px.data(), border, PPU, pill);
}

// Icons are designed on a square from -1 to 1 (y up) and drawn 96 pixels wide (48 canvas units).
constexpr int ICON = 96;
void AddIcon(UiAtlas& atlas, const char* name, const std::function<float(vec2)>& shape) {
    const float half = ICON * 0.5f;
    Add(atlas, name, ICON, ICON, glm::vec4(0.0f), false,
        [&](vec2 p) { return Coverage(shape((p - vec2(half)) / half) * half); });
}

}  // namespace

void AddBuiltinSprites(UiAtlas& atlas) {
    // Panels: 16-unit corners at twice the size, with a few pixels of straight edge to stretch.
    {
        const int n = 80;
        const float r = 32.0f, b = 36.0f;
        Add(atlas, "rounded", n, n, glm::vec4(b), false,
            [&](vec2 p) { return Coverage(Box(p, vec2(n * 0.5f), vec2(n * 0.5f - 0.5f), r)); });
        Add(atlas, "outline", n, n, glm::vec4(b), false, [&](vec2 p) {
            const float d = Box(p, vec2(n * 0.5f), vec2(n * 0.5f - 0.5f), r);
            return Coverage(std::abs(d + 3.0f) - 3.0f);
        });
    }
    {
        const int w = 128, h = 64;
        Add(atlas, "pill", w, h, glm::vec4(h * 0.5f), true,
            [&](vec2 p) { return Coverage(Box(p, vec2(w, h) * 0.5f, vec2(w, h) * 0.5f - 0.5f, h * 0.5f - 0.5f)); });
    }
    {
        const int n = 128;
        Add(atlas, "circle", n, n, glm::vec4(0.0f), false,
            [&](vec2 p) { return Coverage(Circle(p, vec2(n * 0.5f), n * 0.5f - 0.5f)); });
        Add(atlas, "ring", n, n, glm::vec4(0.0f), false,
            [&](vec2 p) { return Coverage(std::abs(Circle(p, vec2(n * 0.5f), n * 0.5f - 8.0f)) - 7.0f); });
    }
    // Opaque at the top, clear at the bottom, eased so the fade has no visible start.
    Add(atlas, "gradient", 8, 128, glm::vec4(0.0f), false, [](vec2 p) {
        const float t = p.y / 128.0f;
        return t * t * (3.0f - 2.0f * t);
    });
    // A blurred rounded rect for drop shadows: sliced, the solid middle stretches and the blur keeps
    // its width. Draw it a little larger than the panel it sits under.
    {
        const int n = 128;
        const float inset = 40.0f, sigma = 14.0f;
        Add(atlas, "shadow", n, n, glm::vec4(56.0f), false, [&](vec2 p) {
            const float d = Box(p, vec2(n * 0.5f), vec2(n * 0.5f - inset), 20.0f);
            return d <= 0.0f ? 1.0f : std::exp(-(d * d) / (2.0f * sigma * sigma));
        });
    }

    AddIcon(atlas, "icon_pause", [](vec2 p) {
        return Union({Box(p, {-0.3f, 0.0f}, {0.15f, 0.62f}, 0.08f), Box(p, {0.3f, 0.0f}, {0.15f, 0.62f}, 0.08f)});
    });
    AddIcon(atlas, "icon_gear", [](vec2 p) {
        float d = Circle(p, {0, 0}, 0.56f);
        for (int i = 0; i < 8; ++i) {
            const vec2 q = Rotate(p, static_cast<float>(i) * PI / 4.0f);
            d = std::min(d, Box(q, {0.0f, 0.66f}, {0.15f, 0.2f}, 0.05f));
        }
        return Cut(d, Circle(p, {0, 0}, 0.24f));
    });
    AddIcon(atlas, "icon_home", [](vec2 p) {
        const float roof = Polygon(p, {{-0.86f, 0.02f}, {0.0f, 0.8f}, {0.86f, 0.02f}}) - 0.03f;
        const float body = Box(p, {0.0f, -0.38f}, {0.54f, 0.44f}, 0.05f);
        const float door = Box(p, {0.0f, -0.6f}, {0.15f, 0.3f}, 0.06f);
        return Cut(Union({roof, body}), door);
    });
    AddIcon(atlas, "icon_retry", [](vec2 p) {
        const float a = 1.0f;  // the gap at the top right, where the arrow head sits
        const float arc = Arc(p, {0, 0}, 0.54f, 0.2f, a, a + 2.0f * PI - 1.45f);
        const vec2 e = 0.54f * vec2(std::cos(a), std::sin(a));
        const vec2 n(std::cos(a), std::sin(a)), t(std::sin(a), -std::cos(a));
        const float head = Polygon(p, {e + n * 0.36f + t * 0.02f, e - n * 0.36f + t * 0.02f, e + t * 0.44f});
        return Union({arc, head});
    });
    AddIcon(atlas, "icon_next", [](vec2 p) {
        return Polygon(p, {{-0.42f, -0.62f}, {-0.42f, 0.62f}, {0.64f, 0.0f}}) - 0.06f;
    });
    AddIcon(atlas, "icon_close", [](vec2 p) {
        return Union(
            {Segment(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.14f), Segment(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.14f)});
    });
    AddIcon(atlas, "icon_heart", [](vec2 p) {
        p.y += 0.08f;
        const float lobes = Union({Circle(p, {-0.3f, 0.25f}, 0.35f), Circle(p, {0.3f, 0.25f}, 0.35f)});
        const float tip = Polygon(
            p, {{-0.579f, 0.037f}, {0.0f, -0.72f}, {0.579f, 0.037f}, {0.3f, 0.25f}, {0.0f, 0.15f}, {-0.3f, 0.25f}});
        return Union({lobes, tip});
    });
    AddIcon(atlas, "icon_bite", [](vec2 p) {
        float d = 1e9f;
        for (int i = 0; i < 3; ++i) {
            const float x = -0.42f + 0.42f * static_cast<float>(i);
            d = std::min(d, Taper(p, {x + 0.22f, 0.72f}, {x - 0.22f, -0.72f}, 0.13f));
        }
        return d;
    });
    AddIcon(atlas, "icon_warning", [](vec2 p) {
        const float tri = Polygon(p, {{-0.76f, -0.62f}, {0.76f, -0.62f}, {0.0f, 0.72f}}) - 0.08f;
        const float mark =
            Union({Segment(p, {0.0f, -0.04f}, {0.0f, 0.34f}, 0.085f), Circle(p, {0.0f, -0.34f}, 0.095f)});
        return Cut(tri, mark);
    });
    AddIcon(atlas, "icon_clock", [](vec2 p) {
        const float rim = std::abs(Circle(p, {0, 0}, 0.72f)) - 0.09f;
        const float hands =
            Union({Segment(p, {0, 0}, {0.0f, 0.46f}, 0.075f), Segment(p, {0, 0}, {0.32f, -0.12f}, 0.075f)});
        return Union({rim, hands});
    });
    AddIcon(atlas, "icon_star", [](vec2 p) {
        std::vector<vec2> v;
        for (int i = 0; i < 10; ++i) {
            const float a = PI * 0.5f + static_cast<float>(i) * PI / 5.0f;
            const float r = (i % 2 == 0) ? 0.86f : 0.36f;
            v.emplace_back(r * std::cos(a), r * std::sin(a) - 0.06f);
        }
        return Polygon(p, v) - 0.03f;
    });
    AddIcon(atlas, "icon_lock", [](vec2 p) {
        const float body = Box(p, {0.0f, -0.3f}, {0.56f, 0.42f}, 0.1f);
        const float shackle =
            Union({Arc(p, {0.0f, 0.22f}, 0.34f, 0.15f, 0.0f, PI), Segment(p, {-0.34f, 0.22f}, {-0.34f, -0.05f}, 0.075f),
                   Segment(p, {0.34f, 0.22f}, {0.34f, -0.05f}, 0.075f)});
        const float hole = Union({Circle(p, {0.0f, -0.22f}, 0.11f), Segment(p, {0.0f, -0.22f}, {0.0f, -0.48f}, 0.05f)});
        return Cut(Union({body, shackle}), hole);
    });
    AddIcon(atlas, "icon_tick", [](vec2 p) {
        return Union(
            {Segment(p, {-0.62f, 0.02f}, {-0.2f, -0.44f}, 0.16f), Segment(p, {-0.2f, -0.44f}, {0.64f, 0.5f}, 0.16f)});
    });
    // A pointer's arrow head in eight directions, "icon_arrow0" pointing right and each next one turned
    // 45 degrees anticlockwise, for widgets that cannot turn their image.
    for (int i = 0; i < ARROW_DIRECTIONS; ++i) {
        const std::string name = "icon_arrow" + std::to_string(i);
        const float a = static_cast<float>(i) * 2.0f * PI / static_cast<float>(ARROW_DIRECTIONS);
        AddIcon(atlas, name.c_str(), [a](vec2 p) {
            const vec2 q = Rotate(p, a);
            return Cut(Polygon(q, {{-0.55f, -0.7f}, {0.75f, 0.0f}, {-0.55f, 0.7f}}),
                       Polygon(q, {{-0.56f, -0.36f}, {-0.1f, 0.0f}, {-0.56f, 0.36f}})) -
                   0.04f;
        });
    }
}

}  // namespace engine
