#pragma once
#include "engine/core/Component.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

// Fades and disables a whole subtree at once: alpha multiplies every graphic below; interactable
// false turns off the widgets below; blocksRaycasts false lets pointers pass through to what lies
// underneath.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    static void Describe(TypeBuilder<CanvasGroup>& t);
};

}  // namespace engine
