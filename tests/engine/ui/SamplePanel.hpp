/*
 * Builds a full sample screen out of scene objects: one canvas for the backdrop and one for the
 * HUD and pause panel. Small helpers each do one step: make a node under a parent, give it a
 * rectangle, then attach an image or a text. BuildSamplePanel chains them from the back of the
 * screen to the front, and parents exist before their children. Objects are created in the World's
 * active scene, so the returned struct only points at them. Positions use a y axis that grows
 * upwards, which is why offsets from the top edge are negative.
 */
#pragma once
// A sample of the toolkit's look, built in code: a backdrop standing in for the 3D view, a few HUD
// pieces, and a rounded pause panel with a title, three icon buttons, a slider and a radial timer.
// The GL test draws it and checks pixels; ui_look renders it to a PNG to be looked at.

#include <glm/vec2.hpp>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Widgets.hpp"

namespace uitest {

// Holds plain pointers into the active scene and deletes nothing, so they are good only as long as
// the scene keeps those objects. Everything is null until BuildSamplePanel fills it in.
struct SamplePanel {
    // The HUD canvas; the backdrop has a canvas of its own that is not returned.
    engine::GameObject* canvas = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text* title = nullptr;
    // In the order left to right: Retry, Menu, Next.
    engine::Button* buttons[3] = {};
    engine::Slider* slider = nullptr;
    engine::Image* radial = nullptr;
};

namespace sample {

inline engine::Color Hex(unsigned rgb, float a = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
            static_cast<float>(rgb & 255) / 255.0f, a};
}

// A null parent leaves the object at the top level of the scene, as the two canvases are.
inline engine::GameObject* Node(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = engine::World::Get().activeScene().CreateObject(name);
    if (parent != nullptr) go->SetParent(parent, false);
    return go;
}

// Adds a new RectTransform, so call it once for each object and not on one that already has its
// own. Where the two anchors meet, size is the real size; where they are apart, size is added to
// the span between them, so {-8, -8} on a full stretch leaves a margin of 4 on each side.
inline engine::RectTransform* Place(engine::GameObject* go, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                                    glm::vec2 size, glm::vec2 pos) {
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = pos;
    return rt;
}

// Returns the image so that the caller can go on to set what is not a parameter, such as
// raycastTarget or the radial fill.
inline engine::Image* Img(engine::GameObject* go, const std::string& sprite, engine::Color c,
                          engine::ImageType type = engine::ImageType::Simple) {
    auto* img = go->AddComponent<engine::Image>();
    img->sprite = sprite;
    img->color = c;
    img->type = type;
    return img;
}

// Wrapping is off, so a string wider than its rectangle stays on one line instead of pushing a
// second line into its neighbours. Colour, shadow and outline are left for the caller to set on
// the returned text.
inline engine::Text* Label(engine::GameObject* go, const std::string& s, int size, engine::TextAnchor a,
                           bool bold = false) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = a;
    t->bold = bold;
    t->wrap = false;
    return t;
}

}  // namespace sample

