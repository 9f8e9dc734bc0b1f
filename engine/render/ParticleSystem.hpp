#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

class Mesh;

// Where new particles start, in the emitter's local frame.
enum class ParticleShape : uint8_t { Sphere, Cone, Box, Point };

template <>
struct EnumNames<ParticleShape> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 4> names{"sphere", "cone", "box", "point"};
};

// A value drawn uniformly between two bounds, both included. Written [min, max] or as one number.
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    float Sample() const;
};

// [time, count]: `count` particles at once, `time` seconds into each cycle of the duration.
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
};

// Colour over a particle's life: keys [t, "#rrggbbaa"] with t in 0..1, strictly increasing. Empty
// reads as white; before the first key and after the last the end keys hold.
struct ParticleGradient {
    struct Key {
        float t = 0.0f;
        Color color;
    };
    std::vector<Key> keys;
    Color Sample(float t) const;
};

// Size factor over a particle's life: keys [t, factor], t in 0..1 strictly increasing. Empty reads 1.
struct ParticleCurve {
    struct Key {
        float t = 0.0f;
        float value = 1.0f;
    };
    std::vector<Key> keys;
    float Sample(float t) const;
};

// One live particle. Positions are in world space when the system's worldSpace is on, otherwise in
// the emitter's local frame (scaled by nothing: metres along the emitter's axes).
struct Particle {
    glm::vec3 position{0.0f};
    float age = 0.0f;  // seconds since emission
    glm::vec3 velocity{0.0f};
    float lifetime = 1.0f;             // seconds; the particle leaves the pool when age reaches it
    glm::vec3 axis{0.0f, 1.0f, 0.0f};  // spin axis of mesh particles (quads turn in the view plane)
    float size = 1.0f;                 // metres at a size factor of 1
    float rotation = 0.0f;             // degrees
    float spin = 0.0f;                 // degrees per second
    float pick = 0.0f;                 // 0..1, fixed at emission: the budget thins particles by it without flicker
};

// A CPU particle emitter on game time. Scene fields:
//   "playOnAwake"   bool, default true: plays at each activation (OnEnable)
//   "loop"          bool: start a new cycle when the duration ends, else stop emitting
//   "duration"      seconds of one cycle of rate emission and bursts
//   "rate"          particles per second during a cycle
//   "bursts"        [[time, count], ...] within each cycle
//   "maxParticles"  pool size; emission beyond it is dropped
//   "lifetime", "startSpeed" (m/s), "startSize" (m), "spin" (degrees/s): [min, max]
//   "gravity"       multiplier of -9.81 m/s² along world y
//   "drag"          1/s: velocity loses this fraction per second (exponential)
//   "shape"         "sphere" | "cone" | "box" | "point", with "radius" (m), "angle" (cone half-angle in
//                   degrees around local +y) and "boxSize" (m)
//   "colorOverLife" [[t, "#rrggbbaa"], ...], "sizeOverLife" [[t, factor], ...]
//   "worldSpace"    bool, default true: particles stay where they were emitted when the emitter moves
//   "mesh"          optional MeshLibrary name ("box", "sphere"): small meshes instead of quads
//   "additive"      bool: additive blending (fire, flashes), else alpha blending
//   "floor"         bool: particles land on a flat floor instead of falling through it, and settle there
//   "floorHeight"   height of that floor (world y for world-space systems, the emitter's y otherwise)
//   "floorSize"     [x, z] metres: the floor is this rectangle centred on the emitter, along its own x
//                   and z (a roof under an emitter on it); [0, 0], the default, is endless
//   "groundHeight"  where particles that leave a bounded floor land instead (as floorHeight reads)
//   "bounce"        0..1: the share of its falling speed a landing particle rises again with
// A landed particle rests with its centre half its size above the floor, slides to a stop and stops
// spinning.
// The pool is allocated once at maxParticles and live particles stay packed at its front, so a frame
// allocates nothing. Random draws come from the engine generator, so a seed replays the same effect.
// Headless runs simulate the same way; only the renderer draws.
class ParticleSystem : public Behaviour {
public:
    ParticleSystem();
    ParticleSystem(const ParticleSystem& o);
    ~ParticleSystem() override;

    bool playOnAwake = true;
    bool loop = false;
    float duration = 1.0f;
    float rate = 10.0f;
    std::vector<ParticleBurst> bursts;
    int maxParticles = 100;
    ParticleRange lifetime{1.0f, 1.0f};
    ParticleRange startSpeed{1.0f, 1.0f};
    ParticleRange startSize{0.5f, 0.5f};
    float gravity = 0.0f;
    float drag = 0.0f;
    ParticleShape shape = ParticleShape::Sphere;
    float radius = 0.5f;
    float angle = 25.0f;
    glm::vec3 boxSize{1.0f, 1.0f, 1.0f};
    ParticleGradient colorOverLife;
    ParticleCurve sizeOverLife;
    bool worldSpace = true;
    std::string mesh;
    ParticleRange spin{0.0f, 0.0f};
    bool additive = false;
    bool floor = false;
    float floorHeight = 0.0f;
    glm::vec2 floorSize{0.0f, 0.0f};
    float groundHeight = 0.0f;
    float bounce = 0.25f;

    // Starts emitting from the beginning of the duration (live particles stay).
    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    // Removes every live particle; emission state is unchanged.
    void Clear();
    // Stop, Clear and Play: the effect starts over from nothing.
    void Restart();
    // Emitting, or still showing particles of the last emission.
    bool isPlaying() const { return emitting_ || alive_ > 0; }
    bool isEmitting() const { return emitting_; }
    int aliveCount() const { return alive_; }

    // Advances emission and the live particles by `dt` game seconds. Update calls it with the frame's
    // game time; tests and benchmarks call it directly.
    void Simulate(float dt);

    // The live particles, packed: [0, aliveCount()).
    const Particle* particles() const { return pool_.data(); }
    // World transform of the particles' frame (identity for world-space systems).
    glm::mat4 ParticleToWorld() const;
    // The mesh to draw for mesh particles, resolved from `mesh`; null for quads or an unknown name.
    Mesh* ResolvedMesh();
    // Size factor and colour of a particle now.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    // Enabled systems on active objects, in no particular order.
    static const std::vector<ParticleSystem*>& Live();

    static void Describe(TypeBuilder<ParticleSystem>& t);

    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void EnsurePool();
    void Emit(int count, const glm::mat4& emitterToWorld);
    // Puts particles that went under the floor (or the ground past its edge) back on it.
    void Land(Particle* ps, int n, float dt) const;
    void ListLive(bool on);

    std::vector<Particle> pool_;  // sized maxParticles; [0, alive_) are live
    int alive_ = 0;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;   // seconds into the current cycle
    double emitCredit_ = 0.0;  // fractional particles owed by the rate
    size_t nextBurst_ = 0;     // first burst of this cycle not yet fired
    int32_t liveIndex_ = -1;
    std::shared_ptr<Mesh> mesh_;
    std::string meshResolved_;
    bool meshTried_ = false;
};

template <>
struct FieldCodec<ParticleRange> {
    static bool Read(const Json& j, ParticleRange& out, ReadContext& ctx);
};
template <>
struct FieldCodec<ParticleBurst> {
    static bool Read(const Json& j, ParticleBurst& out, ReadContext& ctx);
};
template <>
struct FieldCodec<ParticleGradient> {
    static bool Read(const Json& j, ParticleGradient& out, ReadContext& ctx);
};
template <>
struct FieldCodec<ParticleCurve> {
    static bool Read(const Json& j, ParticleCurve& out, ReadContext& ctx);
};

}  // namespace engine
