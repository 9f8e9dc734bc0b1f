#include "engine/scene/EngineTypes.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/ui/UiTypes.hpp"

namespace engine {

void RegisterEngineComponents() {
    auto& r = TypeRegistry::Get();
    if (r.Find("Animator") != nullptr) return;
    r.Add<Animator>("Animator");
    RegisterUiComponents();
    RegisterRenderComponents();
}

}  // namespace engine
