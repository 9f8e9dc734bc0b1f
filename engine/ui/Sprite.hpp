#pragma once
#include <glm/vec4.hpp>
#include <string>

namespace engine {

// A picture in the UI atlas. Sprites are white where they are shaped (procedural ones) or coloured
// (PNG files), stored with premultiplied alpha.
struct Sprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // atlas pixels, origin top left
    // Sliced images keep these margins (sprite pixels: left, bottom, right, top) at their size.
    glm::vec4 border{0.0f};
    // Sprite pixels per canvas unit: the built-ins are drawn at twice their size so that they stay
    // crisp on high-density screens.
    float pixelsPerUnit = 1.0f;
    // A pill keeps round ends at any height: its margins follow the rect's height, not the sprite's.
    bool pill = false;
};

}  // namespace engine
