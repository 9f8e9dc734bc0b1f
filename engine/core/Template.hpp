#pragma once
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"

namespace engine {

// A reference to an object template: a prototype hierarchy in the world's template store that is only
// ever copied. Scene data names templates by file name; the loader fills these.
class Template {
public:
    Template() = default;
    explicit Template(GameObject* prototype) : proto_(prototype) {}

    GameObject* get() const { return proto_.Get(); }
    explicit operator bool() const { return proto_.Get() != nullptr; }
    const std::string& name() const {
        static const std::string none;
        return proto_ ? proto_->name : none;
    }
    bool operator==(const Template& o) const { return proto_ == o.proto_; }

private:
    Handle<GameObject> proto_;
};

}  // namespace engine
