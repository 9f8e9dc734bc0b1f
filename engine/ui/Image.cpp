/*
 * Resolves an image's sprite name to an atlas sprite, remembering the answer between calls, and
 * registers the fields that scene files can set.
 */
#include "engine/ui/Image.hpp"

#include "engine/scene/Fields.hpp"
#include "engine/ui/UiAtlas.hpp"

namespace engine {

const Sprite* Image::ResolveSprite() const {
    if (sprite.empty()) return nullptr;
    UiAtlas& atlas = UiAtlas::Shared();
    // The first real name always differs from the initially empty resolvedName_, which forces a
    // lookup. A null answer is remembered too.
    if (resolvedGeneration_ != atlas.spriteGeneration() || resolvedName_ != sprite) {
        resolvedName_ = sprite;
        resolved_ = atlas.FindSprite(sprite, gameObject());
        // Read after the lookup, so a change made by FindSprite itself doesn't trigger another one
        // next time.
        resolvedGeneration_ = atlas.spriteGeneration();
    }
    return resolved_;
}

void Image::Describe(TypeBuilder<Image>& t) {
    t.Field("color", &Image::color)
        .Field("sprite", &Image::sprite)
        // "type" names the component itself in scene files, so the image type goes by another name.
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("preserveAspect", &Image::preserveAspect);
}

}  // namespace engine
