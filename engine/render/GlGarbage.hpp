#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

// GL names whose CPU owner (a mesh, a texture) died. Owners may die anywhere — in a headless run, after
// the context is gone, from a destructor at exit — so they never call GL themselves: they queue the
// names here and the GL thread deletes them at the start of its next frame. Names still queued when
// the context is destroyed go with it.
class GlGarbage {
public:
    static void QueueBuffer(uint32_t name);
    static void QueueVertexArray(uint32_t name);
    static void QueueTexture(uint32_t name);
    // GL thread only, with the context that made the names current.
    static void Collect();
    static size_t PendingCount();
};

}  // namespace engine
