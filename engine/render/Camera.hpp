#pragma once
#include <glm/glm.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/render/Ray.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

// A perspective view from its object's Transform: looking along the transform's forward (+z), with its
// right (+x) to the right of the picture and its up (+y) upwards. Scene fields: "fieldOfView"
// (vertical, degrees), "nearClip", "farClip" (metres).
//
// Screen points are in pixels with the origin at the top left of the screen, as pointer events are;
// the overloads without a size use Input's screen size.
class Camera : public Behaviour {
public:
    ~Camera() override;

    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    // The first enabled camera (in the order they were enabled), or null.
    static Camera* main();

    // World to view space in GL's convention (looking down -z); the camera's scale is ignored.
    glm::mat4 ViewMatrix() const;
    // GL clip space (depth -1..1) for a picture of width / height = aspect.
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ViewProjectionMatrix(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }

    // The ray from the camera through a screen point, starting on the near plane.
    Ray ScreenPointToRay(const glm::vec2& point, const glm::vec2& screenSize) const;
    Ray ScreenPointToRay(const glm::vec2& point) const;
    // x, y: the screen point; z: distance in front of the camera along its forward, in metres
    // (negative behind it, where x and y mirror and mean little).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

    static void Describe(TypeBuilder<Camera>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
