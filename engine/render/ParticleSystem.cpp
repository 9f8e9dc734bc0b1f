/*
 * Simulates particle effects on the CPU and reads their settings from JSON. A system keeps its
 * live particles packed at the front of a pool sized by maxParticles, with alive_ marking where
 * they end, so emitting appends and dying swaps in the last one. Enabling puts the system on the
 * shared live list and may start it; Update then ages and moves the particles, lands them if there
 * is a floor, and emits new ones from bursts and rate. ParticleBatch reads the outcome through
 * ParticleToWorld, SizeOf, ColorOf and ResolvedMesh.
 */
#include "engine/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/MeshLibrary.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

namespace {

constexpr float GRAVITY = 9.81f;  // m/s², along -y
// A pool larger than this is a content mistake, not an effect; it is clamped so it cannot eat memory.
constexpr int MAX_POOL = 100000;
// Shortest cycle: a zero duration would loop forever within one frame.
constexpr float MIN_DURATION = 1e-3f;
// On a floor: a landing slower than this (m/s) stops there instead of bouncing, and what rests on it
// loses this much of its sliding speed and spin per second (1/s).
constexpr float SETTLE_SPEED = 0.5f;
constexpr float FLOOR_GRIP = 4.0f;

std::vector<ParticleSystem*>& LiveList() {
    static std::vector<ParticleSystem*> list;
    return list;
}

glm::vec3 RandomDirection() {
    // Uniform on the sphere: z uniform in [-1, 1], longitude uniform.
    const float z = Random::Range(-1.0f, 1.0f);
    const float phi = Random::Range(0.0f, glm::two_pi<float>());
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), z, r * std::sin(phi)};
}

// Reads [t, value] pairs, going on past a bad key so that later ones are reported too, but one bad
// key clears `out`: a curve is taken whole or not at all. An empty list is accepted, and sampling
// then answers with its fallback.
template <class Key, class Value>
bool ReadKeys(const Json& j, std::vector<Key>& out, ReadContext& ctx, const char* valueWhat, Value readValue) {
    out.clear();
    if (!j.is_array()) {
        ctx.Error(ctx.fieldPath,
                  std::string("expected a list of [t, ") + valueWhat + "] keys, got " + detail::JsonTypeName(j));
        return false;
    }
    bool ok = true;
    // Below the allowed range, so that a first key at time 0 passes the increasing-time test.
    float lastT = -1.0f;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string where = ctx.fieldPath + "[" + std::to_string(i) + "]";
        const Json& k = j[i];
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
            ctx.Error(where, std::string("expected a key [t, ") + valueWhat + "]");
            ok = false;
            continue;
        }
        Key key;
        key.t = k[0].get<float>();
        if (key.t < 0.0f || key.t > 1.0f) {
            ctx.Error(where, "key time " + std::to_string(key.t) + " is outside 0..1 (a fraction of the lifetime)");
            ok = false;
            continue;
        }
        if (key.t <= lastT) {
            ctx.Error(where, "key time " + std::to_string(key.t) + " does not come after the previous key's " +
                                 std::to_string(lastT) + "; keys must be in increasing time");
            ok = false;
            continue;
        }
        // The path is lengthened while the value is read, so that an error there can name the
        // exact place, such as [2][1] for the third key's value.
        const std::string saved = ctx.fieldPath;
        ctx.fieldPath = where + "[1]";
        const bool valueOk = readValue(k[1], key, ctx);
        ctx.fieldPath = saved;
        if (!valueOk) {
            ok = false;
            continue;
        }
        lastT = key.t;
        out.push_back(key);
    }
    if (!ok) out.clear();
    return ok;
}

// Piecewise linear between keys; the end keys hold outside them.
template <class Key, class Value, class Lerp>
Value SampleKeys(const std::vector<Key>& keys, float t, Value fallback, Value Key::*member, Lerp lerp) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().t) return keys.front().*member;
    for (size_t i = 1; i < keys.size(); ++i) {
        // Keys at 0.5 and 1 with values 3 and 0 give 1.5 at t = 0.75, since the fraction is 0.25 /
        // 0.5. ReadKeys accepts only strictly increasing times, which keeps the divisor above
        // zero.
        if (t < keys[i].t) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            return lerp(a.*member, b.*member, (t - a.t) / (b.t - a.t));
        }
    }
    return keys.back().*member;
}

}  // namespace

// ---- value types ----

float ParticleRange::Sample() const { return min == max ? min : Random::Range(min, max); }

