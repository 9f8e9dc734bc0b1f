#pragma once
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace game {

// Brings up the managers that live across scenes, as the menu scene would, so that any scene can be
// started directly. `getTemplate` finds a template by name.
void BootPersistentManagers(const std::function<engine::GameObject*(const std::string&, std::string&)>& getTemplate);

// What the menu's scene selection records for a build index: the mode flags, and for the sandbox the
// set-up's default settings when none were chosen yet.
void SelectScene(int buildIndex);

}  // namespace game
