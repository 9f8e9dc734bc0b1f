#include "app/Bot.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "app/BotArmy.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Input.hpp"
#include "game/city/BuildingContruction.hpp"
#include "game/city/Car.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/city/Vehicle.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/level/MapController.hpp"
#include "game/level/UIMapManager.hpp"
#include "game/services/AdsManager.hpp"

namespace {

constexpr int RETHINK_FRAMES = 30;      // a new look at the targets twice a second
constexpr int STUCK_CHECK_FRAMES = 90;  // a stuck check every 1.5 s
constexpr float STUCK_METRES = 1.5f;
constexpr int ESCAPE_FRAMES = 50;
constexpr float HURT_SHARE = 0.4f;          // goes for a spell below this share of its health
constexpr int GIVE_UP_FRAMES = 15 * 60;     // one target chased this long is left for another
constexpr float METRES_PER_HEALTH = 0.06f;  // a building's health as extra distance (60 a blow: 3.6 m)
constexpr float WORN_SHARE = 0.5f;          // below this share soldiers shooting at it are stamped on first
constexpr float LEAN_DISTANCE = 18.0f;      // close enough to a building to bite while leaning on it

bool Alive(const engine::GameObject& go, const std::string& tag) {
    if (const int army = botarmy::Alive(go, tag); army >= 0) return army == 1;
    if (tag == "Car") {
        const auto* v = go.GetComponent<game::Car>();
        return v != nullptr && !v->dead();
    }
    if (tag == "People") {
        const auto* p = go.GetComponent<game::PeopleManager>();
        return p != nullptr && !p->dead();
    }
    if (tag == "House") {
        const auto* b = go.GetComponent<game::BuildingContruction>();
        return b != nullptr && !b->isDead;
    }
    if (tag == "Gun") return BotWeapons::OnGround(go);
    return tag == "Spell";
}

}  // namespace

void Bot::SetStick(float h, float v) {
    auto& in = engine::Input::Get();
    in.SetPadAxis(engine::PadAxis::LeftX, std::clamp(h, -1.0f, 1.0f));
    in.SetPadAxis(engine::PadAxis::LeftY, -std::clamp(v, -1.0f, 1.0f));  // the pad's y grows downwards
}

bool Bot::Touching(const glm::vec3& at) {
    for (const auto& h : targets_.List(frame_)) {
        const engine::GameObject* go = h.Get();
        if (go == nullptr || !go->activeInHierarchy() ||
            (go->tag != "House" && go->tag != "Car" && go->tag != "People"))
            continue;
        const glm::vec3 d = go->transform().position() - at;
        if (std::hypot(d.x, d.z) < BotCareless::REACH && Alive(*go, go->tag)) return true;
    }
    return false;
}

