/*
 * Enters the UI component types in the shared TypeRegistry, each under its class name written as a
 * string, so renaming a class does not change its registered name.
 */
#include "engine/ui/UiTypes.hpp"

#include "engine/scene/TypeRegistry.hpp"
#include "engine/ui/Widgets.hpp"

namespace engine {
void RegisterUiComponents() {
    auto& r = TypeRegistry::Get();
    r.Add<RectTransform>("RectTransform");
    r.Add<Canvas>("Canvas");
    r.Add<CanvasGroup>("CanvasGroup");
    r.Add<Text>("Text");
    r.Add<Image>("Image");
    r.Add<Slider>("Slider");
    r.Add<Button>("Button");
    r.Add<InputField>("InputField");
    r.Add<ScrollRect>("ScrollRect");
    r.Add<UiAnimation>("UiAnimation");
}
}  // namespace engine
