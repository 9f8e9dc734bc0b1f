/*
 * Builds view and projection matrices from a Transform and the lens fields, and uses them to
 * convert between screen pixels and world space. Enabling a camera adds it to the shared
 * RenderLists, whose front entry main() returns; disabling or destroying it removes it. Both
 * conversions use the same matrices, so they agree when given the same screen size.
 */
#include "engine/render/Camera.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/RenderLists.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

namespace {
glm::vec2 InputScreen() {
    const glm::ivec2 s = Input::Get().screenSize();
    // At least one pixel each way, so the divisions by screen size stay finite.
    return {static_cast<float>(std::max(1, s.x)), static_cast<float>(std::max(1, s.y))};
}
float Aspect(const glm::vec2& size) { return size.y > 0.0f ? size.x / size.y : 1.0f; }
}  // namespace

Camera* Camera::main() {
    const auto& cams = RenderLists::Get().cameras();
    return cams.empty() ? nullptr : cams.front();
}

Camera::~Camera() {
    // Freed without being disabled (a fixture, a template store): must not stay listed.
    RenderLists::Get().Remove(this);
}

void Camera::OnEnable() { RenderLists::Get().Add(this); }

void Camera::OnDisable() { RenderLists::Get().Remove(this); }

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // The camera's axes (right, up, forward) become view space's (x, y, -z).
    const glm::mat3 r = glm::toMat3(t.rotation());
    const glm::vec3 p = t.position();
    glm::mat4 v(1.0f);
    for (int i = 0; i < 3; ++i) {
        // The inverse of a rotation is its transpose, so the axes go in as rows; glm indexes
        // column first. Negating forward makes this a mirror (determinant -1), which flips
        // triangle winding.
        v[i][0] = r[0][i];
        v[i][1] = r[1][i];
        v[i][2] = -r[2][i];
    }
    v[3] = glm::vec4(-glm::dot(r[0], p), -glm::dot(r[1], p), glm::dot(r[2], p), 1.0f);
    return v;
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    const float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
    const float n = std::max(nearClip, 1e-4f);
    // Keeps far beyond near, since the projection divides by their difference: near 0.3 with far
    // 0.1 gives 0.3003.
    const float f = std::max(farClip, n * 1.001f);
    return glm::perspective(fov, std::max(aspect, 1e-4f), n, f);
}

Ray Camera::ScreenPointToRay(const glm::vec2& point, const glm::vec2& screenSize) const {
    // Pixel y grows downwards and NDC y upwards: in 800x600, (400, 0) becomes (0, 1). Neither side
    // of screenSize may be zero.
    const glm::vec2 ndc(2.0f * point.x / screenSize.x - 1.0f, 1.0f - 2.0f * point.y / screenSize.y);
    const glm::mat4 inv = glm::inverse(ViewProjectionMatrix(Aspect(screenSize)));
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
    // Unprojected points are homogeneous, so divide by w before subtracting them.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return Ray{glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

Ray Camera::ScreenPointToRay(const glm::vec2& point) const { return ScreenPointToRay(point, InputScreen()); }

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(Aspect(screenSize)) * view;
    // w is the depth along forward, zero level with the camera.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x + 1.0f) * 0.5f * screenSize.x, (1.0f - ndc.y) * 0.5f * screenSize.y, -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const { return WorldToScreenPoint(world, InputScreen()); }

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip);
}

}  // namespace engine
