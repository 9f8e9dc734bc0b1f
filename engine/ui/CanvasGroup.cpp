/*
 * Registers the group's three settings by name, so that scene data can set them.
 */
#include "engine/ui/CanvasGroup.hpp"

#include "engine/scene/Fields.hpp"

namespace engine {

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace engine
