/*
 * Enrols enabled lights in RenderLists, from which main() picks the sun: the front of that list,
 * or null when no light is listed.
 */
#include "engine/render/Light.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/RenderLists.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

Light* Light::main() {
    const auto& lights = RenderLists::Get().lights();
    return lights.empty() ? nullptr : lights.front();
}

glm::vec3 Light::direction() const {
    const glm::vec3 f = transform().forward();
    const float len = glm::length(f);
    // Dividing by a zero length would give NaNs, so a forward without length reads as straight
    // down.
    return len > 0.0f ? f / len : glm::vec3(0, -1, 0);
}

Light::~Light() {
    // Freed without being disabled (a fixture, a template store): must not stay listed.
    RenderLists::Get().Remove(this);
}

void Light::OnEnable() { RenderLists::Get().Add(this); }

void Light::OnDisable() { RenderLists::Get().Remove(this); }

void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("ambient", &Light::ambient);
}

}  // namespace engine
