/*
 * Ties the renderer's component classes to text names in the one shared type registry; a lookup by
 * name can find them only after this has run.
 */
#include "engine/render/RenderTypes.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/SkinnedMesh.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace engine {

void RegisterRenderComponents() {
    auto& registry = TypeRegistry::Get();
    // The key is a plain string, independent of the C++ class name: renaming the class leaves it
    // alone, while editing the string changes what scene files must say.
    registry.Add<MeshRenderer>("MeshRenderer");
    registry.Add<Camera>("Camera");
    registry.Add<Light>("Light");
    registry.Add<RenderSettings>("RenderSettings");
    registry.Add<ParticleSystem>("ParticleSystem");
    registry.Add<LineRenderer>("LineRenderer");
    registry.Add<SkinnedMesh>("SkinnedMesh");
}

}  // namespace engine
