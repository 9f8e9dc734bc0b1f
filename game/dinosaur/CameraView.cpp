#include "game/dinosaur/CameraView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioGroup.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/core/Layers.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/effects/SoundChannels.hpp"
#include "game/level/Comfort.hpp"

namespace game {

namespace {

constexpr float FALLBACK_FOCUS = 6.0f;  // metres, for a dinosaur without a camera anchor
// A sweep that meets a thrown prop starts again just past it, at most this often.
constexpr int SWEEP_RESTARTS = 6;
constexpr float GAP = 0.05f;  // metres kept between the probe and what it touched
// How far each try of a boxed-in camera turns its way out towards straight up (0 none, 1 all the way).
constexpr float CLIMB[] = {0.3f, 0.55f, 0.8f, 1.0f};

float AnchorHeight(const PlayerController& p) {
    if (!p.cam) return FALLBACK_FOCUS / CameraView::FOCUS_HEIGHT;
    return std::max(1.0f, p.cam->transform().position().y - p.transform().position().y);
}

}  // namespace

glm::vec3 CameraView::Focus(const PlayerController& p) {
    return p.transform().position() + glm::vec3(0.0f, FOCUS_HEIGHT * AnchorHeight(p), 0.0f);
}

uint32_t CameraView::SolidMask() { return engine::Physics::ALL_LAYERS & ~(1u << PLAYER_LAYER) & ~(1u << CORPSE_LAYER); }

bool CameraView::IsSolid(const engine::Collider& c) {
    if (c.isTrigger) return false;
    if (c.gameObject()->layer == PLAYER_LAYER || c.gameObject()->layer == CORPSE_LAYER) return false;
    const engine::Rigidbody* body = c.attachedRigidbody();
    return body == nullptr || body->isKinematic;
}

bool CameraView::Blocked(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    if (len <= 0.0f) return false;
    for (const auto& hit : engine::Physics::RaycastAll(from, d, len, SolidMask(), engine::QueryTriggers::Ignore))
        if (hit.collider != nullptr && IsSolid(*hit.collider)) return true;
    return false;
}

float CameraView::ClearDistance(const glm::vec3& focus, const glm::vec3& wanted, float radius) {
    const glm::vec3 d = wanted - focus;
    const float full = glm::length(d);
    if (full <= 0.0f) return 0.0f;
    const glm::vec3 dir = d / full;
    float travelled = 0.0f;
    for (int i = 0; i <= SWEEP_RESTARTS && travelled < full; ++i) {
        engine::RaycastHit hit;
        if (!engine::Physics::SphereCast(focus + dir * travelled, radius, dir, hit, full - travelled, SolidMask(),
                                         engine::QueryTriggers::Ignore))
            return full;
        if (hit.collider != nullptr && IsSolid(*hit.collider)) return std::max(0.0f, travelled + hit.distance - GAP);
        // A thrown prop: sweep on from just past where it was met (a sweep starting inside a shape
        // does not see that shape).
        travelled += hit.distance + radius;
    }
    return std::min(full, travelled);
}

void CameraView::Place(engine::Transform& cam, const PlayerController& p, const glm::vec3& wantedPos,
                       const glm::quat& wantedRot, bool keepRotation, float dt) {
    // A new anchor (a weapon taken in hand or put away) is a cut, not a move.
    if (keepRotation != lastKeep_) distance_ = -1.0f;
    lastKeep_ = keepRotation;
    const glm::vec3 focus = Focus(p);
    const float full = glm::length(wantedPos - focus);
    const float reach = std::max(1.0f, glm::length(wantedPos - p.transform().position()));
    const float radius = std::max(PROBE_MIN, PROBE_FRACTION * reach);
    glm::vec3 dir = full > 0.0f ? (wantedPos - focus) / full : glm::vec3(0.0f, 1.0f, 0.0f);

    // In at once when something is in the way, out gently when it has gone. Pressed against a wall
    // with no room behind, it climbs towards looking down from above until it has some.
    const float nearest = std::min(full, NEAREST * reach);
    float clear = ClearDistance(focus, focus + dir * full, radius);
    for (const float up : CLIMB) {
        if (clear >= nearest) break;
        const glm::vec3 d = glm::normalize(glm::mix(dir, glm::vec3(0.0f, 1.0f, 0.0f), up));
        const float c = ClearDistance(focus, focus + d * full, radius);
        if (c > clear) {
            clear = c;
            dir = d;
        }
    }
    clear = std::max(nearest, clear);
    if (distance_ < 0.0f || clear <= distance_)
        distance_ = clear;
    else
        distance_ = std::min(clear, distance_ + (clear - distance_) * (1.0f - std::exp(-EASE_OUT_PER_SECOND * dt)));
    glm::vec3 at = focus + dir * distance_;
    // Never under the ground the dinosaur stands on.
    at.y = std::max(at.y, p.transform().position().y + radius);

    // Still inside something (the focus itself pressed into a wall, or the nearest distance reached):
    // go up over it.
    engine::Physics::OverlapSphere(at, radius * 0.5f, found_, SolidMask(), engine::QueryTriggers::Ignore);
    for (const engine::Collider* c : found_) {
        glm::vec3 lo, hi;
        if (IsSolid(*c) && c->GetBounds(lo, hi)) at.y = std::max(at.y, hi.y + radius);
    }
    cam.SetPosition(at);

    if (!keepRotation) {
        const float pulled = full > 0.0f ? 1.0f - std::clamp(glm::length(at - focus) / full, 0.0f, 1.0f) : 0.0f;
        glm::quat rot = wantedRot;
        if (pulled > 0.0f) {
            glm::vec3 ahead = p.transform().forward() * (p.isReverse ? -1.0f : 1.0f);
            ahead.y = 0.0f;
            if (glm::length(ahead) > 0.0f) ahead = glm::normalize(ahead);
            cam.LookAt(focus + ahead * (LOOK_AHEAD * reach));
            rot = glm::slerp(wantedRot, cam.rotation(), std::min(1.0f, pulled * 1.5f));
        }
        const glm::vec3 turn = shake.Step(dt);
        cam.SetRotation(rot * glm::quat(glm::radians(turn)));
    } else {
        shake.Step(dt);
    }

    HideNearProps(at, HIDE_FRACTION * reach);
    StepHitStop();
}

void CameraView::HideNearProps(const glm::vec3& lens, float radius) {
    std::vector<engine::Handle<engine::MeshRenderer>>& keep = keep_;
    keep.clear();
    engine::Physics::OverlapSphere(lens, radius, found_, SolidMask(), engine::QueryTriggers::Ignore);
    std::vector<engine::MeshRenderer*>& renderers = renderers_;
    for (engine::Collider* c : found_) {
        engine::Rigidbody* body = c->attachedRigidbody();
        if (body == nullptr || body->isKinematic || c->isTrigger) continue;
        renderers.clear();
        body->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
        for (engine::MeshRenderer* r : renderers) {
            if (!r->enabled() &&
                std::find(hidden_.begin(), hidden_.end(), engine::Handle<engine::MeshRenderer>(r)) == hidden_.end())
                continue;  // switched off by someone else: not ours to bring back
            r->SetEnabled(false);
            keep.emplace_back(r);
        }
    }
    for (const auto& h : hidden_)
        if (engine::MeshRenderer* r = h.Get(); r != nullptr && std::find(keep.begin(), keep.end(), h) == keep.end())
            r->SetEnabled(true);
    std::swap(hidden_, keep_);
}

void CameraView::Impact(float amount, bool freeze, bool duck) {
    shake.Add(amount * Comfort::ShakeScale());
    if (freeze && hitStop_ == 0 && engine::Time::timeScale() == 1.0f) {
        engine::Time::SetTimeScale(HIT_STOP_SCALE);
        hitStop_ = HIT_STOP_FRAMES;
    }
    // Down at once, back up over the last four fifths.
    if (duck) engine::AudioGroup::Get(BACKGROUND_GROUP).Dip(DUCK_DEPTH, DUCK_SECONDS * 0.2f, DUCK_SECONDS * 0.8f);
}

void CameraView::StepHitStop() {
    if (hitStop_ == 0) return;
    if (--hitStop_ > 0) return;
    // A pause or an end screen that set its own time scale meanwhile keeps it.
    if (engine::Time::timeScale() == HIT_STOP_SCALE) engine::Time::SetTimeScale(1.0f);
}

void CameraView::Release() {
    for (const auto& h : hidden_)
        if (engine::MeshRenderer* r = h.Get()) r->SetEnabled(true);
    hidden_.clear();
    if (hitStop_ > 0 && engine::Time::timeScale() == HIT_STOP_SCALE) engine::Time::SetTimeScale(1.0f);
    hitStop_ = 0;
    engine::AudioGroup::Get(BACKGROUND_GROUP).EndDip();
}

}  // namespace game
