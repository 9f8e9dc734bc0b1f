#include "app/report/SanityReport.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/ComponentCast.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/dinosaur/PlayerController.hpp"

namespace sanity {

namespace {

constexpr float PLAYER_LIMIT = 3.0f;     // the dinosaur higher than this is named in the log once
constexpr float ABOVE_LIMIT = 1.0f;      // a pedestrian higher than this over the ground is off it
constexpr float BELOW_LIMIT = 0.3f;      // and lower than this under it
constexpr float UNDER_MAP = 2.0f;        // a body this far under the lowest ground has fallen through
constexpr float TERRAIN_TOP = 1.0f;      // the ground's surfaces lie below this; the edge walls' tops do not
constexpr float RAY_FROM = 500.0f;       // height the ground rays start from
constexpr int LIST_REFRESH_FRAMES = 30;  // bodies and people are looked up again this often
constexpr float GRID_CELL = 16.0f;       // metres: the boxes are listed by the cells of this grid they cover
constexpr int GRID_MAX = 256;            // cells a side at most

// A terrain box as the ground test sees it: the world-to-box matrix that maps the box onto the cube
// [-1, 1]³, and the box's extent on x and z.
struct TerrainBox {
    engine::Handle<engine::Collider> collider;
    glm::mat4 toUnit{1.0f};
    glm::vec2 lo{0.0f}, hi{0.0f};
};

struct State {
    const engine::Scene* scene = nullptr;
    std::set<const engine::Collider*> terrain;  // the colliders under "Colliders": ground, pavements, walls
    // When every solid terrain collider is a box (the city levels), the ground under a point is found
    // from the boxes themselves, which is what a ray from above meets of them, without a ray through
    // the crowd: a ray a frame for every pedestrian cost more than the rest of the frame.
    bool boxesOnly = false;
    std::vector<TerrainBox> boxes;
    std::vector<uint8_t> live;  // per box: taking part this frame
    // The boxes over each cell of a grid on x and z (row by row from `gridLo`), so a point is tested only
    // against the boxes that may lie under it.
    glm::vec2 gridLo{0.0f};
    float gridCell = GRID_CELL;
    int gridW = 0, gridH = 0;
    std::vector<std::vector<uint32_t>> cells;
    float mapHalf = 0.0f;  // the ground collider's half-size on x and z
    std::vector<engine::Handle<engine::Rigidbody>> bodies;
    std::vector<engine::Handle<game::PeopleManager>> people;
    int frame = 0;
    bool sampled = false;
    float playerMaxHeight = 0.0f;
    // Each counted once by its own handle: a pointer may be reused once the object is gone.
    std::vector<engine::HandleBase> offGround;
    std::vector<engine::HandleBase> outOfMap;
};

State& S() {
    static State s;
    return s;
}

void LearnBoxes(State& s, const engine::GameObject& colliders) {
    s.boxes.clear();
    s.boxesOnly = true;
    for (engine::Collider* c : colliders.GetComponentsInChildren<engine::Collider>(true)) {
        if (c->isTrigger) continue;  // rays pass through triggers
        const auto* box = dynamic_cast<const engine::BoxCollider*>(c);
        if (box == nullptr) {
            s.boxesOnly = false;  // another shape: rays it is
            s.boxes.clear();
            return;
        }
        const glm::mat4 toWorld = c->transform().LocalToWorld() * glm::translate(glm::mat4(1.0f), box->center.get()) *
                                  glm::scale(glm::mat4(1.0f), box->size.get() * 0.5f);
        TerrainBox t;
        t.collider = c;
        t.toUnit = glm::inverse(toWorld);
        t.lo = glm::vec2(std::numeric_limits<float>::max());
        t.hi = glm::vec2(std::numeric_limits<float>::lowest());
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec4 p = toWorld * glm::vec4(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f,
                                                    corner & 4 ? 1.0f : -1.0f, 1.0f);
            t.lo = glm::min(t.lo, glm::vec2(p.x, p.z));
            t.hi = glm::max(t.hi, glm::vec2(p.x, p.z));
        }
        s.boxes.push_back(t);
    }
    s.cells.clear();
    s.gridW = s.gridH = 0;
    if (s.boxes.empty()) return;
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const TerrainBox& b : s.boxes) {
        lo = glm::min(lo, b.lo);
        hi = glm::max(hi, b.hi);
    }
    s.gridLo = lo;
    s.gridCell = std::max(GRID_CELL, std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(GRID_MAX));
    s.gridW = static_cast<int>((hi.x - lo.x) / s.gridCell) + 1;
    s.gridH = static_cast<int>((hi.y - lo.y) / s.gridCell) + 1;
    s.cells.assign(static_cast<size_t>(s.gridW) * static_cast<size_t>(s.gridH), {});
    for (uint32_t i = 0; i < s.boxes.size(); ++i) {
        const TerrainBox& b = s.boxes[i];
        const int x0 = static_cast<int>((b.lo.x - lo.x) / s.gridCell),
                  x1 = static_cast<int>((b.hi.x - lo.x) / s.gridCell);
        const int z0 = static_cast<int>((b.lo.y - lo.y) / s.gridCell),
                  z1 = static_cast<int>((b.hi.y - lo.y) / s.gridCell);
        for (int z = std::max(z0, 0); z <= std::min(z1, s.gridH - 1); ++z)
            for (int x = std::max(x0, 0); x <= std::min(x1, s.gridW - 1); ++x)
                s.cells[static_cast<size_t>(z) * static_cast<size_t>(s.gridW) + static_cast<size_t>(x)].push_back(i);
    }
}

