#pragma once
// The bot's part outside the levels: it works the menu's buttons as a player would (closes what
// opens, claims a ready reward, picks the best dinosaur it may play and the highest open level, and
// presses start), and after a level's end panel it goes on to the next level or back to the menu.

#include <string>

#include "engine/core/Handle.hpp"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
namespace game {
class UIMapManager;
}

class BotMenu {
public:
    // One look a frame. True when the bot is in the menu (the level bot has nothing to do).
    bool InMenu();
    // On a level's end panel: after a pause to read it, Next when it shows, else Menu.
    void OnEndPanel();

    int presses() const { return presses_; }

private:
    bool Press(engine::Button* b);
    bool PressNamed(engine::GameObject* root, const std::string& name);

    int wait_ = 0;                               // frames before the next press
    int endFrames_ = 0;                          // frames spent on the current end panel
    engine::Handle<game::UIMapManager> endHud_;  // the level whose end panel that is
    int presses_ = 0;
};
