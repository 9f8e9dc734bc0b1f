#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/render/Bounds.hpp"
#include "engine/render/DrawList.hpp"

namespace engine {

class Frustum;
class MeshRenderer;

// Turns the live renderers into draw lists, without GL, so that the CPU side of a frame can be tested
// and measured headless. Per frame: Gather once (resolves names, computes each renderer's world matrix
// and bounds), then Build once per pass (culls against that pass's volume, groups by mesh and
// material, lays the instances out group by group). Scratch memory is kept between frames, so a
// steady frame does not allocate.
class DrawListBuilder {
public:
    enum class Pass { Color, Shadow };

    void Gather(const std::vector<MeshRenderer*>& renderers);
    // Joint renderers of a SkinnedMesh go into their rig's one item instead, each as its joint.
    // Color: every gathered renderer, grouped by mesh, texture and flags, near to far from the view
    // rules' eye (groups by their nearest instance, instances within a group too), so the depth test
    // spares the pixels that nearer things have already covered. Shadow: only those casting shadows,
    // grouped by mesh alone (the depth pass ignores material).
    void Build(const Frustum& volume, Pass pass, DrawList& out);
    // Distance bands of the colour pass's near-to-far order.
    static constexpr uint32_t DEPTH_BANDS = 64;

    // Which casters a shadow build takes. Still: those in the builder's still set that have not
    // changed since they were taken in (AdmitStill); Moving: all the others; Resting: those of the
    // others that have kept still, which the next AdmitStill takes in.
    enum class Motion { Any, Still, Moving, Resting };
    // A renderer whose world matrix and mesh have stayed the same for this many gathers has kept
    // still: about a second of frames, so a thing that pauses between moves (a walker, a car at a
    // junction) does not go back and forth. A renderer met for the first time counts as having kept
    // still. Skinned rigs never keep still.
    static constexpr uint64_t STILL_GATHERS = 30;
    // Takes every renderer of the last gather that has kept still into the still set. One that
    // changes leaves it at the next gather, and only this takes it back.
    void AdmitStill();
    // Casters of the last gather that have kept still but are not in the still set.
    size_t stillCandidates() const { return stillCandidates_; }
    // Where the renderers that left the still set at the last gather were (world bounds as last
    // gathered): moved, given another mesh or no mesh, or gone from the lists.
    const std::vector<Bounds>& leftStill() const { return leftStill_; }
    // What casts into the shadow pass besides the volume and the castShadows flag.
    struct CasterRules {
        // Things lying flat on the ground (at most FLAT_HEIGHT thick, their top within GROUND_BAND of
        // the lowest gathered point: streets, pavements, kerbs, lawns) shadow nothing a player could see.
        bool skipGround = true;
        // Casters with a bounds diagonal below smallSize cast only within smallDistance of `eye`.
        float smallSize = 0.0f;
        float smallDistance = 0.0f;
        glm::vec3 eye{0.0f};
        Motion motion = Motion::Any;
        // The lowest ground for skipGround; NaN: the lowest gathered point. A kept shadow map holds
        // it fixed, or things moving under the ground would change what it should hold.
        float groundY = std::numeric_limits<float>::quiet_NaN();
    };
    static constexpr float FLAT_HEIGHT = 0.3f;  // metres
    static constexpr float GROUND_BAND = 0.6f;  // metres
    // What the colour pass leaves out besides what is outside the volume: things wholly past
    // maxDistance of `eye` (wholly in the fog), and small things (bounds diagonal below smallSize)
    // past smallDistance. 0 turns a rule off.
    struct ViewRules {
        glm::vec3 eye{0.0f};
        float maxDistance = 0.0f;
        float smallSize = 0.0f;
        float smallDistance = 0.0f;
    };
    static constexpr float SMALL_THING = 2.5f;  // metres of bounds diagonal: people, bins, benches, parts of rigs
    void SetViewRules(const ViewRules& rules) { viewRules_ = rules; }
    void SetCasterRules(const CasterRules& rules) { casterRules_ = rules; }

    size_t gatheredCount() const { return gathered_.size(); }
    // The world box around everything gathered this frame (empty when nothing was).
    const Bounds& gatheredBounds() const { return gatheredBounds_; }

private:
    struct Gathered {
        InstanceData instance;
        Bounds worldBounds;
        Mesh* mesh;
        Texture* texture;
        uint32_t flags;
        bool castShadows;
        MeshRenderer* renderer = nullptr;  // null for a skinned rig
        bool still = false;                // unchanged for STILL_GATHERS gathers
        bool admitted = false;             // in the still set
        uint32_t firstJoint = 0;           // a skinned rig's joints in joints_
        uint32_t jointCount = 0;
    };
    struct Slot {
        Mesh* mesh;
        Texture* texture;
        uint32_t flags;
        int32_t group;  // -1: empty
    };
    uint32_t GroupFor(Mesh* mesh, Texture* texture, uint32_t flags, DrawList& out);
    void ClearTable(size_t minGroups);

    std::vector<Gathered> gathered_;
    std::vector<InstanceData> joints_;  // the skinned rigs' joints of this gather
    uint64_t gatherStamp_ = 0;
    uint64_t admitStamp_ = 0;  // the still set's: its renderers carry it
    size_t stillCandidates_ = 0;
    std::vector<Bounds> leftStill_;
    Bounds gatheredBounds_;
    CasterRules casterRules_;
    ViewRules viewRules_;
    std::vector<uint32_t> itemGroup_;  // per visible item of the current build
    std::vector<uint8_t> itemBand_;    // per visible item: its distance band from the eye
    std::vector<uint8_t> groupBand_;   // per group: its nearest instance's band
    std::vector<uint32_t> byBand_;     // visible items, near bands first
    std::vector<uint32_t> visible_;    // indices into gathered_
    std::vector<Slot> table_;          // open addressing, size a power of two
    std::vector<uint32_t> order_, remap_;
    std::vector<DrawGroup> sorted_;
};

}  // namespace engine