Color ParticleGradient::Sample(float t) const {
    return SampleKeys(keys, t, Color::White(), &Key::color, [](const Color& a, const Color& b, float f) {
        return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
    });
}

float ParticleCurve::Sample(float t) const {
    return SampleKeys(keys, t, 1.0f, &Key::value, [](float a, float b, float f) { return a + (b - a) * f; });
}

bool FieldCodec<ParticleRange>::Read(const Json& j, ParticleRange& out, ReadContext& ctx) {
    if (j.is_number()) {
        // A plain number is a range without spread, for which Sample draws no random value.
        out.min = out.max = j.get<float>();
        return true;
    }
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        ctx.Error(ctx.fieldPath, "expected [min, max] or a number, got " + detail::JsonTypeName(j));
        return false;
    }
    const float lo = j[0].get<float>();
    const float hi = j[1].get<float>();
    if (lo > hi) {
        ctx.Error(ctx.fieldPath, "min " + std::to_string(lo) + " is above max " + std::to_string(hi));
        return false;
    }
    out = {lo, hi};
    return true;
}

bool FieldCodec<ParticleBurst>::Read(const Json& j, ParticleBurst& out, ReadContext& ctx) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number_integer()) {
        ctx.Error(ctx.fieldPath, "expected a burst [time, count] (seconds, a whole number)");
        return false;
    }
    out.time = j[0].get<float>();
    // Read as 64 bits so that the range check comes before the narrowing to int.
    const int64_t count = j[1].get<int64_t>();
    if (out.time < 0.0f || count < 0 || count > MAX_POOL) {
        ctx.Error(ctx.fieldPath, "burst time must be >= 0 and count within 0.." + std::to_string(MAX_POOL));
        return false;
    }
    out.count = static_cast<int>(count);
    return true;
}

bool FieldCodec<ParticleGradient>::Read(const Json& j, ParticleGradient& out, ReadContext& ctx) {
    return ReadKeys(j, out.keys, ctx, "\"#rrggbbaa\"", [](const Json& v, ParticleGradient::Key& k, ReadContext& c) {
        return FieldCodec<Color>::Read(v, k.color, c);
    });
}

bool FieldCodec<ParticleCurve>::Read(const Json& j, ParticleCurve& out, ReadContext& ctx) {
    return ReadKeys(j, out.keys, ctx, "factor", [](const Json& v, ParticleCurve::Key& k, ReadContext& c) {
        return FieldCodec<float>::Read(v, k.value, c);
    });
}

// ---- the system ----

ParticleSystem::ParticleSystem() = default;

// A copy (Instantiate) takes the settings and not playing; its pool is made here, with the copy (at a
// level's load for pooled effects), so that its first play in the middle of a level allocates nothing.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Behaviour(o),
      playOnAwake(o.playOnAwake),
      loop(o.loop),
      duration(o.duration),
      rate(o.rate),
      bursts(o.bursts),
      maxParticles(o.maxParticles),
      lifetime(o.lifetime),
      startSpeed(o.startSpeed),
      startSize(o.startSize),
      gravity(o.gravity),
      drag(o.drag),
      shape(o.shape),
      radius(o.radius),
      angle(o.angle),
      boxSize(o.boxSize),
      colorOverLife(o.colorOverLife),
      sizeOverLife(o.sizeOverLife),
      worldSpace(o.worldSpace),
      mesh(o.mesh),
      spin(o.spin),
      additive(o.additive),
      floor(o.floor),
      floorHeight(o.floorHeight),
      floorSize(o.floorSize),
      groundHeight(o.groundHeight),
      bounce(o.bounce) {
    EnsurePool();
}

// Takes the system off the live list so that no pointer to it stays behind; does nothing if
// OnDisable already did so.
ParticleSystem::~ParticleSystem() { ListLive(false); }