void Bot::PickTarget(const glm::vec3& from) {
    const game::MapController* map = game::MapController::Get();
    const game::PlayerController* player = game::PlayerController::Get();
    std::vector<std::string> wanted;
    bool soldiersWanted = false;
    if (map != nullptr) {
        for (const auto& m : map->missions) {
            const int* counter = const_cast<game::MapController*>(map)->Counter(static_cast<int>(m.type));
            if (counter != nullptr && *counter >= m.target) continue;
            if (m.type == game::TypeMission::Car) wanted.emplace_back("Car");
            if (m.type == game::TypeMission::People) wanted.emplace_back("People");
            if (m.type == game::TypeMission::Building) wanted.emplace_back("House");
            botarmy::WantedFor(m.type, wanted);
            soldiersWanted = soldiersWanted || m.type == game::TypeMission::Soldier;
        }
    }
    if (wanted.empty()) wanted = {"Car", "People", "House"};  // no open mission: wreck for points
    const float maxHealth = game::UIMapManager::Get() != nullptr && game::UIMapManager::Get()->Hp
                                ? game::UIMapManager::Get()->Hp->maxValue
                                : 0.0f;
    const bool hurt = player != nullptr && maxHealth > 0.0f && player->health < HURT_SHARE * maxHealth;
    if (hurt) wanted = {"Spell"};
    // A building it is already leaning on is finished first: walking off loses the blows so far.
    if (!hurt && kind_ == Kind::Building && target_ && Alive(*target_, target_->tag) &&
        std::hypot(target_->transform().position().x - from.x, target_->transform().position().z - from.z) <
            LEAN_DISTANCE)
        return;
    // Soldiers firing at it are worth a detour while their mission is open or it is worn down.
    const bool soldiersMatter =
        soldiersWanted || (player != nullptr && maxHealth > 0.0f && player->health < WORN_SHARE * maxHealth);

    engine::GameObject* best = nullptr;
    float bestScore = 1e30f;
    std::uniform_real_distribution<float> jitter(0.0f, 4.0f);
    const auto& candidates = targets_.List(frame_);
    for (const auto& h : candidates) {
        engine::GameObject* candidate = h.Get();
        if (candidate == nullptr || !candidate->activeInHierarchy()) continue;
        engine::GameObject& go = *candidate;
        const glm::vec3 d = go.transform().position() - from;
        const float flat = std::hypot(d.x, d.z);
        // Soldiers shooting at it are stamped on whatever the missions say (unless it needs a spell).
        const bool wantedTag = std::find(wanted.begin(), wanted.end(), go.tag) != wanted.end();
        if (!wantedTag && (hurt || !botarmy::Threat(go, flat, soldiersMatter))) continue;
        if (&go == avoid_.Get() || !Alive(go, go.tag)) continue;
        // Buildings are slow to bring down: a person or car a little farther is worth more.
        const float weight = (go.tag == "House" ? 1.6f : 1.0f) * botarmy::Weight(go, flat, soldiersMatter);
        float score = flat * weight + jitter(rng_);
        // A stout building costs many blows: about as much as a walk of a few metres each.
        if (go.tag == "House")
            if (const auto* b = go.GetComponent<game::BuildingContruction>())
                score += METRES_PER_HEALTH * static_cast<float>(std::max(b->health, 0));
        if (score < bestScore) {
            bestScore = score;
            best = &go;
        }
    }
    // A weapon lying close by while a slot is free comes first.
    if (!hurt)
        if (engine::GameObject* gun = weapons_.PickUpNearby(from, candidates)) best = gun;
    if (best != target_.Get()) {
        ++targetsChosen_;
        targetSince_ = frame_;
    } else if (best != nullptr && frame_ - targetSince_ > GIVE_UP_FRAMES &&
               !(kind_ == Kind::Building && std::hypot(best->transform().position().x - from.x,
                                                       best->transform().position().z - from.z) < LEAN_DISTANCE)) {
        // Chased this long without getting it (a pick-up out of reach, a person it cannot corner): leave
        // it for a while.
        avoid_ = best;
        avoidFrames_ = 600;
        best = nullptr;
    }
    target_ = best;
    kind_ = best == nullptr                              ? Kind::None
            : best->tag == "Car"                         ? Kind::Car
            : best->tag == "House"                       ? Kind::Building
            : best->tag == "Spell" || best->tag == "Gun" ? Kind::Spell
                                                         : Kind::People;
}

void Bot::Steer(const glm::vec3& from, const glm::vec3& forward) {
    if (!target_ || !target_->activeInHierarchy()) {
        SetStick(0.5f, 0.3f);  // wander in a slow circle until something turns up
        return;
    }
    glm::vec3 to = target_->transform().position() - from;
    to.y = 0.0f;
    const float distance = glm::length(to);
    glm::vec3 f(forward.x, 0.0f, forward.z);
    if (distance < 1e-3f || glm::length(f) < 1e-3f) return SetStick(0.0f, 1.0f);
    to /= distance;
    f = glm::normalize(f);
    // Turning by +H takes +z towards +x: the sign of cross(forward, target).y.
    const float angle = glm::degrees(std::atan2(f.z * to.x - f.x * to.z, glm::dot(f, to)));
    const float h = std::clamp(angle / 20.0f, -1.0f, 1.0f);
    float v = std::abs(angle) < 35.0f ? 1.0f : std::abs(angle) < 80.0f ? 0.45f : 0.0f;
    // Lean into a building rather than bounce off it.
    if (kind_ == Kind::Building && distance < LEAN_DISTANCE) v = std::min(v, 0.45f);
    SetStick(h, v);
}

