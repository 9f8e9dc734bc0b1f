#include "game/city/Tumble.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "game/core/Layers.hpp"

namespace game {

namespace {

constexpr glm::vec3 UP(0.0f, 1.0f, 0.0f);

// The lowest point of `go`'s box collider below its origin when the object is turned by `turn`; 0
// without a box (the origin stands on the ground).
float LowestUnder(const engine::GameObject& go, const glm::quat& turn) {
    const auto* box = go.GetComponent<engine::BoxCollider>();
    if (box == nullptr) return 0.0f;
    const glm::vec3 scale = go.transform().lossyScale();
    const glm::vec3 c = box->center * scale, h = box->size * scale * 0.5f;
    const glm::mat3 axes = glm::mat3_cast(turn);
    const float reach = std::abs(axes[0].y) * h.x + std::abs(axes[1].y) * h.y + std::abs(axes[2].y) * h.z;
    return (turn * c).y - reach;
}

// How far `go`'s box reaches from its centre along the flat unit direction `dir`.
float ReachAlong(const engine::GameObject& go, const glm::vec3& dir) {
    const auto* box = go.GetComponent<engine::BoxCollider>();
    if (box == nullptr) return 1.0f;
    const glm::vec3 h = box->size * go.transform().lossyScale() * 0.5f;
    const glm::mat3 axes = glm::mat3_cast(go.transform().rotation());
    return std::abs(glm::dot(axes[0], dir)) * h.x + std::abs(glm::dot(axes[1], dir)) * h.y +
           std::abs(glm::dot(axes[2], dir)) * h.z;
}

// Metres `go` may slide along `dir` before its box meets something that does not give way: a building,
// a wall, another parked thing. Dynamic bodies, the giant and the trampled are pushed or walked through.
float RoomAlong(const engine::GameObject& go, const glm::vec3& dir, float wanted) {
    const glm::vec3 at = go.transform().position();
    const float reach = ReachAlong(go, dir);
    const uint32_t mask = engine::Physics::ALL_LAYERS & ~(1u << PLAYER_LAYER) & ~(1u << CORPSE_LAYER);
    float room = wanted;
    for (const float height : {0.4f, 1.2f}) {
        for (const engine::RaycastHit& h : engine::Physics::RaycastAll(at + UP * height, dir, wanted + reach, mask)) {
            const engine::GameObject* other = h.collider != nullptr ? h.collider->gameObject() : nullptr;
            if (other == nullptr || other == &go) continue;
            if (const auto* b = other->GetComponent<engine::Rigidbody>(); b != nullptr && !b->isKinematic) continue;
            room = std::min(room, std::max(0.0f, h.distance - reach - 0.1f));
        }
    }
    return room;
}

}  // namespace

BodyStats& BodyStats::Get() {
    static BodyStats s;
    return s;
}

glm::vec3 Tumble::AwayFrom(const glm::vec3& giant, const glm::vec3& heading, const glm::vec3& at) {
    glm::vec3 ahead(heading.x, 0.0f, heading.z);
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 off(at.x - giant.x, 0.0f, at.z - giant.z);
    const float along = glm::dot(off, ahead);
    glm::vec3 side = off - ahead * along;
    // Dead ahead: to the giant's right, as good a side as any.
    if (glm::length(side) < 0.1f) side = glm::vec3(-ahead.z, 0.0f, ahead.x);
    return glm::normalize(glm::normalize(side) + ahead * (along >= 0.0f ? AHEAD_SHARE : -AHEAD_SHARE));
}

void Tumble::Shove(engine::Rigidbody& body, const engine::GameObject& giant, engine::NavMeshAgent* agent) {
    if (active_ || !body.isKinematic) return;
    engine::GameObject& go = *body.gameObject();
    const engine::Transform& g = giant.transform();
    // The giant's middle and half width from its box, where it has one.
    glm::vec3 middle = g.position();
    float flank = 3.0f;
    if (const auto* box = giant.GetComponent<engine::BoxCollider>()) {
        middle = g.TransformPoint(box->center);
        flank = box->size.get().x * g.lossyScale().x * 0.5f;
    }
    const glm::vec3 at = go.transform().position();
    glm::vec3 away = AwayFrom(middle, g.forward(), at);

    // Far enough sideways that the car's near side clears the flank.
    const glm::vec3 right = glm::normalize(glm::vec3(g.forward().z, 0.0f, -g.forward().x));
    const float offSide = std::abs(glm::dot(at - middle, right));
    const float sideShare = std::max(0.3f, std::abs(glm::dot(away, right)));
    const float reach = ReachAlong(go, away);
    // Metres along the shove that take the car's near side past the giant's flank, from `off` metres
    // out on the side it goes to.
    const auto needFrom = [&](float off) { return (flank + reach + CLEARANCE - off) / sideShare; };
    const float want = std::clamp(needFrom(offSide), MIN_SLIDE, MAX_SLIDE);
    float slide = RoomAlong(go, away, want);
    if (slide < want) {
        // Against a wall on that side: out under the giant to its other flank, if there is room there.
        const glm::vec3 side = glm::dot(away, right) * right;
        const glm::vec3 other = glm::normalize(away - 2.0f * side);
        const float across = std::max(MIN_SLIDE, needFrom(-offSide));
        if (const float room = RoomAlong(go, other, across); across <= MAX_ACROSS && room >= across) {
            away = other;
            slide = room;
        }
    }
    if (slide < MIN_ROOM && agent == nullptr) {
        // Boxed in between the giant and the walls: it stays where it is, and the giant walks over it
        // as over the trampled, instead of standing at it as at a wall.
        if (const int layer = giant.layer; layer != 0 && layer != CORPSE_LAYER) {
            engine::Physics::IgnoreLayerCollision(CORPSE_LAYER, layer);
            go.layer = CORPSE_LAYER;
        }
        return;
    }

    if (agent != nullptr && agent->enabled()) {
        agent->SetEnabled(false);
        agent_ = agent;
    } else {
        agent_ = {};
    }
    const glm::quat from = go.transform().rotation();
    // A car rolls over its own long axis, so that it lies flat on its side; the way it rolls follows
    // the shove.
    glm::vec3 length = from * glm::vec3(0.0f, 0.0f, 1.0f);
    length.y = 0.0f;
    length = glm::length(length) > 1e-4f ? glm::normalize(length) : glm::vec3(0.0f, 0.0f, 1.0f);
    const float way = glm::dot(glm::cross(UP, away), length) >= 0.0f ? 1.0f : -1.0f;
    const glm::quat turn = agent_ ? glm::angleAxis(glm::radians(TURN_DEGREES), UP)
                                  : glm::angleAxis(glm::radians(ROLL_DEGREES) * way, length);
    turnFrom_ = from;
    turnTo_ = turn * from;
    ground_ = at.y + LowestUnder(go, from);
    from_ = at;
    to_ = at + away * slide;
    to_.y = ground_ - LowestUnder(go, turnTo_);
    body_ = &body;
    seconds_ = 0.0f;
    active_ = true;
    BodyStats& stats = BodyStats::Get();
    ++stats.carsShoved;
    stats.shovedFarthest = std::max(stats.shovedFarthest, slide);
}

void Tumble::Touching(engine::Rigidbody& body, const engine::GameObject& giant, engine::NavMeshAgent* agent,
                      float now) {
    if (now < nextShove_) return;
    nextShove_ = now + RETRY_SECONDS;
    Shove(body, giant, agent);
}

void Tumble::Step(float dt) {
    if (!active_) return;
    engine::Rigidbody* body = body_.Get();
    if (body == nullptr || !body->isKinematic) {
        Forget();
        return;
    }
    seconds_ += dt;
    // A long slide (out to the far flank) takes longer, at no more than the usual speed.
    const float t = std::min(1.0f, seconds_ / (SECONDS * std::max(1.0f, glm::length(to_ - from_) / MAX_SLIDE)));
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    const glm::quat turn = glm::slerp(turnFrom_, turnTo_, eased);
    glm::vec3 at = from_ + (to_ - from_) * eased;
    at.y = std::max(at.y + HOP * 4.0f * t * (1.0f - t), ground_ - LowestUnder(*body->gameObject(), turn));
    engine::Transform& tr = body->transform();
    tr.SetPosition(at);
    tr.SetRotation(turn);
    BodyStats& stats = BodyStats::Get();
    stats.shovedHighest = std::max(stats.shovedHighest, at.y - from_.y);
    if (t >= 1.0f) Finish();
}

void Tumble::Finish() {
    active_ = false;
    if (engine::NavMeshAgent* agent = agent_.Get()) {
        agent->SetEnabled(true);
        agent->Warp(to_);
    }
    agent_ = {};
}

void Tumble::Forget() {
    if (!active_) return;
    active_ = false;
    if (engine::NavMeshAgent* agent = agent_.Get()) agent->SetEnabled(true);
    agent_ = {};
}

}  // namespace game
