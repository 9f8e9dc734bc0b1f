#include "app/report/CameraReport.hpp"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "game/dinosaur/CameraFollow.hpp"
#include "game/dinosaur/CameraView.hpp"
#include "game/dinosaur/PlayerController.hpp"

namespace camerareport {

namespace {

// A point this close to a solid shape counts as inside it (the shapes' own margin is a few centimetres).
constexpr float INSIDE_RADIUS = 0.05f;
// The last part of the line from the camera to the dinosaur's focus that lies in the dinosaur itself.
constexpr float BODY_SHARE = 0.15f;

struct State {
    int frames = 0;
    int inside = 0;
    int underGround = 0;
    int hidden = 0;
    bool namedInside = false;
    std::vector<engine::Collider*> found;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void Sample() {
    const game::CameraFollow* cam = game::CameraFollow::Get();
    const game::PlayerController* player = game::PlayerController::Get();
    if (cam == nullptr || player == nullptr || !cam->gameObject()->activeInHierarchy()) return;
    State& s = S();
    ++s.frames;
    const glm::vec3 at = cam->transform().position();
    const uint32_t mask = game::CameraView::SolidMask();
    engine::Physics::OverlapSphere(at, INSIDE_RADIUS, s.found, mask, engine::QueryTriggers::Ignore);
    for (const engine::Collider* c : s.found) {
        if (!game::CameraView::IsSolid(*c)) continue;
        ++s.inside;
        if (!s.namedInside) {
            s.namedInside = true;
            engine::Log::Warning("camera: inside {} at ({:.1f}, {:.1f}, {:.1f})", c->ObjectPath(), at.x, at.y, at.z);
        }
        break;
    }
    if (at.y < player->transform().position().y) ++s.underGround;
    // Short of the focus by the dinosaur's own bulk: a dinosaur leaning into a wall has its middle in it
    // and is still in plain view.
    const glm::vec3 focus = game::CameraView::Focus(*player);
    if (game::CameraView::Blocked(at, at + (focus - at) * (1.0f - BODY_SHARE))) ++s.hidden;
}

void AddToReport(nlohmann::ordered_json& report) {
    const State& s = S();
    if (s.frames == 0) return;
    report["camera"] = {{"frames", s.frames},
                        {"insideCollider", s.inside},
                        {"underGround", s.underGround},
                        {"dinosaurHidden", s.hidden}};
}

}  // namespace camerareport
