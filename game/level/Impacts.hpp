#pragma once
#include <glm/vec3.hpp>

namespace game {

// The weight of the level's big moments, felt through the camera: a shake that grows with the size of
// what happened and fades with its distance from the dinosaur, a freeze of a few frames on the biggest
// (a tall building coming down close by) and a dip of the music under them. Distances are in units of
// the camera anchor's distance from the dinosaur, so a bigger dinosaur feels the same city the same way.
struct Impacts {
    static constexpr float FULL_SIZE = 24.0f;        // metres: an impact this big shakes fully up close
    static constexpr float REACH = 3.0f;             // felt up to this many anchor distances away (for FULL_SIZE)
    static constexpr float FREEZE_SIZE = 20.0f;      // metres: collapses at least this tall freeze the game briefly
    static constexpr float EXPLOSION_MEDIUM = 5.0f;  // a car's or a gas tank's explosion
    static constexpr float EXPLOSION_BIG = 12.0f;

    // Something of `size` metres happened at `at`: a car blowing up, an explosion.
    static void At(const glm::vec3& at, float size);
    // A building `height` metres tall came down at `at`.
    static void Collapse(const glm::vec3& at, float height);
    // The shake (0..1, before the comfort setting) an impact of `size` at `distance` metres gives a camera
    // whose anchor stands `reach` metres from the dinosaur.
    static float Amount(float size, float distance, float reach);
};

}  // namespace game