// A new scene: its ground and lists; the figures run on over the whole run.
void Learn(State& s, const engine::Scene& scene) {
    s.scene = &scene;
    s.terrain.clear();
    s.mapHalf = 0.0f;
    s.bodies.clear();
    s.people.clear();
    s.frame = 0;
    const engine::GameObject* colliders = scene.Find("Colliders");
    if (colliders == nullptr) return;
    for (const engine::Collider* c : colliders->GetComponentsInChildren<engine::Collider>(true)) s.terrain.insert(c);
    LearnBoxes(s, *colliders);
    if (const engine::GameObject* ground = colliders->FindChild("GroundCollider"))
        if (const auto* box = ground->GetComponent<engine::BoxCollider>())
            s.mapHalf = std::min(box->size.get().x * ground->transform().lossyScale().x,
                                 box->size.get().z * ground->transform().lossyScale().z) /
                        2;
}

// Every active body and pedestrian, in one walk of the scene (as GetComponentsInChildren would find them).
void Gather(State& s, const engine::GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
        if (auto* b = engine::ComponentCast<engine::Rigidbody>(c.get()))
            s.bodies.emplace_back(b);
        else if (auto* p = engine::ComponentCast<game::PeopleManager>(c.get()))
            s.people.emplace_back(p);
    }
    for (const auto& ch : go.children()) Gather(s, *ch);
}

void Relist(State& s, const engine::Scene& scene) {
    s.bodies.clear();
    s.people.clear();
    for (const auto& root : scene.roots()) Gather(s, *root);
}

// Counts `go` once, and names it in the log the first time.
void Note(std::vector<engine::HandleBase>& seen, const engine::GameObject* go, const char* what, float height) {
    const engine::HandleBase h(go);
    if (std::find(seen.begin(), seen.end(), h) != seen.end()) return;
    seen.push_back(h);
    const glm::vec3 at = go->transform().position();
    engine::Log::Warning("sanity: {} {} at ({:.1f}, {:.1f}, {:.1f}), {:.2f} m from the ground", go->name, what, at.x,
                         at.y, at.z, height);
}

// Where a ray from high above first meets box `b` over (x, z): the top of the vertical line's stretch
// inside it, if the line crosses it.
std::optional<float> TopOf(const TerrainBox& b, float x, float z) {
    if (x < b.lo.x || x > b.hi.x || z < b.lo.y || z > b.hi.y) return std::nullopt;
    // The line (x, y, z) for every y, in the box's unit space: origin + y * dir.
    const glm::vec3 origin(b.toUnit * glm::vec4(x, 0.0f, z, 1.0f));
    const glm::vec3 dir(b.toUnit * glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
    float enter = -std::numeric_limits<float>::max(), leave = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        if (std::abs(dir[i]) < 1e-12f) {
            if (std::abs(origin[i]) > 1.0f) return std::nullopt;
            continue;
        }
        const float a = (-1.0f - origin[i]) / dir[i], c = (1.0f - origin[i]) / dir[i];
        enter = std::max(enter, std::min(a, c));
        leave = std::min(leave, std::max(a, c));
    }
    if (enter > leave || leave > RAY_FROM || leave < -RAY_FROM) return std::nullopt;
    return leave;
}

