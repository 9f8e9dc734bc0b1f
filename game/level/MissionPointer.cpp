/*
 * Picks the nearest live target of a mission still unmet and places the HUD arrow and the glow for
 * it. Relist gathers tagged objects from the active scene, Nearest filters them through OpenKinds
 * and Matches, and LateUpdate keeps or replaces the target, projects it to the screen, then hangs
 * the arrow over it or pushes it to the edge. The list may be many frames old, so candidates are
 * tested again whenever they are used. One frame counter drives both the relisting and the
 * picking.
 */
#include "game/level/MissionPointer.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Highlights.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/BuiltinSprites.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/army/ArmyManager.hpp"
#include "game/city/BuildingContruction.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/city/Vehicle.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/level/MapController.hpp"
#include "game/level/ScreenBox.hpp"

namespace game {

namespace {

bool Tagged(const engine::GameObject& go) {
    return go.tag == "House" || go.tag == "Car" || go.tag == "People" || go.tag == "Tank" || go.tag == "ArmyCar";
}

void Collect(engine::GameObject& go, std::vector<engine::Handle<engine::GameObject>>& out) {
    // An inactive object hides its whole subtree from the list; once activated, it is picked up by
    // a later Relist.
    if (!go.activeSelf()) return;
    if (Tagged(go)) out.emplace_back(&go);
    for (const auto& child : go.children()) Collect(*child, out);
}

bool AliveVehicle(const engine::GameObject& go) {
    const auto* v = go.GetComponent<Vehicle>();
    return v != nullptr && !v->dead();
}

}  // namespace

void MissionPointer::Describe(engine::TypeBuilder<MissionPointer>& t) { t.Field("arrow", &MissionPointer::arrow); }

bool MissionPointer::Matches(const engine::GameObject& go, TypeMission type) {
    // Checked again here because a candidate, or a parent of it, may have been switched off since
    // it was listed.
    if (!go.activeInHierarchy()) return false;
    switch (type) {
        case TypeMission::Car:
            return go.tag == "Car" && AliveVehicle(go);
        case TypeMission::Tank:
            return go.tag == "Tank" && AliveVehicle(go);
        case TypeMission::ArmyCar:
            return go.tag == "ArmyCar" && AliveVehicle(go);
        case TypeMission::People: {
            const auto* p = go.GetComponent<PeopleManager>();
            return go.tag == "People" && p != nullptr && !p->dead();
        }
        // Soldiers share the "People" tag with civilians, so the component decides which of the
        // two missions a unit belongs to.
        case TypeMission::Soldier: {
            const auto* s = go.GetComponent<ArmyManager>();
            return go.tag == "People" && s != nullptr && !s->dying();
        }
        case TypeMission::Building: {
            const auto* b = go.GetComponent<BuildingContruction>();
            return go.tag == "House" && b != nullptr && !b->isDead;
        }
    }
    // Reached by a type outside the enumeration, as a scene file may hold; such a mission gets no
    // target.
    return false;
}

void MissionPointer::OpenKinds(std::vector<TypeMission>& open) {
    open.clear();
    MapController* map = MapController::Get();
    if (map == nullptr) return;
    for (const Mission& m : map->missions) {
        const int* count = map->Counter(static_cast<int>(m.type));
        // A mission closes when its count reaches the target, so 3 of 3 is done.
        if (count != nullptr && *count >= m.target) continue;
        if (std::find(open.begin(), open.end(), m.type) == open.end()) open.push_back(m.type);
    }
}

void MissionPointer::SetOutlined(engine::GameObject* go) {
    engine::GameObject* was = outlined_.Get();
    // Takes the glow off the previous target before the handle moves on; otherwise two objects
    // would glow. Adding the glow is left to LateUpdate.
    if (was != nullptr && was != go) engine::Highlights::Get().Remove(was);
    outlined_ = go;
}

void MissionPointer::Start() {
    if (!arrow) arrow = gameObject()->FindChild("Arrow");
    Relist();
}

void MissionPointer::Relist() {
    candidates_.clear();
    for (const auto& root : engine::World::Get().activeScene().roots()) Collect(*root, candidates_);
}

engine::GameObject* MissionPointer::Nearest(const glm::vec3& from) {
    OpenKinds(open_);
    const std::vector<TypeMission>& open = open_;
    engine::GameObject* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& h : candidates_) {
        engine::GameObject* go = h.Get();
        if (go == nullptr) continue;
        if (std::none_of(open.begin(), open.end(), [go](TypeMission t) { return Matches(*go, t); })) continue;
        glm::vec3 d = go->transform().position() - from;
        // Height is ignored: an offset of (3, 50, 4) counts as a distance of 5.
        d.y = 0.0f;
        const float distance = glm::length(d);
        if (best == nullptr || distance < bestDistance) {
            best = go;
            bestDistance = distance;
        }
    }
    return best;
}

