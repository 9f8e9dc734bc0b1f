#pragma once
// Reading the data fields of components and plain records from scene data, for the scene loader and
// for copying templates. Headers declare their Describe with engine/scene/FieldsFwd.hpp; the .cpp
// that defines a Describe includes this file. The readers reach the JSON values only through the
// functions of detail declared below (Fields.cpp), so neither needs the JSON library itself.

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/TypeInfo.hpp"
#include "engine/scene/FieldBuilders.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

// Where a load is and what went wrong. The scene loader owns one per file.
class ReadContext {
public:
    std::string file;        // content-relative file name
    std::string objectPath;  // "/Level/HUD/Time"
    std::string component;   // type name of the component being read
    std::vector<std::string> errors;

    // Reports a problem with the field at `fieldPath` ("missions[2].type") of the current component.
    void Error(const std::string& fieldPath, const std::string& message);
    std::string Where(const std::string& fieldPath) const;

    // Field path of the value being read, kept by the codecs as they descend.
    std::string fieldPath;

    // A reference to an object by id, bound once every object of the file exists. `bind` receives the
    // object (never null) and returns false when it lacks what the field needs.
    struct PendingRef {
        std::string id;
        std::string where;
        std::function<bool(GameObject&, std::string& why)> bind;
    };
    std::vector<PendingRef> refs;

    // Finds or loads a template by name; sets `error` and returns null when it cannot.
    std::function<GameObject*(const std::string& name, std::string& error)> resolveTemplate;
};

namespace detail {
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};

// The questions the readers below ask of a JSON value, answered in Fields.cpp, so that this header,
// and with it every Describe, does without the JSON library.
std::string JsonTypeName(const Json& j);
bool IsNull(const Json& j);
bool IsArray(const Json& j);
bool IsObject(const Json& j);
bool IsString(const Json& j);
bool IsWholeNumber(const Json& j);
size_t SizeOf(const Json& j);                    // elements of an array
const Json& ElementOf(const Json& j, size_t i);  // i < SizeOf(j)
const std::string& StringOf(const Json& j);      // IsString(j)
// Calls `visit` with each key and value of an object, in the library's order.
void ForEachMember(const Json& j, const std::function<void(const std::string&, const Json&)>& visit);

// A whole number in lo..hi (the range of the field's type), as the bits of a 64-bit integer: two's
// complement for a negative one. Reports what is wrong and returns false otherwise.
bool ReadWhole(const Json& j, int64_t lo, uint64_t hi, uint64_t& bits, ReadContext& ctx);
// A JSON number as a float, refused (false) when a float cannot hold it: beyond FLT_MAX it would be
// undefined, and infinity is no useful setting.
bool ToFloat(const Json& j, float& out);
bool ReadFloat(const Json& j, float& out, ReadContext& ctx);
bool ReadDouble(const Json& j, double& out, ReadContext& ctx);

template <class T>
bool ReadWithPath(const Json& j, T& out, ReadContext& ctx, const std::string& suffix) {
    const std::string saved = ctx.fieldPath;
    ctx.fieldPath += suffix;
    const bool ok = FieldCodec<T>::Read(j, out, ctx);
    ctx.fieldPath = saved;
    return ok;
}
}  // namespace detail

// ---- scalars ----

