#pragma once

namespace game {

class PlayerController;

// The slash of a bite: a short bright streak across the front of the dinosaur's head, so that an attack
// reads on screen even when it hits nothing. From DataManager's `biteSwipe` template, placed at the
// front of the dinosaur's body at shoulder height and gone after SWIPE_SECONDS.
struct BiteSwipe {
    static constexpr float SWIPE_SECONDS = 0.6f;
    static void Show(const PlayerController& p);
};

}  // namespace game
