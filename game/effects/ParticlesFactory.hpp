#pragma once
#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Template.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

enum class Explosive : int { small = 0, medium = 1, big = 2 };

// The level's object pools. A pool is the children of one container: an inactive child is free, an
// active one busy; pools only grow, and the lowest free index is reused first. Explosions come from the
// three containers below with DataManager's explosion templates; any other template gets a container
// of its own, named after it (templates with one name share it).
class ParticlesFactory : public engine::Behaviour {
public:
    static inline engine::Handle<ParticlesFactory> Instance;
    static ParticlesFactory* Get() { return Instance.Get(); }

    engine::Handle<engine::GameObject> small, medium, big;
    std::map<std::string, engine::Handle<engine::GameObject>> dictParent;
    engine::Handle<engine::GameObject> GO;            // the empty object new containers are copied from
    engine::Handle<engine::AudioSource> audioSource;  // the channel the last explosion sounded on

    // Explosions of each size made with the level, so that a fight shows them without making any; a
    // pool still grows by one copy when every copy is out, as pools always do.
    int smallCopies = 24, mediumCopies = 10, bigCopies = 6;

    // Seconds an explosion stays out before it returns to its pool.
    static constexpr float EFFECT_SECONDS = 3.0f;

    void Start() override;

    // Makes sure the pool kept for `tpl`'s name holds at least `count` copies, made now and left free.
    void Prewarm(const engine::Template& tpl, int count);
    // Fills each explosion pool to its number of copies (from DataManager's templates); on the first frame.
    void PrewarmExplosions();

    // An explosion of the size at a world position, with its sound; it frees itself after 3 s.
    void SpawnParticle(Explosive ex, const glm::vec3& position);
    // A free copy of `tpl` (from `container`'s pool, or the pool kept for its name when null), moved
    // to `position` and activated. Its rotation is left as it was.
    engine::GameObject* SpawnObjectPool(const engine::Template& tpl, engine::GameObject* container,
                                        const glm::vec3& position);
    engine::GameObject* GetObjectPool(const engine::Template& tpl, engine::GameObject* container);
    engine::GameObject* GetObjectPool(const engine::Template& tpl);
    engine::GameObject* GetParticle(Explosive ex);
    // Deactivates `go` after 3 s; runs on the factory, so taking the object again does not cancel it.
    engine::Routine DisableEffect(engine::Handle<engine::GameObject> go);

    static void Describe(engine::TypeBuilder<ParticlesFactory>& t);

    // Fills `container`'s pool to `count` free copies of `tpl`, their bodies built now and set aside, so
    // that a copy's first showing makes nothing. For any pool, the mini game's included.
    static void PrewarmInto(const engine::Template& tpl, engine::GameObject& container, int count);
};

}  // namespace game
