/*
 * Looks the special scenes up by name on each call, so nothing here caches an index.
 */
#include "game/core/BuildList.hpp"

#include "engine/core/World.hpp"

namespace game {

int BuildList::Menu() { return engine::World::Get().BuildIndexOf(MENU); }

int BuildList::Sandbox() { return engine::World::Get().BuildIndexOf(SANDBOX); }

int BuildList::MiniGame() { return engine::World::Get().BuildIndexOf(MINI_GAME); }

int BuildList::CityLevelCount() {
    int others = 0;
    // A missing scene (-1) isn't subtracted: 10 scenes without MiniGame give 10 - 2 = 8.
    for (int index : {Menu(), Sandbox(), MiniGame()}) others += index >= 0 ? 1 : 0;
    return engine::World::Get().sceneCount() - others;
}

}  // namespace game
