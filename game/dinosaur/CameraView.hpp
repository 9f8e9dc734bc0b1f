#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Handle.hpp"
#include "game/dinosaur/CameraShake.hpp"

namespace engine {
class Collider;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class PlayerController;

// What keeps the level camera's picture of the dinosaur clear. The camera wants to stand at an anchor
// behind the dinosaur; a building, wall or the ground in the way pulls it in towards the dinosaur's
// shoulders (at once, so it never ends inside anything) and it eases back out once the way is free.
// Pulled in, it tilts to look over the dinosaur towards what is ahead. Props thrown about near the lens
// are hidden. Every distance is a fraction of the anchor's distance from the dinosaur, so a bigger
// model with a farther anchor keeps the same framing.
//
// It also carries the level's sense of weight: the shake, the brief freeze on the biggest impacts and
// the music's dip under them (see Impacts).
class CameraView {
public:
    static constexpr float FOCUS_HEIGHT = 0.55f;    // focus: this fraction of the anchor's height
    static constexpr float PROBE_FRACTION = 0.02f;  // the probe sphere's radius
    static constexpr float PROBE_MIN = 0.35f;       // metres
    static constexpr float NEAREST = 0.18f;         // the camera never comes closer to the focus than this
    static constexpr float LOOK_AHEAD = 0.6f;       // pulled in: looks this far ahead of the focus
    static constexpr float HIDE_FRACTION = 0.22f;   // thrown props this near the lens are hidden
    static constexpr float EASE_OUT_PER_SECOND = 2.5f;
    static constexpr int HIT_STOP_FRAMES = 4;       // a freeze of about 70 ms
    static constexpr float HIT_STOP_SCALE = 0.05f;  // game time crawls rather than stops: 0 means paused
    static constexpr float DUCK_SECONDS = 1.2f;
    static constexpr float DUCK_DEPTH = 0.6f;  // the background drops by this fraction at the dip's deepest

    // The point of the dinosaur the camera keeps in view: above its feet by FOCUS_HEIGHT of its
    // anchor's height (6 m without an anchor).
    static glm::vec3 Focus(const PlayerController& p);
    // The layers a camera query looks at: all but the dinosaur's own and trampled people.
    static uint32_t SolidMask();
    // Solid for the camera: not a trigger, and standing (scenery or a body moved by the game); bodies
    // thrown about by physics are hidden instead.
    static bool IsSolid(const engine::Collider& c);
    // A solid thing crosses the straight line from `from` to `to`.
    static bool Blocked(const glm::vec3& from, const glm::vec3& to);
    // How far from `focus` towards `wanted` a sphere of `radius` goes before it touches a solid thing
    // (the whole way when nothing is there).
    static float ClearDistance(const glm::vec3& focus, const glm::vec3& wanted, float radius);

    // Places the camera for this frame. `wantedPos` and `wantedRot` are where the anchor puts it;
    // `keepRotation` leaves the rotation alone (aiming turns it). `dt`: seconds since the last frame.
    void Place(engine::Transform& cam, const PlayerController& p, const glm::vec3& wantedPos,
               const glm::quat& wantedRot, bool keepRotation, float dt);

    // An impact at `at` of `amount` shake (0..1, before the comfort setting); `freeze` asks for the brief
    // hit-stop; `duck` for the dip of the sounds under the action (the background group: music, footsteps,
    // a held flame or laser).
    void Impact(float amount, bool freeze, bool duck);

    CameraShake shake;
    // Metres from the focus the camera stood at last frame; negative before the first frame.
    float distance() const { return distance_; }
    int hitStopFrames() const { return hitStop_; }
    int hiddenCount() const { return static_cast<int>(hidden_.size()); }
    // Puts back what is hidden, ends a freeze and a dip (the camera going away).
    void Release();

private:
    void HideNearProps(const glm::vec3& lens, float radius);
    void StepHitStop();

    float distance_ = -1.0f;
    bool lastKeep_ = false;
    int hitStop_ = 0;
    std::vector<engine::Handle<engine::MeshRenderer>> hidden_;
    // Lists kept from frame to frame so that a steady frame allocates nothing.
    std::vector<engine::Collider*> found_;
    std::vector<engine::Handle<engine::MeshRenderer>> keep_;
    std::vector<engine::MeshRenderer*> renderers_;
};

}  // namespace game
