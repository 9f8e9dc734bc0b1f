#pragma once
#include <glm/glm.hpp>

namespace game {

// How the chase camera fits its picture to the screen's shape. The dinosaur's camera anchor is placed
// for a landscape screen; a narrower one (a phone held upright) sees far less to the sides at the same
// vertical field, so the field widens and the camera steps back along the anchor's line, both by how far
// the screen is from landscape towards upright. A screen as wide as landscape or wider keeps the anchor.
struct CameraFraming {
    static constexpr float LANDSCAPE = 16.0f / 9.0f;
    static constexpr float UPRIGHT = 9.0f / 16.0f;
    static constexpr float UPRIGHT_FIELD = 72.0f;  // vertical degrees on an upright screen
    static constexpr float UPRIGHT_PULL = 1.05f;   // the anchor's distance from the dinosaur, times this

    // 0 for a landscape screen or wider, 1 for an upright one or narrower.
    static float Upright(float aspect);
    // The vertical field of view for a screen of `aspect` (width over height), from the scene's own.
    static float FieldOfView(float sceneField, float aspect);
    // Where the camera wants to stand for the anchor at `anchor` of a dinosaur standing at `feet`.
    static glm::vec3 Wanted(const glm::vec3& feet, const glm::vec3& anchor, float aspect);
};

}  // namespace game
