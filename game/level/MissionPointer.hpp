#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/level/Mission.hpp"

namespace engine {
class Image;
}

namespace game {

// The way to the next thing worth wrecking: an arrow on the HUD that points from the edge of the screen
// to the nearest target of a mission still open (a car for a car mission, a standing building for a
// building mission, ...), and that hangs over the target, pointing down at it, once it is in view. With
// every mission done, or nothing left to find, it hides. A target on screen also glows with a soft
// outline, so it stands out among the buildings; where the hanging arrow would lie over the dinosaur
// it hangs above the dinosaur's head instead.
class MissionPointer : public engine::Behaviour {
public:
    static constexpr float EDGE_MARGIN = 56.0f;  // canvas units between the arrow and the screen's edge
    static constexpr float HOVER = 40.0f;        // canvas units above a target in view
    static constexpr int RELIST_FRAMES = 30;     // the scene is searched for targets this often
    static constexpr int PICK_FRAMES = 10;       // the nearest target is chosen again this often
    static constexpr int ARROW_DOWN = 6;         // "icon_arrow6" points straight down
    // The outline: a warm orange glow (the pick-ups glow yellow), this many pixels wide on a 720-pixel-high screen
    // (more on a taller one), its strength breathing between OUTLINE_ALPHA_LOW and 1 at OUTLINE_PULSE_HZ.
    static constexpr engine::Color OUTLINE_COLOR{1.0f, 0.55f, 0.25f, 0.95f};
    static constexpr float OUTLINE_PIXELS = 7.0f;
    static constexpr float OUTLINE_ALPHA_LOW = 0.65f;
    static constexpr float OUTLINE_PULSE_HZ = 0.8f;

    // The arrow: a child with an Image, moved over this object's rect (the whole screen); the child
    // named "Arrow" unless set.
    engine::Handle<engine::GameObject> arrow;

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override { SetOutlined(nullptr); }
    void OnDestroy() override { SetOutlined(nullptr); }

    // Whether `go` is a live target of a mission of `type`.
    static bool Matches(const engine::GameObject& go, TypeMission type);
    // The kinds of the level's missions that are not yet met, into `open` (cleared first).
    static void OpenKinds(std::vector<TypeMission>& open);

    // The target it points at now; empty when hidden.
    engine::GameObject* target() const { return target_.Get(); }
    // True while the target is on screen and the arrow hangs over it.
    bool inView() const { return inView_; }
    // The target that glows now: the target while it is on screen; empty otherwise.
    engine::GameObject* outlined() const { return outlined_.Get(); }

    static void Describe(engine::TypeBuilder<MissionPointer>& t);

private:
    void Relist();
    engine::GameObject* Nearest(const glm::vec3& from);
    void SetOutlined(engine::GameObject* go);

    std::vector<engine::Handle<engine::GameObject>> candidates_;
    std::vector<TypeMission> open_;
    engine::Handle<engine::GameObject> target_;
    engine::Handle<engine::GameObject> outlined_;
    float pulse_ = 0.0f;  // seconds of real time, for the outline's breathing
    int frame_ = 0;
    bool inView_ = false;
    // The direction last given to the arrow's image, so that its sprite is named only when it turns.
    int shownSprite_ = -1;
    engine::Handle<engine::Image> shownOn_;
};

}  // namespace game
