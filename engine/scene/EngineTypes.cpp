/*
 * Fills the shared TypeRegistry by calling the register function of each engine subsystem in turn.
 */
#include "engine/scene/EngineTypes.hpp"

#include "engine/anim/AnimTypes.hpp"
#include "engine/audio/AudioTypes.hpp"
#include "engine/nav/NavTypes.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/ui/UiTypes.hpp"

namespace engine {

void RegisterEngineComponents() {
    auto& r = TypeRegistry::Get();
    // One name stands for the whole set: once "Animator" is known, the calls below are skipped.
    if (r.Find("Animator") != nullptr) return;
    RegisterAnimComponents();
    RegisterUiComponents();
    RegisterRenderComponents();
    RegisterPhysicsComponents();
    RegisterAudioComponents();
    RegisterNavComponents();
}

}  // namespace engine