// The copy constructor lists the same settings by hand: one added here but not there would be lost
// on copies.
void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("loop", &ParticleSystem::loop)
        .Field("duration", &ParticleSystem::duration)
        .Field("rate", &ParticleSystem::rate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("lifetime", &ParticleSystem::lifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("drag", &ParticleSystem::drag)
        .Field("shape", &ParticleSystem::shape)
        .Field("radius", &ParticleSystem::radius)
        .Field("angle", &ParticleSystem::angle)
        .Field("boxSize", &ParticleSystem::boxSize)
        .Field("colorOverLife", &ParticleSystem::colorOverLife)
        .Field("sizeOverLife", &ParticleSystem::sizeOverLife)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("mesh", &ParticleSystem::mesh)
        .Field("spin", &ParticleSystem::spin)
        .Field("additive", &ParticleSystem::additive)
        .Field("floor", &ParticleSystem::floor)
        .Field("floorHeight", &ParticleSystem::floorHeight)
        .Field("floorSize", &ParticleSystem::floorSize)
        .Field("groundHeight", &ParticleSystem::groundHeight)
        .Field("bounce", &ParticleSystem::bounce);
}

const std::vector<ParticleSystem*>& ParticleSystem::Live() { return LiveList(); }

// Adding and removing need no search because a system knows its slot. Taking B out of A, B, C, D
// moves D into slot 1 and leaves A, D, C. Order is therefore not kept, and a forward loop over
// Live() that disables systems as it goes would pass over the one moved in.
void ParticleSystem::ListLive(bool on) {
    auto& list = LiveList();
    if (on && liveIndex_ < 0) {
        if (list.capacity() == 0) list.reserve(1024);  // a level's worth, so a busy fight does not grow it
        liveIndex_ = static_cast<int32_t>(list.size());
        list.push_back(this);
    } else if (!on && liveIndex_ >= 0) {
        ParticleSystem* last = list.back();
        list[static_cast<size_t>(liveIndex_)] = last;
        last->liveIndex_ = liveIndex_;
        list.pop_back();
        // Comes last, because when this system is itself the last entry, the write to
        // last->liveIndex_ above lands on it too.
        liveIndex_ = -1;
    }
}

void ParticleSystem::OnEnable() {
    ListLive(true);
    if (playOnAwake) Restart();
}

void ParticleSystem::OnDisable() {
    // A pooled effect comes back fresh: nothing of its last showing survives the deactivation.
    emitting_ = false;
    Clear();
    ListLive(false);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

// Resizes only when maxParticles has changed. Shrinking cuts from the end: with 500 live and a new
// limit of 200, the first 200 stay. A negative maxParticles gives an empty pool, into which
// nothing can be emitted.
void ParticleSystem::EnsurePool() {
    const size_t want = static_cast<size_t>(std::clamp(maxParticles, 0, MAX_POOL));
    if (pool_.size() == want) return;
    pool_.resize(want);
    alive_ = std::min(alive_, static_cast<int>(want));
}

// Starts the cycle from its beginning, so bursts fire again, but leaves particles already in the
// air; Restart removes those too.
void ParticleSystem::Play() {
    EnsurePool();
    emitting_ = true;
    cycleTime_ = 0.0f;
    emitCredit_ = 0.0;
    nextBurst_ = 0;
}

// Ends emission only; live particles go on moving until their lifetimes run out.
void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { alive_ = 0; }

void ParticleSystem::Restart() {
    Stop();
    Clear();
    Play();
}

// World-space particles are stored in world coordinates already, so they need no matrix.
glm::mat4 ParticleSystem::ParticleToWorld() const {
    if (worldSpace || gameObject() == nullptr) return glm::mat4(1.0f);
    return transform().LocalToWorld();
}

// Looks the name up once, and again when `mesh` changes, not on each call. A name that is not
// found gives null, which makes ParticleBatch draw quads, and is not tried again until the name
// differs.
Mesh* ParticleSystem::ResolvedMesh() {
    if (!meshTried_ || mesh != meshResolved_) {
        const bool fresh = !meshTried_ || mesh != meshResolved_;
        meshTried_ = true;
        meshResolved_ = mesh;
        mesh_ = mesh.empty() ? nullptr : MeshLibrary::Get().Find(mesh);
        if (!mesh_ && !mesh.empty() && fresh) {
            std::string path;
            for (const GameObject* g = gameObject(); g != nullptr; g = g->parent()) path = "/" + g->name + path;
            Log::Error("ParticleSystem on {}: no mesh named \"{}\"; drawing quads", path, mesh);
        }
    }
    return mesh_.get();
}

// The curve is read at the fraction of life spent and multiplies the size given at birth: 0.2 with
// a factor of 1.5 is 0.3.
float ParticleSystem::SizeOf(const Particle& p) const {
    return p.size * sizeOverLife.Sample(p.age / std::max(p.lifetime, 1e-6f));
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return colorOverLife.Sample(p.age / std::max(p.lifetime, 1e-6f));
}

// Adds up to `count` particles at the end of the live range. What does not fit is dropped, not
// saved for later: with a pool of 100 and 95 alive, a burst of 20 adds 5.
void ParticleSystem::Emit(int count, const glm::mat4& emitterToWorld) {
    const int room = static_cast<int>(pool_.size()) - alive_;
    count = std::min(count, room);
    if (count <= 0) return;
    const glm::mat3 basis = glm::mat3(emitterToWorld);
    // Directions turn with the emitter but keep their speed whatever its scale.
    glm::mat3 turn = basis;
    for (int c = 0; c < 3; ++c) {
        const float len = glm::length(turn[c]);
        if (len > 1e-6f) turn[c] /= len;
    }
    // angle is measured from the +y axis to the cone's side, so 90 covers a hemisphere and 180 the
    // whole sphere.
    const float cosHalf = std::cos(glm::radians(std::clamp(angle, 0.0f, 180.0f)));
    for (int n = 0; n < count; ++n) {
        glm::vec3 pos(0.0f);
        glm::vec3 dir(0.0f, 1.0f, 0.0f);
        switch (shape) {
            case ParticleShape::Sphere:
                dir = RandomDirection();
                // The cube root fills the ball evenly by volume: a draw of 0.125 gives half the
                // radius, within which an eighth of the volume lies.
                pos = dir * (radius * std::cbrt(Random::value()));
                break;
            case ParticleShape::Cone: {
                // A uniform cosine spreads directions evenly over the cap; a uniform angle would
                // crowd them around the axis.
                const float cz = Random::Range(cosHalf, 1.0f);
                const float phi = Random::Range(0.0f, glm::two_pi<float>());
                const float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
                dir = {sz * std::cos(phi), cz, sz * std::sin(phi)};
                // The base is a disc across +y; its area fills evenly.
                const float r = radius * std::sqrt(Random::value());
                const float a = Random::Range(0.0f, glm::two_pi<float>());
                pos = {r * std::cos(a), 0.0f, r * std::sin(a)};
                break;
            }
            case ParticleShape::Box:
                pos = {Random::Range(-0.5f, 0.5f) * boxSize.x, Random::Range(-0.5f, 0.5f) * boxSize.y,
                       Random::Range(-0.5f, 0.5f) * boxSize.z};
                dir = {0.0f, 1.0f, 0.0f};
                break;
            case ParticleShape::Point:
            default:
                dir = RandomDirection();
                break;
        }
        Particle& p = pool_[static_cast<size_t>(alive_++)];
        const float speed = startSpeed.Sample();
        // World-space particles take the emitter's placement once, here; local ones stay in its
        // frame and follow it when drawn.
        if (worldSpace) {
            p.position = glm::vec3(emitterToWorld * glm::vec4(pos, 1.0f));
            p.velocity = turn * dir * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        p.age = 0.0f;
        p.lifetime = std::max(lifetime.Sample(), 1e-3f);
        p.size = startSize.Sample();
        p.rotation = Random::Range(0.0f, 360.0f);
        p.spin = spin.Sample();
        p.axis = RandomDirection();
        // Drawn once and kept for life: ParticleBatch::Build compares it with the share the budget
        // allows.
        p.pick = Random::value();
    }
}

// Runs after the move and corrects particles that have sunk into the floor. Heights are compared
// in the particles' own space, so floorHeight and groundHeight are world heights with worldSpace
// set and heights in the emitter's frame otherwise.
void ParticleSystem::Land(Particle* ps, int n, float dt) const {
    // A bounded floor is tested in the emitter's frame: world-space particles are carried into it.
    const bool bounded = floorSize.x > 0.0f || floorSize.y > 0.0f;
    glm::mat4 toEmitter(1.0f);
    if (bounded && worldSpace && gameObject() != nullptr) toEmitter = transform().WorldToLocal();
    // floorSize.y is the extent along z. Past the edge a particle falls on to groundHeight; with
    // neither size above zero the floor has no edge.
    const glm::vec2 half = floorSize * 0.5f;
    // Exponential decay loses the same amount per second at any frame rate: a 1/60 s step keeps
    // about 0.935, and sixty of them about 0.018.
    const float slide = std::exp(-FLOOR_GRIP * dt);
    for (int i = 0; i < n; ++i) {
        Particle& p = ps[i];
        float under = floorHeight;
        if (bounded) {
            const glm::vec3 local = worldSpace ? glm::vec3(toEmitter * glm::vec4(p.position, 1.0f)) : p.position;
            if (std::abs(local.x) > half.x || std::abs(local.z) > half.y) under = groundHeight;
        }
        // position is the centre, so it rests half its size above the surface. The depth still
        // treated as a landing grows with speed, as a step covers velocity times dt: falling at 30
        // m/s with dt 0.05 it is 3 m, and for slow ones 0.5 m.
        const float rest = under + 0.5f * SizeOf(p);
        if (p.position.y > rest) continue;
        // Landing from above, or rising from below a floor it was never over (emitted under it): only
        // the first is put back.
        if (p.position.y < rest - std::max(0.5f, -p.velocity.y * dt * 2.0f)) continue;
        p.position.y = rest;
        // With bounce 0.4 a landing at 5 m/s leaves at 2 m/s. At rest, normal gravity adds about
        // 0.16 m/s in a 1/60 s step, which is under SETTLE_SPEED, so the particle lies still
        // instead of hopping.
        if (p.velocity.y < -SETTLE_SPEED) {
            p.velocity.y = -p.velocity.y * std::clamp(bounce, 0.0f, 1.0f);
            p.velocity.x *= 0.6f;
            p.velocity.z *= 0.6f;
            p.spin *= 0.5f;
        } else {
            p.velocity.y = std::max(p.velocity.y, 0.0f);
            p.velocity.x *= slide;
            p.velocity.z *= slide;
            p.spin *= slide;
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    if (pool_.size() != static_cast<size_t>(std::clamp(maxParticles, 0, MAX_POOL))) EnsurePool();

    // Integrate the live ones first; those emitted below start at age 0 and move from the next frame.
    if (alive_ > 0) {
        glm::vec3 g(0.0f, -GRAVITY * gravity, 0.0f);
        // Local positions pass through the emitter's matrix when drawn, so gravity goes through
        // its inverse: under an emitter scaled by 2 the local pull is halved and the fall seen in
        // the world stays the same.
        if (!worldSpace && gameObject() != nullptr) g = glm::inverse(glm::mat3(transform().LocalToWorld())) * g;
        const glm::vec3 dv = g * dt;
        const float keep = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
        Particle* ps = pool_.data();
        int n = alive_;
        for (int i = 0; i < n;) {
            Particle& p = ps[i];
            p.age += dt;
            if (p.age >= p.lifetime) {
                // Packed pool: the last live particle takes this slot, nothing is searched.
                p = ps[--n];
                // i stays put, so the particle moved into this slot gets its own step.
                continue;
            }
            p.velocity = (p.velocity + dv) * keep;
            p.position += p.velocity * dt;
            p.rotation += p.spin * dt;
            ++i;
        }
        alive_ = n;
        if (floor) Land(ps, n, dt);
    }

    if (!emitting_) return;
    const glm::mat4 emitterToWorld = gameObject() != nullptr ? transform().LocalToWorld() : glm::mat4(1.0f);
    const float cycle = std::max(duration, MIN_DURATION);
    float left = dt;
    // Splits the frame at the cycle's end: with a duration of 1 s, cycleTime_ at 0.9 and dt 0.3,
    // it runs 0.1 s, wraps if looping, and spends the other 0.2 s in the new cycle.
    while (left > 0.0f && emitting_) {
        const float step = std::min(left, cycle - cycleTime_);
        const float end = cycleTime_ + step;
        // The test includes both ends of the cycle: a burst at 0 fires in the first step, and one
        // at the cycle's end fires before the wrap.
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) {
            // Bursts are fired in list order; a list out of time order fires the late entries at once.
            Emit(bursts[nextBurst_].count, emitterToWorld);
            ++nextBurst_;
        }
        // The fraction is carried over: 30 per second at 1/60 s gives 0.5, which emits nothing,
        // then 1, which emits one. The wrap below does not reset it, so the rate runs evenly
        // across loops.
        emitCredit_ += static_cast<double>(std::max(rate, 0.0f)) * step;
        // The slack keeps 60 frames of 1/60 s at 30 per second at 30, not 29.
        const int whole = static_cast<int>(emitCredit_ + 1e-4);
        if (whole > 0) {
            emitCredit_ -= whole;
            Emit(whole, emitterToWorld);
        }
        cycleTime_ = end;
        left -= step;
        if (cycleTime_ >= cycle) {
            if (loop) {
                cycleTime_ = 0.0f;
                nextBurst_ = 0;
            } else {
                // Also ends the while loop, so the rest of dt emits nothing.
                emitting_ = false;
            }
        }
    }
}

}  // namespace engine