// true or false, or the whole numbers 0 and 1.
template <>
struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& out, ReadContext& ctx);
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        using L = std::numeric_limits<T>;
        uint64_t bits = 0;
        if (!detail::ReadWhole(j, static_cast<int64_t>(L::min()), static_cast<uint64_t>(L::max()), bits, ctx))
            return false;
        // In range of T, so the conversion is exact.
        if constexpr (std::is_signed_v<T>)
            out = static_cast<T>(static_cast<int64_t>(bits));
        else
            out = static_cast<T>(bits);
        return true;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        if constexpr (std::is_same_v<T, float>) {
            return detail::ReadFloat(j, out, ctx);
        } else {
            double d = 0;
            if (!detail::ReadDouble(j, d, ctx)) return false;
            out = static_cast<T>(d);
            return true;
        }
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& out, ReadContext& ctx);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const Json& j, E& out, ReadContext& ctx) {
        using U = std::underlying_type_t<E>;
        if (detail::IsWholeNumber(j)) {
            // Values outside the named ones are kept (the game skips them where it must), but only those the
            // enumeration's type can hold.
            U v{};
            if (!FieldCodec<U>::Read(j, v, ctx)) return false;
            out = static_cast<E>(v);
            return true;
        }
        if constexpr (EnumNames<E>::known) {
            if (detail::IsString(j)) {
                const std::string& s = detail::StringOf(j);
                for (size_t i = 0; i < EnumNames<E>::names.size(); ++i)
                    if (EnumNames<E>::names[i] == s) {
                        out = static_cast<E>(static_cast<U>(i));
                        return true;
                    }
                ctx.Error(ctx.fieldPath, "unknown value \"" + s + "\"");
                return false;
            }
        }
        ctx.Error(ctx.fieldPath, "expected an enumeration value, got " + detail::JsonTypeName(j));
        return false;
    }
};

// ---- vectors, colours, rotations ----

namespace detail {
bool ReadFloats(const Json& j, float* out, size_t n, ReadContext& ctx, const char* what);
}

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    static bool Read(const Json& j, glm::vec<N, float, glm::defaultp>& out, ReadContext& ctx) {
        return detail::ReadFloats(j, &out[0], N, ctx, "an array of numbers");
    }
};

// Rotations are written as Euler angles in degrees [x, y, z], or as a quaternion {"x","y","z","w"}.
template <>
struct FieldCodec<glm::quat> {
    static bool Read(const Json& j, glm::quat& out, ReadContext& ctx);
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static bool Read(const Json& j, Color& out, ReadContext& ctx);
};

// ---- containers ----

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        if (!detail::IsArray(j)) {
            ctx.Error(ctx.fieldPath, "expected an array, got " + detail::JsonTypeName(j));
            return false;
        }
        // Sized first: pending references keep pointers into the elements.
        const size_t n = detail::SizeOf(j);
        out.clear();
        out.resize(n);
        bool ok = true;
        for (size_t i = 0; i < n; ++i)
            ok = detail::ReadWithPath(detail::ElementOf(j, i), out[i], ctx, "[" + std::to_string(i) + "]") && ok;
        return ok;
    }
    static void VisitRefs(std::vector<T>& v, RefVisitor& vis) requires(detail::HasRefs<T>()) {
        for (auto& e : v) FieldCodec<T>::VisitRefs(e, vis);
    }
};

// A counted setting reads as its value; an edit is counted only when the value changes.
template <class T>
struct FieldCodec<Tracked<T>> {
    static bool Read(const Json& j, Tracked<T>& out, ReadContext& ctx) {
        T v = out.get();
        const bool ok = FieldCodec<T>::Read(j, v, ctx);
        out = v;
        return ok;
    }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    static bool Read(const Json& j, std::array<T, N>& out, ReadContext& ctx) {
        if (!detail::IsArray(j) || detail::SizeOf(j) != N) {
            ctx.Error(ctx.fieldPath, "expected an array of " + std::to_string(N) + " values, got " +
                                         (detail::IsArray(j) ? std::to_string(detail::SizeOf(j)) + " values"
                                                             : detail::JsonTypeName(j)));
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < N; ++i)
            ok = detail::ReadWithPath(detail::ElementOf(j, i), out[i], ctx, "[" + std::to_string(i) + "]") && ok;
        return ok;
    }
    static void VisitRefs(std::array<T, N>& v, RefVisitor& vis) requires(detail::HasRefs<T>()) {
        for (auto& e : v) FieldCodec<T>::VisitRefs(e, vis);
    }
};

