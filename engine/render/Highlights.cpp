/*
 * Keeps the list of outlined objects that HighlightPass reads when drawing, with one entry per
 * living object. A handle stops resolving once its object is gone, and Remove and entries() sweep
 * such entries out.
 */
#include "engine/render/Highlights.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"

namespace engine {

Highlights& Highlights::Get() {
    static Highlights highlights;
    return highlights;
}

void Highlights::Set(GameObject* go, Color color, float widthPixels) {
    if (go == nullptr) return;
    // A second request for an object already listed overwrites its entry, so no object holds two.
    for (Entry& e : entries_) {
        if (e.object.Get() == go) {
            e.color = color;
            e.widthPixels = widthPixels;
            return;
        }
    }
    entries_.push_back(Entry{Handle<GameObject>(go), color, widthPixels});
}

void Highlights::Remove(const GameObject* go) {
    std::erase_if(entries_, [go](const Entry& e) { return e.object.Get() == go || e.object.Get() == nullptr; });
}

bool Highlights::Has(const GameObject* go) const {
    return go != nullptr &&
           std::any_of(entries_.begin(), entries_.end(), [go](const Entry& e) { return e.object.Get() == go; });
}

const std::vector<Highlights::Entry>& Highlights::entries() {
    std::erase_if(entries_, [](const Entry& e) { return e.object.Get() == nullptr; });
    return entries_;
}

}  // namespace engine
