/*
 * Registers live render components in two ways: a renderer remembers its own slot, so joining and
 * leaving take constant time, while cameras, lights and settings are searched linearly to keep
 * their order. Adding twice or removing something unlisted changes nothing.
 */
#include "engine/render/RenderLists.hpp"

#include <algorithm>

#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSettings.hpp"

namespace engine {

namespace {
template <class T>
void AddOrdered(std::vector<T*>& v, T* x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
template <class T>
void RemoveOrdered(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
}  // namespace

RenderLists& RenderLists::Get() {
    // Never destroyed: components freed during static destruction still take themselves off.
    static RenderLists* lists = new RenderLists();
    return *lists;
}

void RenderLists::Add(MeshRenderer* r) {
    if (r->listIndex_ >= 0) return;
    r->listIndex_ = static_cast<int32_t>(renderers_.size());
    renderers_.push_back(r);
}

void RenderLists::Remove(MeshRenderer* r) {
    const int32_t i = r->listIndex_;
    // The stored slot must really hold r, so an index that does not match the list removes
    // nothing.
    if (i < 0 || static_cast<size_t>(i) >= renderers_.size() || renderers_[static_cast<size_t>(i)] != r) return;
    MeshRenderer* last = renderers_.back();
    renderers_[static_cast<size_t>(i)] = last;
    last->listIndex_ = i;
    renderers_.pop_back();
    // Last, because r may itself be the back element, whose index was just rewritten. Removing A
    // from [A, B, C] leaves [C, B], with C at 0.
    r->listIndex_ = -1;
}

void RenderLists::Add(Camera* c) { AddOrdered(cameras_, c); }
void RenderLists::Remove(Camera* c) { RemoveOrdered(cameras_, c); }
void RenderLists::Add(Light* l) { AddOrdered(lights_, l); }
void RenderLists::Remove(Light* l) { RemoveOrdered(lights_, l); }
void RenderLists::Add(RenderSettings* s) { AddOrdered(settings_, s); }
void RenderLists::Remove(RenderSettings* s) { RemoveOrdered(settings_, s); }

}  // namespace engine
