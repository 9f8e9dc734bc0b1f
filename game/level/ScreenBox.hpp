#pragma once
#include <glm/glm.hpp>

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

// Where an object shows on the screen: the box, in pixels (x right, y down), around the corners of the
// world boxes of the meshes drawn under it.
struct ScreenBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    bool valid = false;  // something is drawn under it and lies wholly in front of the camera
    float top = 0.0f;    // the highest world y of what is drawn

    static ScreenBox Of(const engine::GameObject& go, const engine::Camera& cam, const glm::vec2& screen);
    bool Overlaps(const glm::vec2& lo, const glm::vec2& hi) const {
        return valid && lo.x < max.x && hi.x > min.x && lo.y < max.y && hi.y > min.y;
    }
};

}  // namespace game
