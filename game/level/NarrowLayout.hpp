#pragma once
// A second place for a HUD widget on narrow screens (portrait phones, 4:3 windows): below NARROW_WIDTH
// canvas units of width the rect takes the narrow anchor, position, size and scale given here, and goes
// back to the ones of its scene file when the window widens again. Unset fields keep the wide value.

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

class NarrowLayout : public engine::Behaviour {
public:
    // The HUD's canvas (1280x720 reference, width and height matched half and half) is narrower than
    // this on portrait screens and on 4:3 and 5:4 windows.
    static constexpr float NARROW_WIDTH = 1150.0f;

    glm::vec2 anchor{-1.0f};  // anchorMin = anchorMax; negative keeps the wide anchors
    glm::vec2 position{0.0f};
    bool hasPosition = false;
    glm::vec2 size{0.0f};  // 0 keeps the wide size
    float scale = 0.0f;    // 0 keeps the wide scale

    // The canvas width, in canvas units, of a screen of `pixels`.
    static float CanvasWidth(glm::vec2 pixels);
    static bool IsNarrow(glm::vec2 pixels) { return CanvasWidth(pixels) < NARROW_WIDTH; }

    void Awake() override;
    void Start() override { Apply(); }
    void Update() override { Apply(); }

    static void Describe(engine::TypeBuilder<NarrowLayout>& t);

private:
    void Apply();
    bool recorded_ = false;
    bool narrow_ = false;
    glm::vec2 wideAnchorMin_{0.0f}, wideAnchorMax_{0.0f}, widePosition_{0.0f}, wideSize_{0.0f};
    float wideScale_ = 1.0f;
};

}  // namespace game