// The top of the ground under (x, z): the highest terrain surface a ray from high above meets.
std::optional<float> GroundUnder(const State& s, const glm::vec3& at) {
    std::optional<float> top;
    if (s.boxesOnly) {
        // Outside every box's stretch on x and z, or not a number: under no box.
        const float gx = (at.x - s.gridLo.x) / s.gridCell, gz = (at.z - s.gridLo.y) / s.gridCell;
        if (!(gx >= 0.0f && gz >= 0.0f && gx < static_cast<float>(s.gridW) && gz < static_cast<float>(s.gridH)))
            return top;
        const auto& cell = s.cells[static_cast<size_t>(gz) * static_cast<size_t>(s.gridW) + static_cast<size_t>(gx)];
        for (const uint32_t i : cell) {
            if (s.live[i] == 0) continue;
            const auto y = TopOf(s.boxes[i], at.x, at.z);
            if (!y || *y > TERRAIN_TOP) continue;
            if (!top || *y > *top) top = y;
        }
        return top;
    }
    const auto hits = engine::Physics::RaycastAll({at.x, RAY_FROM, at.z}, {0.0f, -1.0f, 0.0f}, 2 * RAY_FROM);
    for (const auto& h : hits) {
        if (h.point.y > TERRAIN_TOP || s.terrain.count(h.collider) == 0) continue;
        if (!top || h.point.y > *top) top = h.point.y;
    }
    return top;
}

}  // namespace

void Sample() {
    State& s = S();
    const engine::Scene& scene = engine::World::Get().activeScene();
    if (s.scene != &scene) Learn(s, scene);
    if (s.terrain.empty()) return;  // not a city level
    if (s.frame++ % LIST_REFRESH_FRAMES == 0) Relist(s, scene);
    s.sampled = true;
    s.live.resize(s.boxes.size());
    for (size_t i = 0; i < s.boxes.size(); ++i) {
        const engine::Collider* c = s.boxes[i].collider.Get();
        s.live[i] = c != nullptr && c->isActiveAndEnabled() && !c->isTrigger ? 1 : 0;
    }

    if (const game::PlayerController* p = game::PlayerController::Get()) {
        const glm::vec3 at = p->transform().position();
        if (const auto ground = GroundUnder(s, at)) {
            const float height = at.y - *ground;
            if (height > PLAYER_LIMIT && s.playerMaxHeight <= PLAYER_LIMIT)
                engine::Log::Warning("sanity: the dinosaur is {:.2f} m above the ground at ({:.1f}, {:.1f}, {:.1f})",
                                     height, at.x, at.y, at.z);
            s.playerMaxHeight = std::max(s.playerMaxHeight, height);
        }
    }
    for (const auto& h : s.people) {
        const game::PeopleManager* person = h.Get();
        if (person == nullptr || !person->gameObject()->activeInHierarchy()) continue;
        const glm::vec3 at = person->transform().position();
        const auto ground = GroundUnder(s, at);
        if (!ground) continue;  // off the map: counted there
        if (at.y - *ground > ABOVE_LIMIT || *ground - at.y > BELOW_LIMIT)
            Note(s.offGround, person->gameObject(), person->dead() ? "(trampled) off the ground" : "off the ground",
                 at.y - *ground);
    }
    for (const auto& h : s.bodies) {
        const engine::Rigidbody* body = h.Get();
        if (body == nullptr || !body->gameObject()->activeInHierarchy()) continue;
        const glm::vec3 at = body->transform().position();
        const bool outside = std::abs(at.x) > s.mapHalf || std::abs(at.z) > s.mapHalf;
        if (outside || at.y < -UNDER_MAP || !std::isfinite(at.y))
            Note(s.outOfMap, body->gameObject(), "out of the map", at.y);
    }
}

void AddToReport(nlohmann::ordered_json& report) {
    const State& s = S();
    if (!s.sampled) return;
    report["sanity"] = {{"playerMaxHeight", s.playerMaxHeight},
                        {"peopleOffGround", s.offGround.size()},
                        {"outOfMap", s.outOfMap.size()}};
}

}  // namespace sanity
