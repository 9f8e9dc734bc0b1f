#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace engine {

// One key of a joint's rotation: `time` in clip seconds, the joint's local rotation at that time.
// Files write it as [time, euler x, y, z] in degrees (the convention of Transform::SetLocalEulerAngles).
struct RotationKey {
    float time = 0.0f;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The rotation of one joint over a clip. Keys are sorted by time (equal times allowed: a step).
struct JointTrack {
    std::string joint;  // slash-separated path below the object carrying the Animation ("Hips/LegL")
    std::vector<RotationKey> keys;

    // The rotation at clip time t: held before the first and after the last key, interpolated along
    // the shorter arc between the two keys around t (smooth eases in and out of each key).
    glm::quat Sample(float t, bool smooth) const;
};

// A named clip of a rig. Rotations replace the joints' local rotations while it plays; joints without
// a track keep their rest pose (the template's transform).
struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds, > 0
    bool loop = false;    // a clip that does not loop holds its last pose ("die")
    bool smooth = false;  // "interpolation": "smooth" in the file
    // Root velocity in m/s, in the frame of the object carrying the Animation, while the clip plays.
    glm::vec3 rootMotion{0.0f};
    std::vector<JointTrack> tracks;

    // Clip time for `elapsed` seconds since the clip started: wrapped for a looping clip, clamped to
    // [0, length] for one that holds.
    float WrapTime(float elapsed) const;
};

// The clips of one file content/anim/<name>.json.
struct ClipSet {
    std::string name;  // "trex"
    std::string file;  // content-relative, "anim/trex.json"
    std::vector<AnimationClip> clips;

    const AnimationClip* Find(const std::string& clipName) const;
};

// Reads a clip set from the text of `file`. Every problem is appended to `errors` as
// "<file>: <field path>: <what is wrong>"; a broken clip or track is left out and the rest kept, so one
// bad key does not cost a character all of its clips. Returns false when the file had any problem.
//
// Format: {"clips":[{"name":"walk","length":1.0,"loop":true,"rootMotion":[0,0,1.5],
//           "interpolation":"linear"|"smooth",
//           "tracks":[{"joint":"Hips/LegL","rotation":[[0,20,0,0],[0.5,-20,0,0],[1.0,20,0,0]]}]}]}
bool ParseClipSet(const std::string& text, const std::string& file, ClipSet& out, std::vector<std::string>& errors);

}  // namespace engine
