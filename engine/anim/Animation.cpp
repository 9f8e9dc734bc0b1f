/*
 * Drives a rig's local rotations from named clips and carries the object along with a clip's root
 * motion. Binding turns each track's joint path into an index into one joint list and records the
 * joint's rest rotation. Starting a clip only sets state: the clip index, its clock and the blend.
 * LateUpdate then advances the clock, moves the object, writes the joints and last of all ends a
 * finished clip. The indices hold only for the bound set, so a change of set drops them.
 */
#include "engine/anim/Animation.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/ClipLibrary.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

// The copy shares a set given in code through the same pointer. With no joints and no active clip
// of its own, it waits for OnEnable to ask for the default clip.
Animation::Animation(const Animation& o)
    : Behaviour(o),
      clips(o.clips),
      clip(o.clip),
      playAutomatically(o.playAutomatically),
      speed(o.speed),
      crossFade(o.crossFade),
      override_(o.override_) {}

const std::shared_ptr<const ClipSet>& Animation::Resolve() const {
    if (override_) return override_;
    // A null result is remembered too, so a set that cannot be had is not asked for again each
    // frame, only when `clips` changes.
    if (!haveLoaded_ || loadedName_ != clips) {
        loaded_ = ClipLibrary::Get(clips);
        loadedName_ = clips;
        haveLoaded_ = true;
    }
    return loaded_;
}

const ClipSet* Animation::clipSet() const { return Resolve().get(); }

// Rebinding waits for the next EnsureBound, which sees a different pointer. Until then bound_
// keeps the old set alive for the indices that refer to it.
void Animation::SetClipSet(std::shared_ptr<const ClipSet> set) { override_ = std::move(set); }

void Animation::Unbind() {
    // Back to the rest pose, so a rig switched to another clip set does not keep a stray limb angle.
    for (const Joint& j : joints_)
        if (GameObject* g = j.object.Get()) g->transform().SetLocalRotation(j.rest);
    joints_.clear();
    trackJoint_.clear();
    bound_.reset();
    // This index belongs to the set just released and must go with it. autoPlayPending_ is left
    // alone, so binding does not cancel a default clip still waiting to start.
    active_ = -1;
    current_.clear();
    playing_ = false;
    fadeTime_ = 0.0f;
}

