#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {
class Texture;
}

namespace game {

// Sits on the root of a level's buildings. On its first frame it packs every facade texture used by a
// renderer below it into one atlas and points those renderers at their picture in it, so buildings
// of one mesh draw as one instanced group whatever their facade, instead of one group per facade.
// Each picture keeps its pixels as they were, with a border holding what its own wrap mode would
// have filtered in at its edges (its far side for a repeating one), so that filtering never reaches a
// neighbour and edges look as before; pictures start on a grid of MIP_ALIGN texels and the atlas stops its mip
// chain where a mip texel would span two of them.
//
// Scene fields:
//   "prefix"  texture names that start with it are packed (default "facades/"); others stay as they are
class FacadeAtlas : public engine::Behaviour {
public:
    static constexpr int PAD = 16;        // texels of border around each picture
    static constexpr int MIP_ALIGN = 16;  // pictures and their borders start on this grid
    static constexpr int MAX_SIDE = 4096;

    std::string prefix = "facades/";

    void Start() override;
    // Packs now; returns how many renderers were pointed at the atlas.
    size_t Build();

    // Where a picture landed, in atlas texels from its top-left corner.
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    };
    const std::shared_ptr<engine::Texture>& atlas() const { return atlas_; }
    const std::vector<Placement>& placements() const { return placements_; }

    static void Describe(engine::TypeBuilder<FacadeAtlas>& t);

private:
    std::shared_ptr<engine::Texture> atlas_;
    std::vector<Placement> placements_;
};

}  // namespace game
