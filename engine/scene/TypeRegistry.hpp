#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/TypeInfo.hpp"
#include "engine/scene/FieldBuilders.hpp"

namespace engine {

// Component types that scene files may name. Registration is explicit (engine and game each have a
// function that adds theirs), so nothing depends on static initialisers surviving the linker.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class T>
    void Add(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        // Components made from the first record point at it; a second registration must not free it.
        if (types_.count(name) != 0) return;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        TypeInfo* raw = info.get();
        info->create = [raw]() -> std::unique_ptr<Component> {
            auto c = std::make_unique<T>();
            Prepare<T>(*c, raw);
            return c;
        };
        info->clone = [raw](const Component& src) -> std::unique_ptr<Component> {
            auto c = std::make_unique<T>(static_cast<const T&>(src));
            Prepare<T>(*c, raw);
            return c;
        };
        if constexpr (requires(TypeBuilder<T> & b) { T::Describe(b); }) {
            TypeBuilder<T> b(*info);
            T::Describe(b);
        }
        RegisterTypeInfo(typeid(T), raw);
        types_[name] = std::move(info);
    }

    const TypeInfo* Find(const std::string& name) const;
    std::unique_ptr<Component> Create(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<TypeInfo>>& types() const { return types_; }

private:
    template <class T>
    static void Prepare(T& c, const TypeInfo* info) {
        c.type_ = info;
        if constexpr (std::is_base_of_v<Behaviour, T>) c.SetCallbackMask(CallbackMaskOf<T>());
    }
    std::map<std::string, std::unique_ptr<TypeInfo>> types_;
};

}  // namespace engine
