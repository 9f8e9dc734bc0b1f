#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

struct AnimationClip;
struct ClipSet;

// Plays named clips of a clip set on the jointed rig below its object. A clip replaces the local
// rotations of the joints it has tracks for; the others keep the rest pose they had when the rig was
// first bound (the template's transform). A clip with root motion moves this object while it plays.
//
// Sampling happens in LateUpdate, after the game's Update and routines have chosen this frame's clip,
// and advances by game time times `speed`: nothing moves while the time scale is 0.
class Animation : public Behaviour {
public:
    std::string clips;              // clip set: content/anim/<clips>.json
    std::string clip;               // the clip played when the object is enabled
    bool playAutomatically = true;  // play `clip` when enabled
    float speed = 1.0f;             // playback rate; also scales root motion
    float crossFade = 0.15f;        // seconds of blend when Play switches from another clip

    Animation() = default;
    // A copy (Instantiate) takes the fields only; it binds its own joints when it first runs.
    Animation(const Animation& o);
    Animation& operator=(const Animation&) = delete;

    // Starts `name` from its beginning, blending from the current pose over `crossFade` seconds when
    // another clip is current. Already the playing clip: nothing changes. Unknown name: returns false
    // and nothing changes.
    bool Play(const std::string& name);
    // Play with an explicit blend time in seconds (0 snaps).
    bool CrossFade(const std::string& name, float seconds);
    // Stops advancing and ends root motion; the pose stays where it is and current() becomes empty.
    void Stop();
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const;
    // The clip being played or held; empty when none.
    const std::string& current() const { return current_; }
    bool HasClip(const std::string& name) const;
    // Seconds into the current clip: wrapped for a looping clip, at most its length for one that holds.
    float time() const;
    // Length in seconds of a clip of the set; 0 for an unknown name.
    float ClipLength(const std::string& name) const;
    // Uses `set` instead of the file named by `clips` (clips made in code); null returns to the file.
    void SetClipSet(std::shared_ptr<const ClipSet> set);
    // The clip set in use, loading it on first use; null when it cannot be had.
    const ClipSet* clipSet() const;

    void OnEnable() override;
    void LateUpdate() override;

    static void Describe(TypeBuilder<Animation>& t);

private:
    struct Joint {
        Handle<GameObject> object;
        glm::quat rest{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat fadeFrom{1.0f, 0.0f, 0.0f, 0.0f};  // pose when the current blend started
    };

    // The clip set in use, loading the file named by `clips` when that changed.
    const std::shared_ptr<const ClipSet>& Resolve() const;
    // Binds the joints of the set in use (again, when the set changed); false when there is none.
    bool EnsureBound();
    void Unbind();
    void Apply(float blend);
    glm::vec3 RootVelocity() const;  // clip-time m/s of what plays now, blend included

    std::shared_ptr<const ClipSet> override_;  // set in code, wins over `clips`
    // Everything below is this rig's own runtime state and is never copied.
    mutable std::shared_ptr<const ClipSet> loaded_;
    mutable std::string loadedName_;
    mutable bool haveLoaded_ = false;
    std::shared_ptr<const ClipSet> bound_;
    std::vector<Joint> joints_;
    std::vector<std::vector<int>> trackJoint_;  // [clip][track] -> joint index, -1 when missing
    std::vector<glm::quat> pose_;               // scratch: this frame's target rotation per joint
    int active_ = -1;                           // clip index in bound_, -1 for none
    std::string current_;
    float elapsed_ = 0.0f;  // clip seconds since the current clip started
    bool playing_ = false;
    float fadeTime_ = 0.0f;         // total blend seconds; 0 when not blending
    float fadeElapsed_ = 0.0f;      // clip seconds into the blend
    glm::vec3 fadeFromRoot_{0.0f};  // root velocity of what was faded out of
    bool autoPlayPending_ = false;
};

}  // namespace engine
