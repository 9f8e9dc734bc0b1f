#pragma once

namespace game {

// The dinosaur's body hurts a building or a vehicle it keeps touching once a second, not every physics
// step: after a contact hit, contacts are refused for SECONDS of game time.
class ContactRefusal {
public:
    static constexpr float SECONDS = 1.0f;

    // Whether a contact at game time `now` may hit; one that may starts the refusal.
    bool Admit(float now) {
        if (until_ <= now)
            refusing_ = false;
        else if (refusing_)
            return false;
        refusing_ = true;
        until_ = now + SECONDS;
        return true;
    }
    // A thing back in play from a pool takes its first contact at once.
    void Reset() { *this = ContactRefusal{}; }

private:
    float until_ = 0.0f;  // game seconds
    bool refusing_ = false;
};

}  // namespace game
