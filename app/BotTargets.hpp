#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"

namespace engine {
class Scene;
}

// The objects the bot may go for (cars, people and soldiers, buildings, army vehicles, spells, weapons
// on the ground), listed from one walk of the whole scene and kept, so that choosing a target visits
// these instead of every object of the level. The walk takes in inactive objects too, in scene order,
// so that pooled units coming out later are already listed and the active ones come in the order a
// walk of the active scene would meet them. The list is walked again when the scene changes and every
// REFRESH_FRAMES, for objects instantiated since (effects, dropped weapons).
class BotTargets {
public:
    static constexpr int REFRESH_FRAMES = 120;

    // Objects whose tag makes them worth a look.
    static bool Candidate(const std::string& tag);

    // The listed objects as of `frame` (the bot's frame count); entries may have gone or be inactive.
    const std::vector<engine::Handle<engine::GameObject>>& List(int frame);

private:
    const engine::Scene* scene_ = nullptr;
    int listedAt_ = 0;
    std::vector<engine::Handle<engine::GameObject>> list_;
};