void Bot::BeforeFrame() {
    auto& in = engine::Input::Get();
    // A press lasts one frame, as a finger's tap would.
    if (spaceDown_) in.SetKey(engine::Key::Space, spaceDown_ = false);
    if (enterDown_) in.SetKey(engine::Key::Enter, enterDown_ = false);
    ++frame_;
    // An ad over the game: wait for its close button, then close it as a player would.
    if (const game::AdsManager* ads = game::AdsManager::Get(); ads != nullptr && ads->IsAdOnScreen()) {
        if (ads->CanCloseAd() && frame_ % 30 == 0) in.SetKey(engine::Key::Enter, enterDown_ = true);
        return SetStick(0.0f, 0.0f);
    }
    if (runner_.BeforeFrame()) return;
    if (throughMenu && menu_.InMenu()) return SetStick(0.0f, 0.0f);

    game::UIMapManager* hud = game::UIMapManager::Get();
    const game::PlayerController* player = game::PlayerController::Get();
    if (throughMenu && hud != nullptr && hud->levelEnded) {
        menu_.OnEndPanel();
        return SetStick(0.0f, 0.0f);
    }
    if (hud == nullptr || player == nullptr || player->isDead) return SetStick(0.0f, 0.0f);
    if (hud->panelMission && hud->panelMission->activeSelf()) {
        // The briefing: read it for a second, then start.
        if (frame_ > 60) in.SetKey(engine::Key::Enter, enterDown_ = true);
        return SetStick(0.0f, 0.0f);
    }
    if (hud->levelEnded) return SetStick(0.0f, 0.0f);

    const glm::vec3 at = player->transform().position();
    const glm::vec3 forward = player->transform().forward() * (player->isReverse ? -1.0f : 1.0f);
    if (careless) {
        const BotCareless::Controls c = careless_.Frame(at, [&] { return Touching(at); });
        SetStick(c.h, c.v);
        if (c.bite) in.SetKey(engine::Key::Space, spaceDown_ = true);
        return;
    }

    if (avoidFrames_ > 0 && --avoidFrames_ == 0) avoid_ = nullptr;
    const BotWeapons::Legs legs = weapons_.BeforeFrame(target_.Get(), at);
    if (legs != BotWeapons::Legs::Walk) {
        // A weapon in hand: standing to aim is no sign of being stuck.
        lastCheck_ = at;
        escapeFrames_ = 0;
        if (frame_ % RETHINK_FRAMES == 0 || !target_ || !Alive(*target_, target_->tag) || !target_->activeInHierarchy())
            PickTarget(at);
        return SetStick(0.0f, 0.0f);
    }
    if (escapeFrames_ > 0) {
        --escapeFrames_;
        SetStick(escapeTurn_, escapeFrames_ > ESCAPE_FRAMES / 2 ? -0.4f : 0.45f);
        if (escapeFrames_ == 0) lastCheck_ = at;
        return;
    }
    if (frame_ % STUCK_CHECK_FRAMES == 0) {
        const bool leaning =
            kind_ == Kind::Building && target_ && glm::distance(target_->transform().position(), at) < LEAN_DISTANCE;
        if (!leaning && glm::distance(at, lastCheck_) < STUCK_METRES) {
            // Stuck against something: back off, turn away and leave this target for a while.
            escapeFrames_ = ESCAPE_FRAMES;
            escapeTurn_ = std::uniform_int_distribution<int>(0, 1)(rng_) == 0 ? -1.0f : 1.0f;
            avoid_ = target_;
            avoidFrames_ = 300;
            target_ = nullptr;
            return;
        }
        lastCheck_ = at;
    }
    if (frame_ % RETHINK_FRAMES == 0 || !target_ || !Alive(*target_, target_->tag) || !target_->activeInHierarchy())
        PickTarget(at);
    Steer(at, forward);
    // Bite when something is close: the attack is for show, but a player would press it.
    if (target_ && glm::distance(target_->transform().position(), at) < LEAN_DISTANCE && frame_ % 45 == 0)
        in.SetKey(engine::Key::Space, spaceDown_ = true);
}
