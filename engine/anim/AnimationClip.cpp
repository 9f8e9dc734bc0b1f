/*
 * Reads clip sets from JSON text and evaluates their clips at a given time. Parsing goes down from
 * set to clip to track to key, handing on a path such as clips[0].tracks[2] for messages, and the
 * levels share one error list. A clip or track that cannot be read is left out and its caller goes
 * on with the next. Playback relies on what is checked here: a length above 0 and keys in time
 * order. WrapTime turns elapsed seconds into clip time, which Sample turns into a rotation.
 */
#include "engine/anim/AnimationClip.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/anim/AnimJson.hpp"

namespace engine {

using animjson::Json;
using animjson::Problems;
using animjson::TypeName;

glm::quat JointTrack::Sample(float t, bool smooth) const {
    if (keys.empty()) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // These two returns also settle a track with a single key, so the walk below has at least two
    // keys to work with.
    if (t <= keys.front().time) return keys.front().rotation;
    if (t >= keys.back().time) return keys.back().rotation;
    // First key after t; tracks are a handful of keys, so a linear walk beats a binary search.
    size_t next = 1;
    while (next < keys.size() - 1 && keys[next].time <= t) ++next;
    // At a step the later key wins: with keys at 0, 0.5, 0.5 and 1 and t = 0.5, the walk stops at
    // next = 3, so a is the second key at 0.5 and f is 0.
    const RotationKey& a = keys[next - 1];
    const RotationKey& b = keys[next];
    const float span = b.time - a.time;
    float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    // Eases by flattening the ends and keeping the middle: 0.25 becomes 0.15625, 0.5 stays 0.5.
    if (smooth) f = f * f * (3.0f - 2.0f * f);
    // Keys are unit quaternions from Euler angles, so slerp never meets a zero-length input; slerp takes
    // the shorter arc, which is what a swinging leg means between two keys.
    return glm::slerp(a.rotation, b.rotation, f);
}

float AnimationClip::WrapTime(float elapsed) const {
    if (elapsed <= 0.0f) return 0.0f;
    if (!loop) return std::min(elapsed, length);
    // With length 1.0, 2.25 gives 0.25 and exactly 1.0 gives 0, so a looping clip restarts at its
    // length instead of showing it. The length must not be 0, as fmod would then give NaN.
    const float t = std::fmod(elapsed, length);
    return t < 0.0f ? t + length : t;
}

// The pointer leads into the clips vector, so it holds only until that vector changes or is
// destroyed.
const AnimationClip* ClipSet::Find(const std::string& clipName) const {
    for (const auto& c : clips)
        if (c.name == clipName) return &c;
    return nullptr;
}

namespace {

// The range check comes first so that the cast to float cannot overflow; on failure v keeps its
// old value.
bool ReadNumber(const Json& j, float& v) {
    if (!animjson::FitsFloat(j)) return false;
    v = static_cast<float>(j.get<double>());
    return true;
}

bool ReadTrack(const Json& jt, const std::string& where, float length, JointTrack& track, Problems& p) {
    if (!jt.is_object()) {
        p.Add(where, "expected an object with \"joint\" and \"rotation\", got " + TypeName(jt));
        return false;
    }
    // An unknown field refuses the track in the end, but reading goes on so that further problems
    // in it are reported in the same pass.
    bool ok = true;
    for (auto it = jt.begin(); it != jt.end(); ++it)
        if (it.key() != "joint" && it.key() != "rotation") {
            p.Add(where + "." + it.key(), "no such field (a track has \"joint\" and \"rotation\")");
            ok = false;
        }
    auto joint = jt.find("joint");
    if (joint == jt.end() || !joint->is_string() || joint->get<std::string>().empty()) {
        p.Add(where + ".joint", "needs the joint's path below the animated object, as text (\"Hips/LegL\")");
        return false;
    }
    track.joint = joint->get<std::string>();
    auto rot = jt.find("rotation");
    if (rot == jt.end() || !rot->is_array() || rot->empty()) {
        p.Add(where + ".rotation", "needs a non-empty array of keys [time, x, y, z]");
        return false;
    }
    // Below the lowest time allowed, 0, so the first key passes the order check.
    float lastTime = -1.0f;
    for (size_t k = 0; k < rot->size(); ++k) {
        const Json& key = (*rot)[k];
        const std::string kw = fmt::format("{}.rotation[{}]", where, k);
        float v[4];
        if (!key.is_array() || key.size() != 4 || !ReadNumber(key[0], v[0]) || !ReadNumber(key[1], v[1]) ||
            !ReadNumber(key[2], v[2]) || !ReadNumber(key[3], v[3])) {
            p.Add(kw, "expected [time, x, y, z] (four numbers: seconds, then Euler degrees), got " +
                          (key.is_array() ? fmt::format("{} values", key.size()) : TypeName(key)));
            return false;
        }
        // The small margin forgives rounding: with length 1.0, a key at 1.00005 is accepted and
        // one at 1.001 is not.
        if (v[0] < 0.0f || v[0] > length + 1e-4f) {
            p.Add(kw, fmt::format("time {} is outside the clip's length 0..{}", v[0], length));
            return false;
        }
        // Equal times pass, since two keys at one time make a step.
        if (v[0] < lastTime) {
            p.Add(kw, fmt::format("time {} comes before the previous key's {}; keys must be in time order", v[0],
                                  lastTime));
            return false;
        }
        lastTime = v[0];
        // The file gives degrees, while glm builds a quaternion from Euler angles in radians.
        track.keys.push_back({v[0], glm::quat(glm::radians(glm::vec3(v[1], v[2], v[3])))});
    }
    return ok;
}

bool ReadClip(const Json& jc, const std::string& where, AnimationClip& clip, Problems& p) {
    if (!jc.is_object()) {
        p.Add(where, "expected a clip object, got " + TypeName(jc));
        return false;
    }
    static const std::set<std::string> known{"name", "length", "loop", "rootMotion", "interpolation", "tracks"};
    // Unlike in a track, an unknown field here is reported but does not cost the clip.
    for (auto it = jc.begin(); it != jc.end(); ++it)
        if (known.count(it.key()) == 0)
            p.Add(where + "." + it.key(),
                  "no such field (a clip has name, length, loop, rootMotion, interpolation, tracks)");
    auto name = jc.find("name");
    if (name == jc.end() || !name->is_string() || name->get<std::string>().empty()) {
        p.Add(where + ".name", "every clip needs a name");
        return false;
    }
    clip.name = name->get<std::string>();
    auto length = jc.find("length");
    // Read before the tracks, because their key times are checked against it.
    if (length == jc.end() || !ReadNumber(*length, clip.length) || clip.length <= 0.0f) {
        p.Add(where + ".length", "needs the clip's length in seconds, a number above 0");
        return false;
    }
    if (auto loop = jc.find("loop"); loop != jc.end()) {
        if (!loop->is_boolean()) {
            p.Add(where + ".loop", "expected true or false, got " + TypeName(*loop));
            return false;
        }
        clip.loop = loop->get<bool>();
    }
    if (auto interp = jc.find("interpolation"); interp != jc.end()) {
        // A value that is not text ends in the same message as an unknown word.
        const std::string s = interp->is_string() ? interp->get<std::string>() : "";
        if (s != "linear" && s != "smooth") {
            p.Add(where + ".interpolation", "expected \"linear\" or \"smooth\"");
            return false;
        }
        clip.smooth = s == "smooth";
    }
    if (auto rm = jc.find("rootMotion"); rm != jc.end()) {
        if (!rm->is_array() || rm->size() != 3 || !ReadNumber((*rm)[0], clip.rootMotion.x) ||
            !ReadNumber((*rm)[1], clip.rootMotion.y) || !ReadNumber((*rm)[2], clip.rootMotion.z)) {
            p.Add(where + ".rootMotion", "expected [x, y, z], a velocity in m/s in the object's own frame");
            return false;
        }
    }
    auto tracks = jc.find("tracks");
    if (tracks == jc.end()) return true;  // a still pose: every joint at rest
    if (!tracks->is_array()) {
        p.Add(where + ".tracks", "expected an array of tracks, got " + TypeName(*tracks));
        return false;
    }
    std::set<std::string> joints;
    for (size_t i = 0; i < tracks->size(); ++i) {
        JointTrack track;
        const std::string tw = fmt::format("{}.tracks[{}]", where, i);
        // ReadTrack has already reported the reason; the clip is kept without this track.
        if (!ReadTrack((*tracks)[i], tw, clip.length, track, p)) continue;
        // Joints are noted only once their track has read well, so a broken track does not block a
        // later good one. Two tracks for one joint would write the same pose slot, and the last
        // would win.
        if (!joints.insert(track.joint).second) {
            p.Add(tw + ".joint", "\"" + track.joint + "\" already has a track in this clip");
            continue;
        }
        clip.tracks.push_back(std::move(track));
    }
    return true;
}

}  // namespace

bool ParseClipSet(const std::string& text, const std::string& file, ClipSet& out, std::vector<std::string>& errors) {
    Problems p{file, errors};
    // Emptied before parsing, so text that fails to parse leaves no clips from an earlier use of
    // `out`.
    out.clips.clear();
    out.file = file;
    Json j;
    if (!animjson::Parse(text, j, p)) return false;
    if (!j.is_object()) {
        p.Add("(top)", "expected an object {\"clips\": [...]}, got " + TypeName(j));
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "clips") p.Add(it.key(), "no such field (a clip set has \"clips\")");
    auto clips = j.find("clips");
    if (clips == j.end() || !clips->is_array()) {
        p.Add("clips", "needs an array of clips");
        return false;
    }
    for (size_t i = 0; i < clips->size(); ++i) {
        AnimationClip clip;
        const std::string where = fmt::format("clips[{}]", i);
        if (!ReadClip((*clips)[i], where, clip, p)) continue;
        // Only clips already kept are searched, so a name may follow a broken clip that used it.
        // Among good ones the first stays.
        if (out.Find(clip.name) != nullptr) {
            p.Add(where + ".name", "a clip named \"" + clip.name + "\" comes earlier in the file");
            continue;
        }
        out.clips.push_back(std::move(clip));
    }
    // Counts only problems added since p was made, so errors the caller's list already held do not
    // fail this file. On false, `out` still holds the clips that could be read.
    return !p.any();
}

}  // namespace engine