void MissionPointer::LateUpdate() {
    // RELIST_FRAMES is a multiple of PICK_FRAMES, so each fresh list is followed by a new pick in
    // the same frame.
    if (++frame_ % RELIST_FRAMES == 0) Relist();
    const PlayerController* player = PlayerController::Get();
    // The nearest is looked for again a few times a second; in between the arrow follows the one it
    // has while that is still wanted.
    engine::GameObject* go = target_.Get();
    if (go != nullptr && frame_ % PICK_FRAMES != 0) {
        OpenKinds(open_);
        if (std::none_of(open_.begin(), open_.end(), [go](TypeMission t) { return Matches(*go, t); })) go = nullptr;
    }
    // A target that has just been wrecked is replaced in this same frame. While there is none, the
    // search runs every frame.
    if (go == nullptr || frame_ % PICK_FRAMES == 0)
        go = player != nullptr ? Nearest(player->transform().position()) : nullptr;
    target_ = go;
    inView_ = false;
    engine::GameObject* arrowGo = arrow.Get();
    engine::Image* image = arrowGo != nullptr ? arrowGo->GetComponent<engine::Image>() : nullptr;
    auto* rect = arrowGo != nullptr ? arrowGo->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Camera* cam = engine::Camera::main();
    const auto* area = gameObject()->GetComponent<engine::RectTransform>();
    // The widths must be positive because the conversion below divides by the pixel width, and
    // later by the unit it yields.
    const bool ready = go != nullptr && cam != nullptr && area != nullptr && area->localRect().width() > 0.0f &&
                       area->screenRect().width() > 0.0f;
    if (!ready) {
        SetOutlined(nullptr);
        if (arrowGo != nullptr && arrowGo->activeSelf()) arrowGo->SetActive(false);
        return;
    }

    // Canvas units per pixel, from the area the arrow moves in (the whole screen).
    const engine::UiRect& px = area->screenRect();
    const glm::vec2 screen = px.max - px.min;
    // For example, an area 1280 units wide on 1920 pixels gives 2/3 of a unit per pixel.
    const float unit = area->localRect().width() / px.width();
    const glm::vec2 half(area->localRect().width() * 0.5f, area->localRect().height() * 0.5f);
    // The arrow hangs over the target's top, not its foot, so it does not sink into what stands before it.
    const ScreenBox box = ScreenBox::Of(*go, *cam, screen);
    glm::vec3 over = go->transform().position();
    if (box.valid) over.y = std::max(over.y, box.top);
    const glm::vec3 s = cam->WorldToScreenPoint(over, screen);
    // With a valid box any visible part counts, so a building can glow while its top is out of
    // view and the arrow still sits at the edge. Without one, the single point must be in front of
    // the camera and inside the screen.
    const bool onScreen = box.valid ? box.Overlaps(glm::vec2(0.0f), screen)
                                    : s.z > 0.0f && s.x >= 0.0f && s.y >= 0.0f && s.x <= screen.x && s.y <= screen.y;
    // Unscaled time keeps the glow breathing even when the game's time is slowed or stopped.
    pulse_ += engine::Time::unscaledDeltaTime();
    SetOutlined(onScreen ? go : nullptr);
    if (onScreen) {
        engine::Color c = OUTLINE_COLOR;
        // The cosine is mapped to 0..1, so alpha swings between 0.95 and 0.95 * 0.65, about 0.62,
        // once every 1.25 seconds.
        const float breath = 0.5f + 0.5f * std::cos(pulse_ * OUTLINE_PULSE_HZ * 2.0f * 3.14159265f);
        c.a *= OUTLINE_ALPHA_LOW + (1.0f - OUTLINE_ALPHA_LOW) * breath;
        // A 1440-pixel-high screen gets 14 pixels; below 720 the width stays at 7.
        engine::Highlights::Get().Set(go, c, OUTLINE_PIXELS * std::max(1.0f, screen.y / 720.0f));
    }

    // Canvas units from the centre, y up.
    glm::vec2 at((s.x - px.width() * 0.5f) * unit, (px.height() * 0.5f - s.y) * unit);
    const glm::vec2 inner = half - glm::vec2(EDGE_MARGIN);
    int sprite = 0;
    bool show = image != nullptr && rect != nullptr;
    // HOVER is taken off the height because the arrow is raised by that much next. On a canvas 720
    // units high, inner.y is 304, so a point up to 264 passes and the arrow ends at 304 at most.
    if (s.z > 0.0f && std::abs(at.x) <= inner.x && std::abs(at.y) <= inner.y - HOVER) {
        inView_ = true;
        at.y += HOVER;
        sprite = ARROW_DOWN;
        // Where it would lie over the dinosaur (a target just ahead of it, seen past its back or hidden
        // behind it) it hangs just above the dinosaur's head instead; with no room there the glow alone
        // shows the target.
        if (show && player != nullptr) {
            // Back in pixels, where y runs downward, so hovering higher means subtracting.
            const glm::vec2 centre(s.x, s.y - HOVER / unit);
            const glm::vec2 size = rect->sizeDelta / unit * 0.5f;
            const ScreenBox body = ScreenBox::Of(*player->gameObject(), *cam, screen);
            if (body.Overlaps(centre - size, centre + size)) {
                // The top of the dinosaur's box, turned into canvas units, plus half the arrow's
                // height rests the arrow on it.
                at.y = (px.height() * 0.5f - body.min.y) * unit + rect->sizeDelta.y * 0.5f;
                show = at.y <= inner.y;
            }
        }
    } else {
        if (s.z <= 0.0f) at = -at;  // behind the camera the projection mirrors
        // A point at the exact centre has no direction; straight down is used instead.
        if (glm::length(at) < 1e-3f) at = glm::vec2(0.0f, -1.0f);
        // Stretches or shrinks the offset until it meets the inner rectangle, keeping its
        // direction. With inner (584, 304), the offset (1168, 304) gets k = 0.5 and lands on (584,
        // 152). The small floor avoids dividing by zero.
        const float k = std::min(inner.x / std::max(std::abs(at.x), 1e-3f), inner.y / std::max(std::abs(at.y), 1e-3f));
        at *= k;
        const float angle = std::atan2(at.y, at.x);
        const int steps = engine::ARROW_DIRECTIONS;
        // Directions count counter-clockwise from the right. The second modulo folds negative
        // angles: with eight directions, straight down is -90 degrees, which gives -2 and then 6,
        // the same as ARROW_DOWN.
        sprite = (static_cast<int>(std::lround(angle / (2.0f * 3.14159265f) * steps)) % steps + steps) % steps;
    }
    if (arrowGo != nullptr && arrowGo->activeSelf() != show) arrowGo->SetActive(show);
    // Past this point both image and rect are known to be set, since show requires them.
    if (!show) return;
    rect->anchoredPosition = at;
    // The image is compared too, so a different arrow object gets its sprite even when the
    // direction is unchanged.
    if (sprite != shownSprite_ || shownOn_.Get() != image) {
        static const std::array<std::string, engine::ARROW_DIRECTIONS> NAMES = [] {
            std::array<std::string, engine::ARROW_DIRECTIONS> n;
            for (int i = 0; i < engine::ARROW_DIRECTIONS; ++i)
                n[static_cast<size_t>(i)] = "icon_arrow" + std::to_string(i);
            return n;
        }();
        image->sprite = NAMES[static_cast<size_t>(sprite)];
        shownSprite_ = sprite;
        shownOn_ = image;
    }
}

}  // namespace game
