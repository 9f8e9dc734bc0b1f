// CPU cost of the UI per frame on a HUD-like tree of about 80 widgets with 15 labels that change
// every frame (score, timer, combo, missions, ammo): layout, pointer routing (a held stick being
// dragged), the widgets' own updates, and batching. No GL: this is what every frame costs before
// the draw calls, which are reported as a counter.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/CountingNew.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/UiBatcher.hpp"
#include "engine/ui/Widgets.hpp"

namespace {

using engine::GameObject;
using glm::vec2;

// Records the stick's drags, as the game's joystick would.
class Stick : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IDragHandler {
public:
    vec2 offset{0.0f};
    void OnPointerDown(const engine::PointerEventData&) override { offset = vec2(0.0f); }
    void OnDrag(const engine::PointerEventData& e) override { offset += e.canvasDelta; }
};

GameObject* Node(GameObject* parent, const char* name, vec2 anchor, vec2 size, vec2 pos) {
    GameObject* go = engine::World::Get().activeScene().CreateObject(name);
    if (parent != nullptr) go->SetParent(parent, false);
    go->AddComponent<engine::RectTransform>()->Pin(anchor, size, pos);
    return go;
}
engine::Image* Img(GameObject* go, const char* sprite, engine::ImageType type = engine::ImageType::Simple) {
    auto* i = go->AddComponent<engine::Image>();
    i->sprite = sprite;
    i->type = type;
    return i;
}
engine::Text* Txt(GameObject* go, int size) {
    auto* t = go->AddComponent<engine::Text>();
    t->fontSize = size;
    t->wrap = false;
    t->outline = {0, 0, 0, 0.8f};
    return t;
}

struct Hud {
    std::vector<engine::Text*> live;  // labels rewritten every frame
    engine::Image* cooldown = nullptr;
    engine::Slider* health = nullptr;
    vec2 stickCentre{0.0f};
    int nodes = 0;
};

Hud BuildHud() {
    Hud h;
    GameObject* canvas = engine::World::Get().activeScene().CreateObject("HUD");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    // Top left: score, combo, health bar with a heart.
    h.live.push_back(Txt(Node(canvas, "Score", {0, 1}, {300, 50}, {20, -20}), 40));
    h.live.push_back(Txt(Node(canvas, "Combo", {0, 1}, {200, 40}, {20, -70}), 28));
    GameObject* hp = Node(canvas, "Health", {0, 1}, {300, 24}, {70, -120});
    Img(hp, "pill", engine::ImageType::Sliced);
    h.health = hp->AddComponent<engine::Slider>();
    h.health->interactable = false;
    GameObject* fill = Node(hp, "Fill", {0, 0}, {0, 0}, {0, 0});
    fill->GetComponent<engine::RectTransform>()->Stretch(3.0f);
    Img(fill, "pill", engine::ImageType::Sliced);
    h.health->fillRect = fill;
    Img(Node(canvas, "Heart", {0, 1}, {40, 40}, {20, -112}), "icon_heart");
    // Top centre: timer with a clock; three missions, each icon + label.
    Img(Node(canvas, "Clock", {0.5f, 1}, {36, 36}, {-70, -20}), "icon_clock");
    h.live.push_back(Txt(Node(canvas, "Time", {0.5f, 1}, {120, 40}, {20, -20}), 36));
    for (int i = 0; i < 3; ++i) {
        GameObject* row = Node(canvas, "Mission", {1, 1}, {260, 36}, {-20, -120 - 40.0f * static_cast<float>(i)});
        Img(row, "rounded", engine::ImageType::Sliced);
        Img(Node(row, "Icon", {0, 0.5f}, {28, 28}, {6, 0}), "icon_star");
        h.live.push_back(Txt(Node(row, "Label", {0, 0.5f}, {200, 30}, {40, 0}), 22));
    }
    // Top right: pause and settings buttons.
    for (const char* icon : {"icon_pause", "icon_gear"}) {
        GameObject* b = Node(canvas, "Button", {1, 1}, {64, 64}, {-20 - (icon[5] == 'g' ? 80.0f : 0.0f), -20});
        Img(b, "circle");
        b->AddComponent<engine::Button>();
        Img(Node(b, "Icon", {0.5f, 0.5f}, {32, 32}, {0, 0}), icon)->raycastTarget = false;
    }
    // Bottom left: the stick.
    GameObject* stick = Node(canvas, "Stick", {0, 0}, {260, 260}, {40, 40});
    Img(stick, "ring");
    stick->AddComponent<Stick>();
    Img(Node(stick, "Knob", {0.5f, 0.5f}, {110, 110}, {0, 0}), "circle")->raycastTarget = false;
    h.stickCentre = {40 + 130, 720 - 40 - 130};
    // Bottom right: attack and skill buttons, the skill with a radial cool-down and a count.
    for (int i = 0; i < 2; ++i) {
        GameObject* b = Node(canvas, "Action", {1, 0}, {140, 140}, {-40 - 170.0f * static_cast<float>(i), 40});
        Img(b, "circle");
        b->AddComponent<engine::Button>();
        Img(Node(b, "Icon", {0.5f, 0.5f}, {64, 64}, {0, 0}), i == 0 ? "icon_bite" : "icon_star")->raycastTarget = false;
        GameObject* ring = Node(b, "Cooldown", {0.5f, 0.5f}, {140, 140}, {0, 0});
        engine::Image* c = Img(ring, "ring", engine::ImageType::Filled);
        c->fillMethod = engine::FillMethod::Radial360;
        c->raycastTarget = false;
        if (i == 1) h.cooldown = c;
        h.live.push_back(Txt(Node(b, "Count", {1, 0}, {50, 30}, {0, 0}), 22));
    }
    // Weapon slots along the bottom: frame, icon, ammo count.
    for (int i = 0; i < 4; ++i) {
        GameObject* slot = Node(canvas, "Slot", {0.5f, 0}, {80, 80}, {-150 + 100.0f * static_cast<float>(i), 30});
        Img(slot, "rounded", engine::ImageType::Sliced);
        slot->AddComponent<engine::Button>();
        Img(Node(slot, "Icon", {0.5f, 0.5f}, {48, 48}, {0, 0}), "icon_lock")->raycastTarget = false;
        h.live.push_back(Txt(Node(slot, "Ammo", {1, 0}, {60, 26}, {-4, 4}), 20));
    }
    // The army warning: strip, icon, text.
    GameObject* warn = Node(canvas, "Warning", {0.5f, 1}, {420, 50}, {0, -90});
    Img(warn, "pill", engine::ImageType::Sliced);
    Img(Node(warn, "Icon", {0, 0.5f}, {36, 36}, {10, 0}), "icon_warning");
    h.live.push_back(Txt(Node(warn, "Text", {0, 0.5f}, {360, 40}, {56, 0}), 26));
    h.live.push_back(Txt(Node(canvas, "Fps", {0, 0}, {100, 20}, {4, 4}), 14));
    // A weapon strip: eight more small icons with frames.
    for (int i = 0; i < 8; ++i) {
        GameObject* f = Node(canvas, "Strip", {1, 0.5f}, {56, 56}, {-20, 200 - 60.0f * static_cast<float>(i)});
        Img(f, "rounded", engine::ImageType::Sliced);
        Img(Node(f, "Icon", {0.5f, 0.5f}, {36, 36}, {0, 0}), "icon_star")->raycastTarget = false;
    }
    // A combo meter: frame, fourteen pips, a kills counter with its icon.
    GameObject* meter = Node(canvas, "Meter", {0, 1}, {300, 30}, {20, -160});
    Img(meter, "pill", engine::ImageType::Sliced);
    for (int i = 0; i < 14; ++i)
        Img(Node(meter, "Pip", {0, 0.5f}, {16, 16}, {8 + 20.5f * static_cast<float>(i), 0}), "circle")->raycastTarget =
            false;
    Img(Node(canvas, "KillsIcon", {0, 1}, {30, 30}, {20, -200}), "icon_bite");
    h.live.push_back(Txt(Node(canvas, "Kills", {0, 1}, {120, 30}, {56, -200}), 24));
    h.nodes = static_cast<int>(canvas->GetComponentsInChildren<engine::RectTransform>().size());
    return h;
}

void Frame(Hud& h, engine::UiBatcher& batcher, long frame) {
    // Fifteen labels with new numbers, as a busy level rewrites them.
    for (size_t i = 0; i < h.live.size(); ++i) h.live[i]->text = std::to_string(frame * 7 + static_cast<long>(i) * 13);
    h.cooldown->fillAmount = static_cast<float>(frame % 100) / 100.0f;
    h.health->SetValue(static_cast<float>(frame % 50) / 50.0f);
    engine::Input& in = engine::Input::Get();
    in.BeginFrame();
    const float wobble = static_cast<float>(frame % 20) - 10.0f;
    in.PushPointer(engine::PointerEvent::Type::Move, 1, h.stickCentre + vec2(wobble * 3.0f, 0.0f));
    engine::World::Get().Step();
    batcher.Build(glm::vec2(in.screenSize()));
}

void BM_HudFrame(benchmark::State& state) {
    engine::World::Reset();
    engine::Input::Get().Reset();
    engine::EventSystem events;
    engine::World::Get().AddSystem(&events);
    engine::UiBatcher batcher;
    Hud hud = BuildHud();
    // The stick is held for the whole run.
    engine::Input::Get().PushPointer(engine::PointerEvent::Type::Down, 1, hud.stickCentre);
    long frame = 0;
    for (int i = 0; i < 120; ++i) Frame(hud, batcher, frame++);  // glyphs made, buffers grown
    const long before = bench::allocations.load();
    for (auto _ : state) Frame(hud, batcher, frame++);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench::allocations.load() - before) /
                                                            static_cast<double>(state.iterations()));
    state.counters["draw_calls"] = batcher.stats().batches;
    state.counters["quads"] = batcher.stats().quads;
    state.counters["widgets"] = hud.nodes;
    state.counters["changing_texts"] = static_cast<double>(hud.live.size());
    engine::World::Reset();
    engine::Input::Get().Reset();
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
