#include "engine/scene/EngineTypes.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/ui/Widgets.hpp"

namespace engine {

void RegisterEngineComponents() {
    auto& r = TypeRegistry::Get();
    if (r.Find("Text") != nullptr) return;
    r.Add<Text>("Text");
    r.Add<Image>("Image");
    r.Add<Slider>("Slider");
    r.Add<Button>("Button");
    r.Add<Animator>("Animator");
}

}  // namespace engine