template <class V>
struct FieldCodec<std::map<std::string, V>> {
    static bool Read(const Json& j, std::map<std::string, V>& out, ReadContext& ctx) {
        if (!detail::IsObject(j)) {
            ctx.Error(ctx.fieldPath, "expected an object, got " + detail::JsonTypeName(j));
            return false;
        }
        out.clear();
        bool ok = true;
        detail::ForEachMember(j, [&](const std::string& key, const Json& value) {
            ok = detail::ReadWithPath(value, out[key], ctx, "." + key) && ok;
        });
        return ok;
    }
};

// null (or a missing field) leaves it absent.
template <class T>
struct FieldCodec<std::optional<T>> {
    static bool Read(const Json& j, std::optional<T>& out, ReadContext& ctx) {
        if (detail::IsNull(j)) {
            out.reset();
            return true;
        }
        out.emplace();
        return FieldCodec<T>::Read(j, *out, ctx);
    }
};

// ---- references ----

namespace detail {
// Reads {"ref": "id"} (or null for none); returns the id, or empty with ok = true for null.
bool ReadRefId(const Json& j, std::string& id, ReadContext& ctx);
}  // namespace detail

// A reference to an object, or to a component of type T on that object, by the object's id.
template <class T>
struct FieldCodec<Handle<T>> {
    static bool Read(const Json& j, Handle<T>& out, ReadContext& ctx) {
        std::string id;
        out.Reset();
        if (!detail::ReadRefId(j, id, ctx)) return false;
        if (id.empty()) return true;
        Handle<T>* target = &out;
        ctx.refs.push_back({id, ctx.Where(ctx.fieldPath), [target](GameObject& go, std::string& why) {
                                if constexpr (std::is_same_v<T, GameObject>) {
                                    *target = Handle<T>(&go);
                                    return true;
                                } else {
                                    T* c = go.GetComponent<T>();
                                    if (c == nullptr) {
                                        why = "the object has no component of the type this field needs";
                                        return false;
                                    }
                                    *target = Handle<T>(c);
                                    return true;
                                }
                            }});
        return true;
    }
    static void VisitRefs(Handle<T>& h, RefVisitor& vis) { vis.Visit(h); }
};

// A template by name: "car" or {"template": "car"}; null for none.
template <>
struct FieldCodec<Template> {
    static bool Read(const Json& j, Template& out, ReadContext& ctx);
};

// ---- plain records ----

namespace detail {
// A plain record (not a component) that lists its fields in a static Describe(RecordBuilder<R>&).
template <class R>
concept DescribedRecord = std::is_class_v<R> && !std::is_base_of_v<Component, R> && requires(RecordBuilder<R> & b) {
    R::Describe(b);
};
}  // namespace detail

template <class R>
struct FieldCodec<R, std::enable_if_t<detail::DescribedRecord<R>>> {
    static bool Read(const Json& j, R& out, ReadContext& ctx) {
        if (!detail::IsObject(j)) {
            ctx.Error(ctx.fieldPath, "expected an object, got " + detail::JsonTypeName(j));
            return false;
        }
        bool ok = true;
        const auto& fields = RecordFields<R>().fields;
        detail::ForEachMember(j, [&](const std::string& key, const Json& value) {
            const auto* f = FindField(fields, key);
            if (f == nullptr) {
                ctx.Error(ctx.fieldPath + "." + key, "no such field");
                ok = false;
                return;
            }
            const std::string saved = ctx.fieldPath;
            ctx.fieldPath += "." + key;
            ok = f->read(out, value, ctx) && ok;
            ctx.fieldPath = saved;
        });
        return ok;
    }
    static void VisitRefs(R& r, RefVisitor& vis) {
        for (const auto& f : RecordFields<R>().fields)
            if (f.visitRefs) f.visitRefs(r, vis);
    }

private:
    static const typename RecordBuilder<R>::RecordField* FindField(
        const std::vector<typename RecordBuilder<R>::RecordField>& fields, const std::string& n) {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

}  // namespace engine
