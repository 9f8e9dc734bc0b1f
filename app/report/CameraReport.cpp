#include "app/report/CameraReport.hpp"

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "game/dinosaur/CameraView.hpp"
#include "game/dinosaur/PlayerController.hpp"

namespace camerareport {

namespace {

// A point this close to a solid shape counts as inside it (the shapes' own margin is a few centimetres).
constexpr float INSIDE_RADIUS = 0.05f;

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
    if (game::CameraView::Blocked(at, game::CameraView::Focus(*player))) ++s.hidden;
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
