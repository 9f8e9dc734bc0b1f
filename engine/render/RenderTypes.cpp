#include "engine/render/RenderTypes.hpp"

namespace engine {
void RegisterRenderComponents() {}
}  // namespace engine
