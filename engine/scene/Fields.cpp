/*
 * Turns JSON values into field values on behalf of the codec templates, which reach the JSON
 * library through the detail functions here. The Read functions report a mismatch by adding a
 * message to the ReadContext and returning false, so a load can go on and collect several errors.
 * They take the position from ctx.fieldPath, which the caller must have set. References to objects
 * are only reduced to an id here and bound later through ctx.refs. The TypeRegistry lookups at the
 * end share no state with the readers.
 */
#include "engine/scene/Fields.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/scene/TypeRegistry.hpp"

namespace engine {

// Empty parts are left out. With all of them set the result looks like "a.json: object
// /Level/HUD/Time: Label: field 'size[1]'"; with only the file set it is the bare file name.
std::string ReadContext::Where(const std::string& fieldPath) const {
    std::string w = file;
    if (!objectPath.empty()) w += ": object " + objectPath;
    if (!component.empty()) w += ": " + component;
    if (!fieldPath.empty()) w += ": field '" + fieldPath + "'";
    return w;
}

void ReadContext::Error(const std::string& fieldPath, const std::string& message) {
    errors.push_back(Where(fieldPath) + ": " + message);
}

namespace detail {

// Worded to follow "got" in a message, so scalars show their value: 2.5 gives "the number 2.5".
// Arrays and objects show only their kind, which keeps a large one out of the message.
std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return j.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return "text \"" + j.get<std::string>() + "\"";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "the number " + j.dump();
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "a value of another kind";
    }
}

bool IsNull(const Json& j) { return j.is_null(); }
bool IsArray(const Json& j) { return j.is_array(); }
bool IsObject(const Json& j) { return j.is_object(); }
bool IsString(const Json& j) { return j.is_string(); }
// True for the library's signed and unsigned kinds alike, but false for 2.0, which is stored as a
// float even though ReadWhole accepts it.
bool IsWholeNumber(const Json& j) { return j.is_number_integer(); }
// A number or a text has size 1 as well, so test IsArray before trusting the size as a count of
// elements.
size_t SizeOf(const Json& j) { return j.size(); }
const Json& ElementOf(const Json& j, size_t i) { return j[i]; }
// Refers into j without copying, so the result must not outlive j. get_ref throws when j is not a
// string.
const std::string& StringOf(const Json& j) { return j.get_ref<const std::string&>(); }

void ForEachMember(const Json& j, const std::function<void(const std::string&, const Json&)>& visit) {
    for (auto it = j.begin(); it != j.end(); ++it) visit(it.key(), it.value());
}

// For a signed 8-bit field lo is -128 and hi is 127: 200 fails the first branch and falls through
// to the range error at the end, while -1 is stored as 64 one bits, which the codec casts back to
// -1.
bool ReadWhole(const Json& j, int64_t lo, uint64_t hi, uint64_t& bits, ReadContext& ctx) {
    // Each JSON number kind is checked against the range in its own type before any conversion: an
    // unchecked cast of 1e10 or of a 64-bit value to int is undefined, not merely wrong.
    if (j.is_number_unsigned()) {
        const auto v = j.get<uint64_t>();
        if (v <= hi) {
            bits = v;
            return true;
        }
    } else if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        // Negative values skip the second test, because cast to unsigned they would look larger
        // than hi.
        if (v >= lo && (v < 0 || static_cast<uint64_t>(v) <= hi)) {
            bits = static_cast<uint64_t>(v);
            return true;
        }
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        // Written as a negated equality so that NaN, which equals nothing, is refused here too.
        if (!(d == std::trunc(d))) {
            ctx.Error(ctx.fieldPath, "expected a whole number, got " + JsonTypeName(j));
            return false;
        }
        // hi + 1 is a power of two and exact as a double, where hi itself may round up.
        if (d >= static_cast<double>(lo) && d < static_cast<double>(hi) + 1.0) {
            // Converting a negative double straight to an unsigned type is undefined, hence the
            // step through int64_t.
            bits = d < 0 ? static_cast<uint64_t>(static_cast<int64_t>(d)) : static_cast<uint64_t>(d);
            return true;
        }
    } else {
        ctx.Error(ctx.fieldPath, "expected a whole number, got " + JsonTypeName(j));
        return false;
    }
    ctx.Error(ctx.fieldPath,
              JsonTypeName(j) + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
    return false;
}

bool ReadFloat(const Json& j, float& out, ReadContext& ctx) {
    if (!j.is_number()) {
        ctx.Error(ctx.fieldPath, "expected a number, got " + JsonTypeName(j));
        return false;
    }
    if (!ToFloat(j, out)) {
        ctx.Error(ctx.fieldPath, JsonTypeName(j) + " is out of range for this field");
        return false;
    }
    return true;
}

bool ReadDouble(const Json& j, double& out, ReadContext& ctx) {
    if (!j.is_number()) {
        ctx.Error(ctx.fieldPath, "expected a number, got " + JsonTypeName(j));
        return false;
    }
    out = j.get<double>();
    return true;
}

