#pragma once
#include <cstdint>

#include "engine/core/Handle.hpp"

namespace engine {

// Base of everything a handle can point at: game objects and their components.
class Object {
public:
    Object();
    Object(const Object&);  // a copy is a new object with its own slot
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    uint32_t InstanceId() const { return slot_; }

private:
    friend class HandleBase;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