bool Animation::EnsureBound() {
    const std::shared_ptr<const ClipSet>& set = Resolve();
    // Sets are compared by pointer. When both are null there is nothing to bind, and the answer is
    // false.
    if (set == bound_) return bound_ != nullptr;
    Unbind();
    if (!set) return false;
    bound_ = set;
    GameObject* self = gameObject();
    std::map<const GameObject*, int> index;
    trackJoint_.resize(set->clips.size());
    for (size_t c = 0; c < set->clips.size(); ++c) {
        const AnimationClip& ac = set->clips[c];
        trackJoint_[c].assign(ac.tracks.size(), -1);
        for (size_t t = 0; t < ac.tracks.size(); ++t) {
            const std::string& path = ac.tracks[t].joint;
            GameObject* joint = self != nullptr ? self->FindChild(path) : nullptr;
            if (joint == nullptr) {
                const std::string& file = set->file.empty() ? set->name : set->file;
                ClipLibrary::ReportOnce(
                    "joint:" + file + ":" + path,
                    fmt::format("{}: clip \"{}\": no joint \"{}\" below \"{}\"; its track is skipped", file, ac.name,
                                path, self != nullptr ? self->name : std::string("?")));
                continue;
            }
            // Tracks from different clips that reach the same object share one entry: if "walk"
            // and "run" both move Hips, both map to the same index.
            auto [it, added] = index.emplace(joint, static_cast<int>(joints_.size()));
            if (added) {
                // Unbind has already put previously bound joints back at rest, so this does not
                // record a leftover clip pose as the rest.
                const glm::quat rest = joint->transform().localRotation();
                joints_.push_back({Handle<GameObject>(joint), rest, rest});
            }
            trackJoint_[c][t] = it->second;
        }
    }
    pose_.assign(joints_.size(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return true;
}

bool Animation::Play(const std::string& name) { return CrossFade(name, crossFade); }

bool Animation::CrossFade(const std::string& name, float seconds) {
    if (!EnsureBound()) return false;
    const auto& clipsOfSet = bound_->clips;
    int found = -1;
    for (size_t i = 0; i < clipsOfSet.size(); ++i)
        if (clipsOfSet[i].name == name) found = static_cast<int>(i);
    if (found < 0) return false;
    autoPlayPending_ = false;  // the game chose a clip; the default must not replace it
    // Only a clip still running is left alone. One that has ended and is being held starts again
    // from 0, blending out of its held pose.
    if (found == active_ && playing_) return true;

    // Blend only out of a pose a clip put there; a rig at rest (nothing current) starts sharp.
    const bool blend = active_ >= 0 && seconds > 0.0f;
    if (blend) {
        // Taken before active_ and the fade fields change, because RootVelocity reads them. If a
        // blend is already under way, this is its mixed velocity, so the speed does not jump.
        fadeFromRoot_ = RootVelocity();
        for (Joint& j : joints_)
            if (GameObject* g = j.object.Get()) j.fadeFrom = g->transform().localRotation();
    }
    active_ = found;
    current_ = name;
    elapsed_ = 0.0f;
    playing_ = true;
    fadeTime_ = blend ? seconds : 0.0f;
    fadeElapsed_ = 0.0f;
    return true;
}

void Animation::Stop() {
    active_ = -1;
    current_.clear();
    playing_ = false;
    fadeTime_ = 0.0f;
}

bool Animation::IsPlaying() const { return playing_; }
bool Animation::IsPlaying(const std::string& name) const { return playing_ && current_ == name; }

bool Animation::HasClip(const std::string& name) const {
    // Asks the set in use, not bound_, so the answer is right before the first bind and just after
    // a change of set.
    const auto& set = Resolve();
    return set && set->Find(name) != nullptr;
}

float Animation::ClipLength(const std::string& name) const {
    const auto& set = Resolve();
    const AnimationClip* c = set ? set->Find(name) : nullptr;
    return c != nullptr ? c->length : 0.0f;
}

float Animation::time() const {
    if (active_ < 0 || !bound_) return 0.0f;
    return bound_->clips[static_cast<size_t>(active_)].WrapTime(elapsed_);
}

glm::vec3 Animation::RootVelocity() const {
    glm::vec3 now{0.0f};
    if (active_ >= 0 && playing_) now = bound_->clips[static_cast<size_t>(active_)].rootMotion;
    if (fadeTime_ <= 0.0f) return now;
    // Linear mix by blend progress: going from standing to 1.5 m/s, 0.075 s into a 0.15 s blend
    // gives w = 0.5 and 0.75 m/s.
    const float w = std::min(1.0f, fadeElapsed_ / fadeTime_);
    return fadeFromRoot_ + (now - fadeFromRoot_) * w;
}

void Animation::OnEnable() { autoPlayPending_ = true; }

void Animation::LateUpdate() {
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        // EnsureBound comes before Play so that a missing set is not reported as a missing clip,
        // and so that bound_ can be read below.
        if (playAutomatically && !clip.empty() && EnsureBound() && !Play(clip)) {
            const std::string& file = bound_->file.empty() ? bound_->name : bound_->file;
            ClipLibrary::ReportOnce("default:" + file + ":" + clip,
                                    fmt::format("{}: Animation on \"{}\": default clip \"{}\" is not in the set", file,
                                                gameObject()->name, clip));
        }
    }
    if (active_ < 0 || Time::timeScale() <= 0.0f) return;
    if (!EnsureBound()) return;                  // the clip set was changed to one that cannot be had
    if (active_ < 0) return;                     // ... or to another set, which starts with nothing playing
    if (!playing_ && fadeTime_ <= 0.0f) return;  // holding: the last pose is already written

    // A negative speed counts as 0 and freezes the clip. The blend runs on this dt as well: at
    // speed 2, a 0.15 s blend takes 0.075 s of game time.
    const float dt = Time::deltaTime() * std::max(0.0f, speed);
    const AnimationClip& ac = bound_->clips[static_cast<size_t>(active_)];

    if (playing_) {
        const float before = elapsed_;
        elapsed_ += dt;
        // Root motion for the part of this frame the clip ran: a held clip stops carrying the object
        // at its end, not at the end of the frame that crossed it.
        const float ran = ac.loop ? dt : std::max(0.0f, std::min(elapsed_, ac.length) - before);
        const glm::vec3 v = RootVelocity();
        if (ran > 0.0f && (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f)) {
            Transform& tr = transform();
            // The velocity is in the object's own frame, so it is turned by the local rotation
            // before being added to a position in the parent's frame.
            tr.SetLocalPosition(tr.localPosition() + tr.localRotation() * (v * ran));
        }
    }
    float blend = 1.0f;
    // Runs even when the clip has ended, so a blend longer than its clip still reaches the final
    // pose.
    if (fadeTime_ > 0.0f) {
        fadeElapsed_ += dt;
        blend = std::min(1.0f, fadeElapsed_ / fadeTime_);
        if (blend >= 1.0f) fadeTime_ = 0.0f;
    }
    Apply(blend);
    // Cleared only after Apply has written the pose at the clip's end. active_ stays set, so the
    // held clip is still the current one.
    if (playing_ && !ac.loop && elapsed_ >= ac.length) playing_ = false;
}

void Animation::Apply(float blend) {
    const AnimationClip& ac = bound_->clips[static_cast<size_t>(active_)];
    const std::vector<int>& map = trackJoint_[static_cast<size_t>(active_)];
    const float t = ac.WrapTime(elapsed_);
    // Starting from rest returns a joint that this clip has no track for, but an earlier clip
    // moved, to its rest rotation.
    for (size_t j = 0; j < joints_.size(); ++j) pose_[j] = joints_[j].rest;
    for (size_t k = 0; k < ac.tracks.size(); ++k)
        if (map[k] >= 0) pose_[static_cast<size_t>(map[k])] = ac.tracks[k].Sample(t, ac.smooth);
    for (size_t j = 0; j < joints_.size(); ++j) {
        GameObject* g = joints_[j].object.Get();
        if (g == nullptr) continue;  // a part knocked off the rig
        // The blend starts from the pose captured in CrossFade, which stays fixed; the clip being
        // left is no longer sampled.
        g->transform().SetLocalRotation(blend >= 1.0f ? pose_[j] : glm::slerp(joints_[j].fadeFrom, pose_[j], blend));
    }
}

void Animation::Describe(TypeBuilder<Animation>& t) {
    t.Field("clips", &Animation::clips)
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("speed", &Animation::speed)
        .Field("crossFade", &Animation::crossFade);
}

}  // namespace engine
