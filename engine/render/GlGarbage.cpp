/*
 * Keeps three lists of GL names under one mutex: the Queue calls append to them from whichever
 * thread an owner dies on, and Collect deletes and empties them in one go. A name of 0 is dropped
 * on entry, since it stands for no GL object.
 */
#include "engine/render/GlGarbage.hpp"

#include <epoxy/gl.h>

#include <mutex>
#include <vector>

namespace engine {

namespace {
struct Queues {
    std::mutex mutex;
    std::vector<GLuint> buffers, arrays, textures;
};
Queues& Get() {
    // Never destroyed: owners dying during static destruction may still queue names.
    static Queues* q = new Queues();
    return *q;
}
}  // namespace

void GlGarbage::QueueBuffer(uint32_t name) {
    if (name == 0) return;
    std::lock_guard lock(Get().mutex);
    Get().buffers.push_back(name);
}
void GlGarbage::QueueVertexArray(uint32_t name) {
    if (name == 0) return;
    std::lock_guard lock(Get().mutex);
    Get().arrays.push_back(name);
}
void GlGarbage::QueueTexture(uint32_t name) {
    if (name == 0) return;
    std::lock_guard lock(Get().mutex);
    Get().textures.push_back(name);
}

void GlGarbage::Collect() {
    Queues& q = Get();
    // Held through the deletes and the clears: a name queued in between would otherwise be wiped
    // by clear() without having been deleted.
    std::lock_guard lock(q.mutex);
    if (!q.arrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(q.arrays.size()), q.arrays.data());
    if (!q.buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(q.buffers.size()), q.buffers.data());
    if (!q.textures.empty()) glDeleteTextures(static_cast<GLsizei>(q.textures.size()), q.textures.data());
    q.arrays.clear();
    q.buffers.clear();
    q.textures.clear();
}

size_t GlGarbage::PendingCount() {
    std::lock_guard lock(Get().mutex);
    return Get().buffers.size() + Get().arrays.size() + Get().textures.size();
}

}  // namespace engine