// The caller must have checked is_number, since get throws on other kinds. 1e39 is refused, while
// a tiny value such as 1e-50 is accepted and rounds to zero. On failure out is untouched.
bool ToFloat(const Json& j, float& out) {
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadFloats(const Json& j, float* out, size_t n, ReadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != n) {
        ctx.Error(ctx.fieldPath, std::string("expected ") + what + " of length " + std::to_string(n) + ", got " +
                                     (j.is_array() ? "length " + std::to_string(j.size()) : JsonTypeName(j)));
        return false;
    }
    // Stops at the first bad element, with the earlier ones already written to out. The colour and
    // rotation readers pass a local buffer, so their target keeps its old value.
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.Error(ctx.fieldPath + "[" + std::to_string(i) + "]", "expected a number, got " + JsonTypeName(j[i]));
            return false;
        }
        if (!ToFloat(j[i], out[i])) {
            ctx.Error(ctx.fieldPath + "[" + std::to_string(i) + "]", JsonTypeName(j[i]) + " is out of range");
            return false;
        }
    }
    return true;
}

bool ReadRefId(const Json& j, std::string& id, ReadContext& ctx) {
    id.clear();
    if (j.is_null()) return true;
    if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
        id = j["ref"].get<std::string>();
        // An empty id is how the Handle codec recognises null, so {"ref": ""} must not succeed; it
        // falls through to the error.
        if (!id.empty()) return true;
    }
    ctx.Error(ctx.fieldPath, "expected a reference {\"ref\": \"<object id>\"} or null, got " + JsonTypeName(j));
    return false;
}

}  // namespace detail

bool FieldCodec<bool>::Read(const Json& j, bool& out, ReadContext& ctx) {
    if (j.is_boolean()) {
        out = j.get<bool>();
        return true;
    }
    // Only whole-number kinds count: 1 is accepted, but 1.0 and 2 are refused.
    if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) {
        out = j.get<int64_t>() == 1;
        return true;
    }
    ctx.Error(ctx.fieldPath, "expected true or false, got " + detail::JsonTypeName(j));
    return false;
}

bool FieldCodec<std::string>::Read(const Json& j, std::string& out, ReadContext& ctx) {
    if (j.is_string()) {
        out = j.get<std::string>();
        return true;
    }
    ctx.Error(ctx.fieldPath, "expected text, got " + detail::JsonTypeName(j));
    return false;
}

bool FieldCodec<glm::quat>::Read(const Json& j, glm::quat& out, ReadContext& ctx) {
    if (j.is_object()) {
        float q[4] = {};
        int n = 0;
        // The order of the keys fixes the slots: q[0] to q[2] hold x, y and z, and q[3] holds w.
        // The kind is tested before ToFloat because ToFloat would throw on a text.
        for (const char* k : {"x", "y", "z", "w"})
            if (!j.contains(k) || !j[k].is_number() || !detail::ToFloat(j[k], q[n++])) {
                ctx.Error(ctx.fieldPath, "a quaternion needs numbers x, y, z and w within a float's range");
                return false;
            }
        // This glm constructor takes w first.
        out = glm::quat(q[3], q[0], q[1], q[2]);
        return true;
    }
    glm::vec3 e;
    if (!detail::ReadFloats(j, &e[0], 3, ctx, "Euler angles in degrees")) return false;
    // glm expects radians. [0, 90, 0] becomes a quarter turn about y, with w and y both about
    // 0.707.
    out = glm::quat(glm::radians(e));
    return true;
}

bool FieldCodec<Color>::Read(const Json& j, Color& out, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Alpha starts opaque for the six-digit form: "#ff8000" gives 1, 0.502, 0 and 1 after the
        // division by 255.
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length has to pick the pattern, since the three-pair one would also match the start
        // of an eight-digit text and drop its alpha.
        const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok) {
            ctx.Error(ctx.fieldPath, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
            return false;
        }
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Three numbers leave the last slot at 1, so [0.5, 0, 0] is opaque.
        float v[4] = {1, 1, 1, 1};
        if (!detail::ReadFloats(j, v, j.size(), ctx, "a colour")) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    ctx.Error(ctx.fieldPath, "expected a colour [r, g, b(, a)] or \"#rrggbb\", got " + detail::JsonTypeName(j));
    return false;
}

bool FieldCodec<Template>::Read(const Json& j, Template& out, ReadContext& ctx) {
    // Cleared before anything is checked, so null and every failure below leave no template, not
    // the previous one.
    out = Template();
    if (j.is_null()) return true;
    std::string name;
    if (j.is_string())
        name = j.get<std::string>();
    else if (j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string())
        name = j["template"].get<std::string>();
    // Catches an empty name as well as values of the wrong shape, which never set it.
    if (name.empty()) {
        ctx.Error(ctx.fieldPath, "expected a template name, got " + detail::JsonTypeName(j));
        return false;
    }
    // Calling an empty std::function would throw, so a context without a resolver reports an error
    // instead.
    if (!ctx.resolveTemplate) {
        ctx.Error(ctx.fieldPath, "templates cannot be used here");
        return false;
    }
    std::string error;
    GameObject* proto = ctx.resolveTemplate(name, error);
    if (proto == nullptr) {
        ctx.Error(ctx.fieldPath, "template '" + name + "': " + error);
        return false;
    }
    out = Template(proto);
    return true;
}

// Built on the first call, so code that registers types during static initialisation still finds a
// constructed registry.
TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = types_.find(name);
    return it != types_.end() ? it->second.get() : nullptr;
}

// An unknown name gives null, which the caller has to check before using the component.
std::unique_ptr<Component> TypeRegistry::Create(const std::string& name) const {
    const TypeInfo* t = Find(name);
    return t != nullptr ? t->create() : nullptr;
}

}  // namespace engine
