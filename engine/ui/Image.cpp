#include "engine/ui/Image.hpp"

#include "engine/ui/UiAtlas.hpp"

namespace engine {

const Sprite* Image::ResolveSprite() const {
    if (sprite.empty()) return nullptr;
    UiAtlas& atlas = UiAtlas::Shared();
    if (resolvedGeneration_ != atlas.spriteGeneration() || resolvedName_ != sprite) {
        resolvedName_ = sprite;
        resolved_ = atlas.FindSprite(sprite, gameObject());
        resolvedGeneration_ = atlas.spriteGeneration();
    }
    return resolved_;
}

}  // namespace engine
