/*
 * Turns a collider's settings and world scale into a Bullet collision shape, and into a key made
 * from the same inputs for telling whether they changed. Bad lengths are replaced and noted in a
 * problem text while the build goes on; unusable mesh data makes it fail. The collider's centre
 * and trigger flag enter the key but not the shape that Build makes.
 */
#include "engine/physics/ShapeBuilder.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace engine {

namespace {

// Appends, so one build can report several faults, joined as "first; second".
void AddProblem(std::string& problem, const std::string& text) {
    if (!problem.empty()) problem += "; ";
    problem += text;
}

// A length field: a negative value is used as its size, a non-number falls back to `fallback`.
float Length(float value, float fallback, const char* field, std::string& problem) {
    if (!std::isfinite(value)) {
        AddProblem(problem, fmt::format("{} is not a finite number; using {}", field, fallback));
        return fallback;
    }
    if (value < 0.0f) {
        AddProblem(problem, fmt::format("{} {} is negative; using {}", field, value, -value));
        return -value;
    }
    return value;
}

glm::vec3 Lengths(const glm::vec3& v, const glm::vec3& fallback, const char* field, std::string& problem) {
    static const char* axis[3] = {".x", ".y", ".z"};
    glm::vec3 out;
    // The formatted name, such as "size.y", is a temporary that lives until Length returns, which
    // is enough because Length only copies it into text.
    for (int i = 0; i < 3; ++i)
        out[i] = Length(v[i], fallback[i], fmt::format("{}{}", field, axis[i]).c_str(), problem);
    return out;
}

// Drops the sign, since a box, sphere or capsule is the same when mirrored, and replaces a
// non-finite axis with 1. Nothing is reported for either.
glm::vec3 CleanScale(const glm::vec3& s) {
    glm::vec3 out = glm::abs(s);
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(out[i])) out[i] = 1.0f;
    return out;
}

}  // namespace

// Records the raw settings before any cleaning. Whatever Build reads must also go in here, or an
// edit to it would leave the key unchanged.
ShapeKey ShapeBuilder::KeyOf(const Collider& c, const glm::vec3& lossyScale) {
    ShapeKey k;
    k.shape = static_cast<uint32_t>(c.shape());
    k.trigger = c.isTrigger ? 1u : 0u;
    for (int i = 0; i < 3; ++i) {
        k.center[i] = c.center.get()[i];
        k.scale[i] = lossyScale[i];
    }
    switch (c.shape()) {
        case Collider::Shape::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            for (int i = 0; i < 3; ++i) k.dims[i] = b.size.get()[i];
            break;
        }
        case Collider::Shape::Sphere:
            k.dims[0] = static_cast<const SphereCollider&>(c).radius;
            break;
        case Collider::Shape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            k.dims[0] = cap.radius;
            k.dims[1] = cap.height;
            k.dims[2] = static_cast<float>(cap.direction);
            break;
        }
        case Collider::Shape::Mesh: {
            const auto& data = static_cast<const MeshCollider&>(c).triangles();
            // A mesh is represented by its version, not its contents, so triangles altered under
            // the same version give the same key. Version 0 stands for no data. The 64 bits are
            // split in two: 0x100000002 becomes low 2 and high 1.
            const uint64_t v = data ? data->version : 0;
            k.meshVersionLow = static_cast<uint32_t>(v);
            k.meshVersionHigh = static_cast<uint32_t>(v >> 32);
            break;
        }
    }
    return k;
}

// The return value alone says whether a shape was made. A true result can still come with problem
// text, when a bad length was replaced.
bool ShapeBuilder::Build(const Collider& c, const glm::vec3& lossyScale, BuiltShape& out, std::string& problem) {
    const glm::vec3 scale = CleanScale(lossyScale);
    switch (c.shape()) {
        case Collider::Shape::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            // Bullet takes half extents: size 2 at scale 3 gives 3. The lower bound is applied per
            // axis, so a flat box with size 0 on one axis is still MIN_EXTENT thick there.
            const glm::vec3 half = glm::max(0.5f * Lengths(b.size, glm::vec3(1.0f), "size", problem) * scale,
                                            glm::vec3(0.5f * MIN_EXTENT));
            out.shape = std::make_unique<btBoxShape>(ToBullet(half));
            return true;
        }
        case Collider::Shape::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(c);
            // A Bullet sphere has a single radius, so the largest axis wins: radius 0.5 at scale
            // (1, 2, 3) becomes 1.5.
            const float r = Length(s.radius, 0.5f, "radius", problem) * std::max({scale.x, scale.y, scale.z});
            out.shape = std::make_unique<btSphereShape>(std::max(r, 0.5f * MIN_EXTENT));
            return true;
        }
        case Collider::Shape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            int axis = cap.direction;
            if (axis < 0 || axis > 2) {
                AddProblem(problem, fmt::format("direction {} is not 0 (x), 1 (y) or 2 (z); using 1", axis));
                axis = 1;
            }
            // The two axes across the capsule are found by wrapping around: for axis 1 they are 2
            // and 0. The larger scale is used, as the cross-section must stay round.
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float r = std::max(Length(cap.radius, 0.5f, "radius", problem) * across, 0.5f * MIN_EXTENT);
            const float total = Length(cap.height, 2.0f, "height", problem) * scale[axis];
            // Bullet measures the straight middle part only.
            const float middle = std::max(0.0f, total - 2.0f * r);
            if (axis == 0)
                out.shape = std::make_unique<btCapsuleShapeX>(r, middle);
            else if (axis == 1)
                out.shape = std::make_unique<btCapsuleShape>(r, middle);
            else
                out.shape = std::make_unique<btCapsuleShapeZ>(r, middle);
            return true;
        }
        case Collider::Shape::Mesh: {
            const auto& data = static_cast<const MeshCollider&>(c).triangles();
            if (!data || data->indices.empty()) {
                AddProblem(problem, "the mesh has no triangles (give them with SetTriangles or SetMesh)");
                return false;
            }
            if (data->indices.size() % 3 != 0) {
                AddProblem(problem, fmt::format("the mesh has {} indices, not a multiple of 3", data->indices.size()));
                return false;
            }
            const size_t n = data->positions.size();
            // Bullet does not check indices itself, so one past the end would make it read beyond
            // the vertex array. An empty vertex list fails here at the first index.
            for (size_t i = 0; i < data->indices.size(); ++i)
                if (data->indices[i] >= n) {
                    AddProblem(problem, fmt::format("mesh index {} (at position {}) is outside the {} vertices",
                                                    data->indices[i], i, n));
                    return false;
                }
            // Scale is baked into a copy of the vertices (signed, so mirrored scenery stays mirrored);
            // static meshes are rarely rescaled, and the tree Bullet builds over them is then exact.
            glm::vec3 signedScale = lossyScale;
            for (int i = 0; i < 3; ++i)
                if (!std::isfinite(signedScale[i])) signedScale[i] = 1.0f;
            out.vertices.resize(n * 3);
            for (size_t i = 0; i < n; ++i) {
                const glm::vec3 p = data->positions[i] * signedScale;
                out.vertices[i * 3 + 0] = p.x;
                out.vertices[i * 3 + 1] = p.y;
                out.vertices[i * 3 + 2] = p.z;
            }
            out.indices.assign(data->indices.begin(), data->indices.end());
            // Bullet keeps pointers to these arrays and copies neither, and the shape in turn
            // points to the interface. The vertices, indices and interface in out must therefore
            // outlive the shape, and the arrays must not be resized while it exists.
            out.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(n), out.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshInterface.get(), true);
            return true;
        }
    }
    return false;
}

}  // namespace engine