inline SamplePanel BuildSamplePanel() {
    using namespace sample;
    using engine::TextAnchor;
    using glm::vec2;
    SamplePanel s;

    // A stand-in for the 3D view: sky, a street and a few blocks, so readability over a busy
    // background shows.
    engine::GameObject* back = Node(nullptr, "Backdrop");
    back->AddComponent<engine::RectTransform>();
    // The HUD canvas keeps the default sort order; the negative one here puts the backdrop behind
    // it.
    back->AddComponent<engine::Canvas>()->sortOrder = -10;
    Img(Node(back, "Sky"), "gradient", Hex(0x8fd0ff));
    // GetChild(0) is the Sky made on the line above. A node added to the backdrop before it would
    // be stretched in its place.
    Place(back->GetChild(0), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* ground = Node(back, "Ground");
    Place(ground, {0, 0}, {1, 0.42f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Img(ground, "", Hex(0x6f8a5a));
    const unsigned blocks[] = {0xd9a066, 0xc2c2c2, 0xe07a5f, 0x81b29a, 0xf2cc8f, 0x9aa5b1};
    for (int i = 0; i < 6; ++i) {
        auto* b = Node(back, "Block");
        // Blocks stand at 30% of the height, below the ground's top edge at 42%, so their feet
        // overlap the ground. Heights cycle through 120, 175 and 230, and a step of 215 with a
        // width of 150 leaves gaps of 65.
        Place(b, {0, 0.3f}, {0, 0.3f}, {0, 0}, {150.0f, 120.0f + 55.0f * static_cast<float>(i % 3)},
              {30.0f + 215.0f * static_cast<float>(i), 0});
        Img(b, "", Hex(blocks[i]));
    }

    s.canvas = Node(nullptr, "HUD");
    s.canvas->AddComponent<engine::RectTransform>();
    s.canvas->AddComponent<engine::Canvas>();

    // HUD corner pieces: score with a soft shadow, a pause button, a health bar.
    auto* score = Node(s.canvas, "Score");
    Place(score, {0, 1}, {0, 1}, {0, 1}, {400, 60}, {28, -20});
    auto* st = Label(score, "<b>12,450</b> <size=22><color=#ffd34d>×3</color></size>", 40, TextAnchor::UpperLeft);
    st->shadow = {0, 0, 0, 0.55f};
    st->shadowOffset = {2, -3};
    auto* pause = Node(s.canvas, "Pause");
    Place(pause, {1, 1}, {1, 1}, {1, 1}, {72, 72}, {-24, -20});
    Img(pause, "circle", Hex(0x1d2740, 0.85f));
    pause->AddComponent<engine::Button>();
    auto* pauseIcon = Node(pause, "Icon");
    Place(pauseIcon, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {34, 34}, {0, 0});
    // Taken out of raycasts so that the pointer meets the button's disc, not the icon lying over
    // it.
    Img(pauseIcon, "icon_pause", Hex(0xffffff))->raycastTarget = false;
    auto* hp = Node(s.canvas, "Health");
    Place(hp, {0, 1}, {0, 1}, {0, 1}, {300, 26}, {84, -92});
    Img(hp, "pill", Hex(0x1d2740, 0.8f), engine::ImageType::Sliced);
    auto* hpFill = Node(hp, "Fill");
    // Stretches over 70% of the bar, then loses 6 and shifts by 3 to leave a rim: 0.7 × 300 - 6 =
    // 204 wide, from x = 3 to 207. Change the anchor's 0.7 to show another health value.
    Place(hpFill, {0, 0}, {0.7f, 1}, {0, 0.5f}, {-6, -6}, {3, 0});
    Img(hpFill, "pill", Hex(0xff4d5e), engine::ImageType::Sliced);
    auto* heart = Node(s.canvas, "Heart");
    // Centred on the bar beside it: 83 + 22 and 92 + 13 both come to 105 below the top.
    Place(heart, {0, 1}, {0, 1}, {0, 1}, {44, 44}, {30, -83});
    Img(heart, "icon_heart", Hex(0xff4d5e));

    // The panel, on a soft shadow.
    auto* shadow = Node(s.canvas, "Shadow");
    // Added ahead of the panel so that it comes before it among the HUD's children. It sticks out
    // 30 at the sides, and the shift of 8 makes that 22 above and 38 below.
    Place(shadow, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {620, 500}, {0, -8});
    Img(shadow, "shadow", Hex(0x000000, 0.45f), engine::ImageType::Sliced);
    s.panel = Node(s.canvas, "Panel");
    Place(s.panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {560, 440}, {0, 0});
    Img(s.panel, "rounded", Hex(0x222c4a), engine::ImageType::Sliced);
    auto* band = Node(s.panel, "Band");
    Place(band, {0, 1}, {1, 1}, {0.5f, 1}, {-16, 92}, {0, -8});
    Img(band, "rounded", Hex(0x2f3b63), engine::ImageType::Sliced);

    auto* title = Node(s.panel, "Title");
    // Same height and offset as the band, which centres the text in it; change the two together.
    Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, 92}, {0, -8});
    s.title = Label(title, "PAUSED", 48, TextAnchor::MiddleCenter, true);
    s.title->color = Hex(0xffd34d);
    s.title->outline = Hex(0x141a2e);
    s.title->outlineWidth = 3.0f;
    auto* sub = Node(s.panel, "Subtitle");
    Place(sub, {0, 1}, {1, 1}, {0.5f, 1}, {-40, 40}, {0, -112});
    Label(sub, "Level 3  •  Missions <color=#7ee081>2</color>/3  •  Best 18,200", 22, TextAnchor::MiddleCenter)->color =
        Hex(0xc9d3f0);

    // Three buttons with icons.
    const char* icons[3] = {"icon_retry", "icon_home", "icon_next"};
    const char* names[3] = {"Retry", "Menu", "Next"};
    const unsigned colours[3] = {0xff8a3d, 0x4d8dff, 0x3ccf7a};
    for (int i = 0; i < 3; ++i) {
        auto* b = Node(s.panel, names[i]);
        // Centres at -172, 0 and 172 with a width of 156 leave gaps of 16, and the row spans -250
        // to 250 inside the panel's ±280.
        Place(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {156, 64}, {-172.0f + 172.0f * static_cast<float>(i), 14});
        Img(b, "pill", Hex(colours[i]), engine::ImageType::Sliced);
        s.buttons[i] = b->AddComponent<engine::Button>();
        auto* icon = Node(b, "Icon");
        Place(icon, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {34, 34}, {18, 0});
        Img(icon, icons[i], Hex(0xffffff))->raycastTarget = false;
        auto* label = Node(b, "Label");
        // Starts where the icon ends: 96 wide with its centre moved 22 to the right, it runs from
        // 52 to 148 in a button of 156, while the icon covers 18 to 52.
        Place(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-60, 0}, {22, 0});
        auto* t = Label(label, names[i], 26, TextAnchor::MiddleCenter, true);
        t->shadow = {0, 0, 0, 0.3f};
        t->shadowOffset = {0, -2};
    }

    // A slider: track, fill, handle.
    auto* musicLabel = Node(s.panel, "MusicLabel");
    Place(musicLabel, {0, 0}, {0, 0}, {0, 0.5f}, {120, 40}, {40, 124});
    Label(musicLabel, "Music", 24, TextAnchor::MiddleLeft)->color = Hex(0xc9d3f0);
    auto* slider = Node(s.panel, "Slider");
    Place(slider, {0, 0}, {0, 0}, {0, 0.5f}, {250, 22}, {140, 124});
    Img(slider, "pill", Hex(0x141a2e), engine::ImageType::Sliced);
    s.slider = slider->AddComponent<engine::Slider>();
    auto* area = Node(slider, "FillArea");
    Place(area, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-8, -8}, {0, 0});
    auto* fill = Node(area, "Fill");
    Place(fill, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Img(fill, "pill", Hex(0x4dd0ff), engine::ImageType::Sliced);
    auto* handleArea = Node(slider, "HandleArea");
    // Shorter than the track by 10 at each end, so the handle's centre stops before the rounded
    // tips.
    Place(handleArea, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, 0}, {0, 0});
    auto* handle = Node(handleArea, "Handle");
    // The anchors span the height only, so the handle is 34 wide and 22 + 12 = 34 high: a circle
    // that overhangs the track.
    Place(handle, {0, 0}, {0, 1}, {0.5f, 0.5f}, {34, 12}, {0, 0});
    Img(handle, "circle", Hex(0xffffff));
    // Both rectangles are handed over before the value is set, so the slider has them when 0.62 is
    // applied.
    s.slider->fillRect = fill;
    s.slider->handleRect = handle;
    s.slider->SetValueWithoutNotify(0.62f);

    // A radial timer: dark disc, filled ring, clock icon and the seconds.
    auto* timer = Node(s.panel, "Timer");
    Place(timer, {1, 0}, {1, 0}, {1, 0}, {112, 112}, {-40, 60});
    Img(timer, "circle", Hex(0x141a2e));
    auto* ring = Node(timer, "Ring");
    Place(ring, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-8, -8}, {0, 0});
    s.radial = Img(ring, "ring", Hex(0xffd34d), engine::ImageType::Filled);
    s.radial->fillMethod = engine::FillMethod::Radial360;
    s.radial->fillOrigin = 2;
    // Matches the label below: 39 of 60 seconds is 0.65. Change both together.
    s.radial->fillAmount = 0.65f;
    auto* secs = Node(timer, "Seconds");
    Place(secs, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Label(secs, "0:39", 26, TextAnchor::MiddleCenter, true);
    auto* tip = Node(s.panel, "Tip");
    // Occupies 26 to 56 above the panel's bottom edge, just under the timer, which begins at 60.
    Place(tip, {0, 0}, {1, 0}, {0.5f, 0}, {-80, 30}, {0, 26});
    Label(tip, "Tip: <i>stomp</i> tanks for <b>×2</b> points<sup>★</sup>", 20, TextAnchor::MiddleLeft)->color =
        Hex(0x9fb0dd);

    // Icon strip along the bottom, to see every built-in at a glance.
    const char* strip[] = {"icon_gear",    "icon_close", "icon_heart", "icon_bite",
                           "icon_warning", "icon_clock", "icon_star",  "icon_lock"};
    for (int i = 0; i < 8; ++i) {
        auto* ic = Node(s.canvas, strip[i]);
        // Eight icons 70 apart, from -245 to 245, so the strip is centred on the screen.
        Place(ic, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {40, 40}, {-245.0f + 70.0f * static_cast<float>(i), 22});
        // Index 4 is the warning icon in yellow and index 3 the bite icon in red; reordering the
        // strip moves these colours to other icons.
        Img(ic, strip[i], i == 4 ? Hex(0xffd34d) : (i == 3 ? Hex(0xff4d5e) : Hex(0xffffff)));
    }
    return s;
}

}  // namespace uitest
