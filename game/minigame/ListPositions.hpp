#pragma once
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// The slots of one position set of a track block: empty objects a placed thing becomes a child of.
struct ListPositions {
    std::vector<engine::Handle<engine::GameObject>> listPos;

    static void Describe(engine::RecordBuilder<ListPositions>& r);
};

}  // namespace game
