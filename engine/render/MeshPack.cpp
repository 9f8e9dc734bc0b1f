/*
 * Turns the JSON text of a pack into meshes, checking each value before it is used. ParseMeshPack
 * walks the named entries and hands each to ReadMesh, which reads positions first because their
 * count is the limit for indices and the required length of colours and normals. The helpers
 * return false at the first bad value; ReadMesh words the error by field and ParseMeshPack puts
 * the mesh's name in front. Results gather in a local list and reach the caller only when the
 * whole pack is good.
 */
#include "engine/render/MeshPack.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.hpp"

namespace engine {

namespace {

using Json = nlohmann::json;

// Far beyond any one part of a model; keeps a corrupt file from asking for gigabytes.
constexpr size_t MAX_VERTICES = 1u << 20;

// Leaves `v` untouched when the character is not a hex digit; both letter cases are accepted.
bool HexDigit(char c, int& v) {
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else
        return false;
    return true;
}

// Takes exactly '#' and six hex digits, and alpha is always 1. "#ff8000" gives 255, 128 and 0, so
// about (1, 0.502, 0, 1).
bool ParseHexColor(const std::string& s, glm::vec4& out) {
    if (s.size() != 7 || s[0] != '#') return false;
    float rgb[3];
    for (int i = 0; i < 3; ++i) {
        int hi = 0, lo = 0;
        // Channel i has its digits at 1 + 2i and 2 + 2i, so green (i = 1) reads characters 3 and
        // 4. The length check above keeps the last one, 6, in range.
        if (!HexDigit(s[1 + 2 * i], hi) || !HexDigit(s[2 + 2 * i], lo)) return false;
        rgb[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = glm::vec4(rgb[0], rgb[1], rgb[2], 1.0f);
    return true;
}

// Reads a list of numbers, three at a time, into `out`.
bool ReadVec3s(const Json& mesh, const char* field, std::vector<glm::vec3>& out, std::string& error) {
    const Json& list = mesh[field];
    if (!list.is_array() || list.size() % 3 != 0) {
        error = fmt::format("\"{}\" must be a list of numbers, three a vertex", field);
        return false;
    }
    // Checked before the resize below, so an oversized list is refused without allocating for it.
    // The limit is 1,048,576 vertices.
    if (list.size() / 3 > MAX_VERTICES) {
        error = fmt::format("\"{}\" holds {} vertices, more than {}", field, list.size() / 3, MAX_VERTICES);
        return false;
    }
    out.resize(list.size() / 3);
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_number() || !std::isfinite(list[i].get<double>())) {
            error = fmt::format("\"{}\"[{}] is not a finite number", field, i);
            return false;
        }
        // Element 7, for example, goes to vertex 2, component 1 (y).
        out[i / 3][static_cast<int>(i % 3)] = list[i].get<float>();
    }
    return true;
}

// Accepts a JSON integer from 0 up to but not including `limit`; 3.0 is a floating-point number in
// JSON terms and is refused. The range is tested at 64 bits before narrowing, so a huge value
// cannot wrap into a valid index. A limit of 0 refuses everything.
bool ReadIndex(const Json& v, size_t limit, uint32_t& out) {
    if (!v.is_number_integer()) return false;
    const int64_t i = v.get<int64_t>();
    if (i < 0 || static_cast<uint64_t>(i) >= limit) return false;
    out = static_cast<uint32_t>(i);
    return true;
}

bool ReadMesh(const Json& j, Mesh& mesh, std::string& error) {
    if (!j.is_object()) {
        error = "is not an object";
        return false;
    }
    if (!j.contains("positions") || !j.contains("indices")) {
        error = "needs \"positions\" and \"indices\"";
        return false;
    }
    if (!ReadVec3s(j, "positions", mesh.positions, error)) return false;
    const size_t n = mesh.positions.size();
    const Json& indices = j["indices"];
    if (!indices.is_array() || indices.size() % 3 != 0) {
        error = "\"indices\" must be a list of whole numbers, three a triangle";
        return false;
    }
    mesh.indices.resize(indices.size());
    // Every index is proved to be below the vertex count here, so later code can look up positions
    // with them directly.
    for (size_t i = 0; i < indices.size(); ++i)
        if (!ReadIndex(indices[i], n, mesh.indices[i])) {
            error = fmt::format("\"indices\"[{}] is not a vertex of the {} in \"positions\"", i, n);
            return false;
        }
    if (j.contains("colors")) {
        const Json& colors = j["colors"];
        // The palette is read only when "colors" is present. With no palette this stays empty, so
        // the first colour entry fails the index check below; a palette without "colors" is
        // ignored and leaves the mesh uncoloured.
        std::vector<glm::vec4> palette;
        if (j.contains("palette")) {
            if (!j["palette"].is_array()) {
                error = "\"palette\" must be a list of \"#rrggbb\" colours";
                return false;
            }
            for (size_t i = 0; i < j["palette"].size(); ++i) {
                const Json& c = j["palette"][i];
                glm::vec4 v;
                if (!c.is_string() || !ParseHexColor(c.get<std::string>(), v)) {
                    error = fmt::format("\"palette\"[{}] is not a \"#rrggbb\" colour", i);
                    return false;
                }
                palette.push_back(v);
            }
        }
        if (!colors.is_array() || colors.size() != n) {
            error = fmt::format("\"colors\" must hold one palette entry for each of the {} vertices", n);
            return false;
        }
        mesh.colors.resize(n);
        for (size_t i = 0; i < n; ++i) {
            uint32_t at = 0;
            if (!ReadIndex(colors[i], palette.size(), at)) {
                error = fmt::format("\"colors\"[{}] is not an entry of the {} in \"palette\"", i, palette.size());
                return false;
            }
            // Colours are expanded to one per vertex, so the palette is not kept with the mesh.
            mesh.colors[i] = palette[at];
        }
    }
    // Comes after positions and indices, which must be in place before normals can be worked out.
    // Normals given in the file are kept as they are, without being scaled to unit length.
    if (j.contains("normals")) {
        if (!ReadVec3s(j, "normals", mesh.normals, error)) return false;
        if (mesh.normals.size() != n) {
            error = fmt::format("\"normals\" holds {} vertices, \"positions\" {}", mesh.normals.size(), n);
            return false;
        }
    } else {
        mesh.RecalculateNormals();
    }
    mesh.RecalculateBounds();
    return true;
}

}  // namespace

// `out` is emptied first and filled only by the final move, so an early return cannot leave meshes
// from a previous call or from the good part of a bad pack. An empty "meshes" object succeeds with
// no entries.
bool ParseMeshPack(std::string_view text, std::vector<MeshPackEntry>& out, std::string& error) {
    out.clear();
    Json doc;
    JsonProblem problem;
    if (!ParseJson(text, doc, problem)) {
        error = problem.Text();
        return false;
    }
    if (!doc.is_object() || !doc.contains("meshes") || !doc["meshes"].is_object()) {
        error = "needs an object \"meshes\" of named meshes";
        return false;
    }
    std::vector<MeshPackEntry> read;
    for (const auto& [name, value] : doc["meshes"].items()) {
        MeshPackEntry e;
        e.name = name;
        std::string why;
        if (!ReadMesh(value, e.mesh, why)) {
            error = fmt::format("mesh \"{}\": {}", name, why);
            return false;
        }
        read.push_back(std::move(e));
    }
    out = std::move(read);
    return true;
}

}  // namespace engine
