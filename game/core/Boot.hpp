#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class Scene;
class SceneLoader;
}  // namespace engine

namespace game {

// Brings up the managers that live across scenes, as the menu scene would, so that any scene can be
// started directly. `getTemplate` finds a template by name.
void BootPersistentManagers(const std::function<engine::GameObject*(const std::string&, std::string&)>& getTemplate);

// What the menu's scene selection records for a build index: the mode flags, and for the sandbox the
// set-up's default settings when none were chosen yet.
void SelectScene(int buildIndex);

// The boot screen (scenes/Boot.json, outside the build list so the build indices stay as they are),
// whose loader then brings in the menu. Null with `error` set when the file is missing or broken.
std::unique_ptr<engine::Scene> LoadBootScene(engine::SceneLoader& loader, std::string& error);

}  // namespace game
