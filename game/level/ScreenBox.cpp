#include "game/level/ScreenBox.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Bounds.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace game {

ScreenBox ScreenBox::Of(const engine::GameObject& go, const engine::Camera& cam, const glm::vec2& screen) {
    static std::vector<engine::MeshRenderer*> renderers;  // kept so that a steady frame allocates nothing
    renderers.clear();
    go.GetComponentsInChildren<engine::MeshRenderer>(renderers);
    ScreenBox box;
    box.min = glm::vec2(1e30f);
    box.max = glm::vec2(-1e30f);
    box.top = -1e30f;
    bool any = false;
    // The camera's matrices once for every corner (each Camera::WorldToScreenPoint builds them again), the
    // same arithmetic as that call.
    const glm::mat4 view = cam.ViewMatrix();
    const glm::mat4 projection = cam.ProjectionMatrix(screen.y > 0.0f ? screen.x / screen.y : 1.0f);
    auto toScreen = [&](const glm::vec3& p) {
        const glm::vec4 v = view * glm::vec4(p, 1.0f);
        const glm::vec4 clip = projection * v;
        const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
        const glm::vec2 ndc(clip.x / w, clip.y / w);
        return glm::vec3((ndc.x + 1.0f) * 0.5f * screen.x, (1.0f - ndc.y) * 0.5f * screen.y, -v.z);
    };
    // Part by part: the box around a long animal's parts is much tighter than around its whole box.
    for (engine::MeshRenderer* r : renderers) {
        if (!r->enabled()) continue;
        const engine::Mesh* mesh = r->ResolvedMesh();
        if (mesh == nullptr || mesh->bounds.empty()) continue;
        const engine::Bounds world = mesh->bounds.Transformed(r->transform().LocalToWorld());
        box.top = std::max(box.top, world.max.y);
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner((i & 1) ? world.max.x : world.min.x, (i & 2) ? world.max.y : world.min.y,
                                   (i & 4) ? world.max.z : world.min.z);
            const glm::vec3 s = toScreen(corner);
            if (s.z <= 0.0f) return ScreenBox{};
            box.min = glm::min(box.min, glm::vec2(s));
            box.max = glm::max(box.max, glm::vec2(s));
        }
        any = true;
    }
    if (!any) return ScreenBox{};
    box.valid = true;
    return box;
}

}  // namespace game
