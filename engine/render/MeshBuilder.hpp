#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/render/Mesh.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

// Low-poly primitives, and meshes put together in code from transformed, coloured copies of parts:
//
//   MeshBuilder car;
//   car.Add(MeshBuilder::Box({1.9f, 0.8f, 4.5f}), {0, 0.6f, 0}, glm::quat(1, 0, 0, 0), glm::vec3(1), red);
//   car.Add(MeshBuilder::Cylinder(0.35f, 0.3f, 10), wheelMatrix, black);
//   engine::MeshLibrary::Get().Register("car", car.Build("car"));
//
// Pivots: Box, Sphere and Capsule are centred on the origin; Plane lies in y = 0 facing +y, centred;
// Cylinder and Cone stand on y = 0 and rise to y = height, so props stand where they are placed.
// UVs run 0..1 across each box face, around cylinders, cones, spheres and capsules (u with the angle,
// v upwards, with a seam column of duplicated vertices) and across plane and cap tops; a texture reads
// the right way round when the face is seen from outside. Curved sides get smooth normals; flat faces
// and caps get their own vertices, so edges stay hard.
class MeshBuilder {
public:
    static Mesh Box(const glm::vec3& size);
    static Mesh Plane(float width, float depth, int subdivisions = 1);
    static Mesh Cylinder(float radius, float height, int segments = 12);
    static Mesh Cone(float radius, float height, int segments = 12);
    // rings: bands from pole to pole (at least 2); segments: around (at least 3).
    static Mesh Sphere(float radius, int rings = 8, int segments = 12);
    // height: the whole length, caps included (at least 2 * radius); the caps get segments / 4 rings.
    static Mesh Capsule(float radius, float height, int segments = 12);

    // Appends a copy of `part` moved by `transform` (normals follow; a mirroring transform keeps faces
    // pointing out), every vertex coloured `color` times the part's own vertex colour.
    MeshBuilder& Add(const Mesh& part, const glm::mat4& transform, const Color& color = Color::White());
    MeshBuilder& Add(const Mesh& part, const glm::vec3& position, const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                     const glm::vec3& scale = glm::vec3(1.0f), const Color& color = Color::White());

    size_t vertexCount() const { return mesh_.positions.size(); }
    // The mesh so far, with its bounds; the builder starts over empty.
    Mesh Build(std::string name = "");

private:
    Mesh mesh_;
    bool anyUvs_ = false;
};

}  // namespace engine
