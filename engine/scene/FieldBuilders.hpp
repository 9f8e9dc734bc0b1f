#pragma once
// The builders a Describe fills in, without the field readers: registering a type (TypeRegistry) runs
// its Describe through a TypeBuilder and needs no more than this. Calling Field instantiates the
// field's reader, so the .cpp that defines a Describe includes engine/scene/Fields.hpp.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/TypeInfo.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

namespace detail {
template <class T>
void VisitRefsOf(T& v, RefVisitor& vis) {
    if constexpr (requires { FieldCodec<T>::VisitRefs(v, vis); }) FieldCodec<T>::VisitRefs(v, vis);
}
template <class T>
constexpr bool HasRefs() {
    return requires(T & v, RefVisitor & vis) { FieldCodec<T>::VisitRefs(v, vis); };
}
}  // namespace detail

// ---- plain records ----

template <class R>
class RecordBuilder {
public:
    struct RecordField {
        std::string name;
        std::function<bool(R&, const Json&, ReadContext&)> read;
        std::function<void(R&, RefVisitor&)> visitRefs;
    };

    template <class M>
    RecordBuilder& Field(const char* name, M R::*member) {
        RecordField f;
        f.name = name;
        f.read = [member](R& r, const Json& j, ReadContext& ctx) { return FieldCodec<M>::Read(j, r.*member, ctx); };
        if constexpr (detail::HasRefs<M>())
            f.visitRefs = [member](R& r, RefVisitor& v) { FieldCodec<M>::VisitRefs(r.*member, v); };
        fields.push_back(std::move(f));
        return *this;
    }

    std::vector<RecordField> fields;
};

template <class R>
const RecordBuilder<R>& RecordFields() {
    static const RecordBuilder<R> built = [] {
        RecordBuilder<R> b;
        R::Describe(b);
        return b;
    }();
    return built;
}

// ---- components ----

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& Field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](Component& c, const Json& j, ReadContext& ctx) {
            return FieldCodec<M>::Read(j, static_cast<T&>(c).*member, ctx);
        };
        if constexpr (detail::HasRefs<M>())
            f.visitRefs = [member](Component& c, RefVisitor& v) {
                FieldCodec<M>::VisitRefs(static_cast<T&>(c).*member, v);
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Adds the fields a base class declares.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        TypeBuilder<B> b(info_);
        B::Describe(b);
        return *this;
    }

private:
    TypeInfo& info_;
};

}  // namespace engine
