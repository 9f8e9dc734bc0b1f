#pragma once

namespace game {

// The scenes the game's code asks for by what they are, under their names in content/build.json. Their
// build indices are looked up in the build list, so its order is the content's to choose; the city levels
// are the scenes right after the menu, build indices 1 to CityLevelCount().
struct BuildList {
    static constexpr const char* MENU = "Main";
    static constexpr const char* SANDBOX = "Sandbox";
    static constexpr const char* MINI_GAME = "MiniGame";

    // Build indices; -1 when the build list has no such scene.
    static int Menu();
    static int Sandbox();
    static int MiniGame();
    // The scenes that are none of the three above.
    static int CityLevelCount();
};

}  // namespace game
