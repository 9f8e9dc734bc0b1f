#pragma once

namespace game {

// The boot screen's, the menu's and the settings card's components and button actions.
void RegisterMenuComponents();

}  // namespace game
