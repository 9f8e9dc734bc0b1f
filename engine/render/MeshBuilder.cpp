#include "engine/render/MeshBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <utility>

namespace engine {

namespace {

constexpr float TAU = 6.28318530718f;

uint32_t AddVertex(Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// A quad facing `normal`, spanned by `right` and `up` as a viewer outside sees them; uv (0,0) at the
// bottom-left corner.
void AddQuad(Mesh& m, const glm::vec3& center, const glm::vec3& normal, const glm::vec3& right, const glm::vec3& up) {
    const uint32_t bl = AddVertex(m, center - right - up, normal, {0, 0});
    const uint32_t br = AddVertex(m, center + right - up, normal, {1, 0});
    const uint32_t tr = AddVertex(m, center + right + up, normal, {1, 1});
    const uint32_t tl = AddVertex(m, center - right + up, normal, {0, 1});
    AddTriangle(m, bl, tr, br);
    AddTriangle(m, bl, tl, tr);
}

// A row of a surface of revolution about y: a ring at height y with radius r, and the normal's
// (radial, vertical) parts there.
struct Row {
    float y;
    float r;
    float nr;
    float ny;
    float v;
};

// Joins rows bottom to top into bands; a row of radius 0 is a pole, where each band quad collapses to
// one triangle.
void Revolve(Mesh& m, const std::vector<Row>& rows, int segments) {
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (size_t j = 0; j < rows.size(); ++j) {
        const Row& row = rows[j];
        for (int i = 0; i <= segments; ++i) {
            const float a = TAU * static_cast<float>(i) / static_cast<float>(segments);
            const float c = std::cos(a), s = std::sin(a);
            glm::vec3 n(row.nr * c, row.ny, row.nr * s);
            const float len = glm::length(n);
            n = len > 0 ? n / len : glm::vec3(0, 1, 0);
            // At a pole every column meets one point, once per triangle of the band next to it; its u sits
            // mid-triangle so the texture does not swirl. A bottom pole serves the triangle to its left.
            float u = static_cast<float>(i) / static_cast<float>(segments);
            if (row.r == 0.0f) {
                const float half = 0.5f / static_cast<float>(segments);
                u = std::clamp(j == 0 ? u - half : u + half, 0.0f, 1.0f);
            }
            AddVertex(m, {row.r * c, row.y, row.r * s}, n, {u, row.v});
        }
    }
    for (size_t j = 0; j + 1 < rows.size(); ++j)
        for (int i = 0; i < segments; ++i) {
            const uint32_t b0 = base + static_cast<uint32_t>(j) * stride + static_cast<uint32_t>(i);
            const uint32_t b1 = b0 + 1, t0 = b0 + stride, t1 = t0 + 1;
            if (rows[j].r > 0.0f) AddTriangle(m, b0, t0, b1);
            if (rows[j + 1].r > 0.0f) AddTriangle(m, b1, t0, t1);
        }
}

// A flat disc at height y facing up (+1) or down (-1).
void AddCap(Mesh& m, float y, float radius, int segments, float facing) {
    const glm::vec3 n(0, facing, 0);
    const uint32_t center = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (int i = 0; i < segments; ++i) {
        const float a = TAU * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(a), s = std::sin(a);
        // Seen from above +x is to the right and +z up the picture; from below, x flips.
        AddVertex(m, {radius * c, y, radius * s}, n, {0.5f + 0.5f * c * facing, 0.5f + 0.5f * s});
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t a = first + static_cast<uint32_t>(i);
        const uint32_t b = first + static_cast<uint32_t>((i + 1) % segments);
        if (facing > 0)
            AddTriangle(m, center, b, a);
        else
            AddTriangle(m, center, a, b);
    }
}

Mesh Finish(Mesh m, const char* name) {
    m.name = name;
    m.RecalculateBounds();
    return m;
}

}  // namespace

Mesh MeshBuilder::Box(const glm::vec3& size) {
    Mesh m;
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // Sides are upright; top and bottom read with +z as "up" of the picture.
    AddQuad(m, {0, 0, h.z}, z, -x * h.x, y * h.y);
    AddQuad(m, {0, 0, -h.z}, -z, x * h.x, y * h.y);
    AddQuad(m, {h.x, 0, 0}, x, z * h.z, y * h.y);
    AddQuad(m, {-h.x, 0, 0}, -x, -z * h.z, y * h.y);
    AddQuad(m, {0, h.y, 0}, y, x * h.x, z * h.z);
    AddQuad(m, {0, -h.y, 0}, -y, -x * h.x, z * h.z);
    return Finish(std::move(m), "box");
}

Mesh MeshBuilder::Plane(float width, float depth, int subdivisions) {
    Mesh m;
    const int n = std::max(1, subdivisions);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(n);
            const float v = static_cast<float>(j) / static_cast<float>(n);
            AddVertex(m, {(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    const uint32_t stride = static_cast<uint32_t>(n + 1);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const uint32_t p00 = static_cast<uint32_t>(j) * stride + static_cast<uint32_t>(i);
            const uint32_t p10 = p00 + 1, p01 = p00 + stride, p11 = p01 + 1;
            AddTriangle(m, p00, p01, p10);
            AddTriangle(m, p10, p01, p11);
        }
    return Finish(std::move(m), "plane");
}

Mesh MeshBuilder::Cylinder(float radius, float height, int segments) {
    Mesh m;
    segments = std::max(3, segments);
    Revolve(m, {{0, radius, 1, 0, 0}, {height, radius, 1, 0, 1}}, segments);
    AddCap(m, height, radius, segments, 1);
    AddCap(m, 0, radius, segments, -1);
    return Finish(std::move(m), "cylinder");
}

Mesh MeshBuilder::Cone(float radius, float height, int segments) {
    Mesh m;
    segments = std::max(3, segments);
    // The side's normal leans up by the slope; the apex row keeps it so the tip shades like the side.
    Revolve(m, {{0, radius, height, radius, 0}, {height, 0, height, radius, 1}}, segments);
    AddCap(m, 0, radius, segments, -1);
    return Finish(std::move(m), "cone");
}

Mesh MeshBuilder::Sphere(float radius, int rings, int segments) {
    Mesh m;
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    std::vector<Row> rows;
    for (int j = 0; j <= rings; ++j) {
        const float phi = 0.5f * TAU * static_cast<float>(j) / static_cast<float>(rings);
        const float s = j == 0 || j == rings ? 0.0f : std::sin(phi);
        const float c = -std::cos(phi);
        rows.push_back({radius * c, radius * s, s, c, static_cast<float>(j) / static_cast<float>(rings)});
    }
    Revolve(m, rows, segments);
    return Finish(std::move(m), "sphere");
}

Mesh MeshBuilder::Capsule(float radius, float height, int segments) {
    Mesh m;
    segments = std::max(3, segments);
    height = std::max(height, 2.0f * radius);
    const int capRings = std::max(2, segments / 4);
    const float half = 0.5f * height - radius;  // half the straight part
    std::vector<Row> rows;
    auto addHemisphere = [&](float center, int from, int to) {
        for (int j = from; j <= to; ++j) {
            const float phi = 0.25f * TAU * static_cast<float>(j) / static_cast<float>(capRings);
            const float s = j == 0 || j == 2 * capRings ? 0.0f : std::sin(phi);
            const float c = -std::cos(phi);
            const float y = center + radius * c;
            rows.push_back({y, radius * s, s, c, (y + 0.5f * height) / height});
        }
    };
    addHemisphere(-half, 0, capRings);
    addHemisphere(half, capRings, 2 * capRings);
    Revolve(m, rows, segments);
    return Finish(std::move(m), "capsule");
}

MeshBuilder& MeshBuilder::Add(const Mesh& part, const glm::mat4& transform, const Color& color) {
    const uint32_t base = static_cast<uint32_t>(mesh_.positions.size());
    const size_t n = part.positions.size();
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    const glm::vec4 tint(color.r, color.g, color.b, color.a);

    std::vector<glm::vec3> partNormals;
    const std::vector<glm::vec3>* normals = &part.normals;
    if (part.normals.size() != n) {
        Mesh copy = part;
        copy.RecalculateNormals();
        partNormals = std::move(copy.normals);
        normals = &partNormals;
    }
    if (!part.uvs.empty()) {
        // Parts added earlier without uvs get zeros, so the list stays one per vertex.
        if (!anyUvs_) mesh_.uvs.assign(mesh_.positions.size(), glm::vec2(0.0f));
        anyUvs_ = true;
    }
    // Every part carries a colour, so the built mesh always has one per vertex.
    mesh_.colors.resize(mesh_.positions.size(), glm::vec4(1.0f));
    for (size_t i = 0; i < n; ++i) {
        mesh_.positions.push_back(glm::vec3(transform * glm::vec4(part.positions[i], 1.0f)));
        glm::vec3 nn = normalMatrix * (*normals)[i];
        const float len = glm::length(nn);
        mesh_.normals.push_back(len > 0 ? nn / len : glm::vec3(0, 1, 0));
        if (anyUvs_) mesh_.uvs.push_back(part.uvs.size() == n ? part.uvs[i] : glm::vec2(0.0f));
        mesh_.colors.push_back(part.colors.size() == n ? part.colors[i] * tint : tint);
    }
    for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        const uint32_t a = part.indices[t], b = part.indices[t + 1], c = part.indices[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        // A mirror turns the winding inside out; swapping two corners turns it back.
        AddTriangle(mesh_, base + a, base + (mirrored ? c : b), base + (mirrored ? b : c));
    }
    return *this;
}

MeshBuilder& MeshBuilder::Add(const Mesh& part, const glm::vec3& position, const glm::quat& rotation,
                              const glm::vec3& scale, const Color& color) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position) * glm::toMat4(rotation);
    return Add(part, glm::scale(m, scale), color);
}

Mesh MeshBuilder::Build(std::string name) {
    Mesh out = std::move(mesh_);
    mesh_ = Mesh{};
    anyUvs_ = false;
    out.name = std::move(name);
    out.RecalculateBounds();
    out.MarkChanged();
    return out;
}

}  // namespace engine
