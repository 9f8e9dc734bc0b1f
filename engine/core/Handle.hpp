#pragma once
// Generation-checked references to engine objects. A handle stays valid to copy after its target is
// destroyed and then simply reads as empty, so a static Instance left from an unloaded scene, or a
// routine holding a building that collapsed meanwhile, never touches freed memory.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/Assert.hpp"

namespace engine {

class Object;

// Slot table shared by every Object. Slot 0 is never used, so a default handle is empty.
class ObjectTable {
public:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
    };

    static void Register(Object* object, uint32_t& index, uint32_t& generation);
    static void Unregister(uint32_t index);
    static Object* Resolve(uint32_t index, uint32_t generation) {
        auto& s = Slots();
        if (index == 0 || index >= s.size()) return nullptr;
        const Slot& slot = s[index];
        return slot.generation == generation ? slot.object : nullptr;
    }
    static std::size_t LiveCount();

private:
    static std::vector<Slot>& Slots();
};

class HandleBase {
public:
    HandleBase() = default;
    explicit HandleBase(const Object* o);
    Object* GetObject() const { return ObjectTable::Resolve(index_, generation_); }
    void Reset() { index_ = generation_ = 0; }
    void Assign(const Object* o) { *this = HandleBase(o); }
    bool operator==(const HandleBase& o) const { return index_ == o.index_ && generation_ == o.generation_; }
    // True when the handle was never set; a set handle whose target died is not null but reads empty.
    bool IsNull() const { return index_ == 0; }

protected:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
class Handle : public HandleBase {
public:
    using Target = T;
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : HandleBase(p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : HandleBase(o.Get()) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    // Dereferencing an empty handle is the caller's mistake: test it (`if (h)`) or use Get().
    T* operator->() const {
        T* p = Get();
        STOMPOLIS_ASSERT(p != nullptr, "an empty handle was dereferenced");
        return p;
    }
    T& operator*() const {
        T* p = Get();
        STOMPOLIS_ASSERT(p != nullptr, "an empty handle was dereferenced");
        return *p;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return HandleBase::operator==(o); }
    bool operator==(const T* p) const { return Get() == p; }
};

}  // namespace engine
