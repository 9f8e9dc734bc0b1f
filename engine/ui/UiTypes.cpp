#include "engine/ui/UiTypes.hpp"

#include "engine/scene/TypeRegistry.hpp"
#include "engine/ui/Widgets.hpp"

namespace engine {
void RegisterUiComponents() {
    auto& r = TypeRegistry::Get();
    r.Add<Text>("Text");
    r.Add<Image>("Image");
    r.Add<Slider>("Slider");
    r.Add<Button>("Button");
}
}  // namespace engine
