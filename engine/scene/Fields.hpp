#pragma once
// Reading the data fields of components and plain records from scene data, for the scene loader and
// for copying templates. Headers declare their Describe with engine/scene/FieldsFwd.hpp (no JSON
// library); the .cpp that defines a Describe, or reads scene data itself, includes this file.

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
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

std::string JsonTypeName(const Json& j);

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

template <>
struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& out, ReadContext& ctx) {
        if (j.is_boolean()) {
            out = j.get<bool>();
            return true;
        }
        if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) {
            out = j.get<int64_t>() == 1;
            return true;
        }
        ctx.Error(ctx.fieldPath, "expected true or false, got " + detail::JsonTypeName(j));
        return false;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        using L = std::numeric_limits<T>;
        // Each JSON number kind is checked against T's range in its own type before any conversion: an
        // unchecked cast of 1e10 or of a 64-bit value to int is undefined, not merely wrong.
        if (j.is_number_unsigned()) {
            const auto v = j.get<uint64_t>();
            if (v <= static_cast<uint64_t>(L::max())) {
                out = static_cast<T>(v);
                return true;
            }
        } else if (j.is_number_integer()) {
            const auto v = j.get<int64_t>();
            if (v >= static_cast<int64_t>(L::min()) &&
                (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(L::max()))) {
                out = static_cast<T>(v);
                return true;
            }
        } else if (j.is_number_float()) {
            const double d = j.get<double>();
            if (!(d == std::trunc(d))) {
                ctx.Error(ctx.fieldPath, "expected a whole number, got " + detail::JsonTypeName(j));
                return false;
            }
            // max() + 1 is a power of two and exact as a double, where max() itself may round up.
            if (d >= static_cast<double>(L::min()) && d < static_cast<double>(L::max()) + 1.0) {
                out = static_cast<T>(d);
                return true;
            }
        } else {
            ctx.Error(ctx.fieldPath, "expected a whole number, got " + detail::JsonTypeName(j));
            return false;
        }
        ctx.Error(ctx.fieldPath, detail::JsonTypeName(j) + " is out of range (" + std::to_string(L::min()) + " to " +
                                     std::to_string(L::max()) + ")");
        return false;
    }
};

namespace detail {
// A JSON number as a float, refused (false) when a float cannot hold it: beyond FLT_MAX it would be
// undefined, and infinity is no useful setting.
bool ToFloat(const Json& j, float& out);
}  // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        if (j.is_number()) {
            if constexpr (std::is_same_v<T, float>) {
                if (!detail::ToFloat(j, out)) {
                    ctx.Error(ctx.fieldPath, detail::JsonTypeName(j) + " is out of range for this field");
                    return false;
                }
            } else {
                out = j.get<T>();
            }
            return true;
        }
        ctx.Error(ctx.fieldPath, "expected a number, got " + detail::JsonTypeName(j));
        return false;
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& out, ReadContext& ctx) {
        if (j.is_string()) {
            out = j.get<std::string>();
            return true;
        }
        ctx.Error(ctx.fieldPath, "expected text, got " + detail::JsonTypeName(j));
        return false;
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const Json& j, E& out, ReadContext& ctx) {
        using U = std::underlying_type_t<E>;
        if (j.is_number_integer()) {
            // Values outside the named ones are kept (the game skips them where it must), but only those the
            // enumeration's type can hold.
            U v{};
            if (!FieldCodec<U>::Read(j, v, ctx)) return false;
            out = static_cast<E>(v);
            return true;
        }
        if constexpr (EnumNames<E>::known) {
            if (j.is_string()) {
                const auto s = j.get<std::string>();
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
        if (!j.is_array()) {
            ctx.Error(ctx.fieldPath, "expected an array, got " + detail::JsonTypeName(j));
            return false;
        }
        // Sized first: pending references keep pointers into the elements.
        out.clear();
        out.resize(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i)
            ok = detail::ReadWithPath(j[i], out[i], ctx, "[" + std::to_string(i) + "]") && ok;
        return ok;
    }
    static void VisitRefs(std::vector<T>& v, RefVisitor& vis) requires(detail::HasRefs<T>()) {
        for (auto& e : v) FieldCodec<T>::VisitRefs(e, vis);
    }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    static bool Read(const Json& j, std::array<T, N>& out, ReadContext& ctx) {
        if (!j.is_array() || j.size() != N) {
            ctx.Error(ctx.fieldPath,
                      "expected an array of " + std::to_string(N) + " values, got " +
                          (j.is_array() ? std::to_string(j.size()) + " values" : detail::JsonTypeName(j)));
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < N; ++i)
            ok = detail::ReadWithPath(j[i], out[i], ctx, "[" + std::to_string(i) + "]") && ok;
        return ok;
    }
    static void VisitRefs(std::array<T, N>& v, RefVisitor& vis) requires(detail::HasRefs<T>()) {
        for (auto& e : v) FieldCodec<T>::VisitRefs(e, vis);
    }
};

template <class V>
struct FieldCodec<std::map<std::string, V>> {
    static bool Read(const Json& j, std::map<std::string, V>& out, ReadContext& ctx) {
        if (!j.is_object()) {
            ctx.Error(ctx.fieldPath, "expected an object, got " + detail::JsonTypeName(j));
            return false;
        }
        out.clear();
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it)
            ok = detail::ReadWithPath(it.value(), out[it.key()], ctx, "." + it.key()) && ok;
        return ok;
    }
};

// null (or a missing field) leaves it absent.
template <class T>
struct FieldCodec<std::optional<T>> {
    static bool Read(const Json& j, std::optional<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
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

template <class R>
    struct FieldCodec < R,
    std::enable_if_t < std::is_class_v<R> && !std::is_base_of_v<Component, R> && requires(RecordBuilder<R> & b) {
    R::Describe(b);
} >> {static bool Read(const Json& j, R& out, ReadContext& ctx){
         if (!j.is_object()){ctx.Error(ctx.fieldPath, "expected an object, got " + detail::JsonTypeName(j));
return false;
}  // namespace engine
bool ok = true;
const auto& fields = RecordFields<R>().fields;
for (auto it = j.begin(); it != j.end(); ++it) {
    const auto* f = FindField(fields, it.key());
    if (f == nullptr) {
        ctx.Error(ctx.fieldPath + "." + it.key(), "no such field");
        ok = false;
        continue;
    }
    const std::string saved = ctx.fieldPath;
    ctx.fieldPath += "." + it.key();
    ok = f->read(out, it.value(), ctx) && ok;
    ctx.fieldPath = saved;
}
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
}
;

}  // namespace engine
