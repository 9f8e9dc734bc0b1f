#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/Component.hpp"

namespace engine {

// dynamic_cast<T*>(c) for component lookups, which run every frame in many places (GetComponent and
// its relatives). A plain dynamic_cast walks the class hierarchy and compares type names as strings;
// here the answer is remembered per concrete type: the cast from a given most-derived type to T is
// either always empty or always the same pointer adjustment. Known types are found by the address of
// their type_info (a type whose type_info has two addresses, across shared libraries, is just learnt
// twice); a type not yet seen takes the full cast once. One table per thread and T, so the navigation
// bake's workers may look components up too.
template <class T>
T* ComponentCast(Component* c) {
    if (c == nullptr) return nullptr;
    struct Entry {
        const std::type_info* type = nullptr;  // empty slot while null
        int32_t offset = 0;                    // from the Component to the T subobject, in bytes
        bool match = false;
    };
    // Open addressing on the type_info's address: 64 slots (1 KiB) per T and thread hold the few dozen
    // component types a level has; a type that finds its neighbourhood full is answered, not remembered.
    static constexpr size_t SLOTS = 64;
    static constexpr size_t PROBES = 8;
    thread_local std::array<Entry, SLOTS> known{};
    const std::type_info* type = &typeid(*c);
    const size_t home = (reinterpret_cast<std::uintptr_t>(type) >> 4) % SLOTS;
    for (size_t i = 0; i < PROBES; ++i) {
        Entry& e = known[(home + i) % SLOTS];
        if (e.type == type) return e.match ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
        if (e.type != nullptr) continue;
        T* t = dynamic_cast<T*>(c);
        e.type = type;
        e.match = t != nullptr;
        if (t != nullptr) e.offset = static_cast<int32_t>(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c));
        return t;
    }
    return dynamic_cast<T*>(c);
}

template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
