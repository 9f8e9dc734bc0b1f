#pragma once
#include <glm/glm.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

// The sun: a directional light shining along its Transform's forward. Scene fields: "color",
// "intensity" (1 is a clear midday sun), "shadows", and "ambient", sky light this sun brings on top of
// the scene's ambientColor (black adds nothing). The renderer uses the first enabled light.
class Light : public Behaviour {
public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;
    Color ambient{0.0f, 0.0f, 0.0f, 1.0f};

    static Light* main();
    // Unit vector the light travels along (from the sun towards the ground).
    glm::vec3 direction() const;

    static void Describe(TypeBuilder<Light>& t);

    ~Light() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
