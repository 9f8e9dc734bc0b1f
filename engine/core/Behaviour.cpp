#include "engine/core/Behaviour.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/RoutineScheduler.hpp"
#include "engine/core/World.hpp"

namespace engine {

Behaviour::~Behaviour() {
    // Normally already done by OnOwnerDestroyed; this covers objects freed without being destroyed
    // through the world (a template store, a test fixture).
    if (live_) World::Get().Unregister(this);
    StopAllRoutines();
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() != nullptr && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (gameObject() == nullptr || !gameObject()->activeInHierarchy()) return;
    if (e)
        Enable();
    else
        Disable();
}

void Behaviour::Enable() {
    if (live_ || destroyed_) return;
    live_ = true;
    World::Get().Register(this);
    OnEnable();
}

void Behaviour::Disable() {
    if (!live_) return;
    live_ = false;
    World::Get().Unregister(this);
    OnDisable();
}

void Behaviour::OnOwnerActivated() {
    if (destroyed_) return;
    if (!awoken_) {
        awoken_ = true;
        Awake();
    }
    if (enabled_ && gameObject()->activeInHierarchy()) Enable();
}

void Behaviour::OnOwnerDeactivated() {
    Disable();
    StopAllRoutines();
}

void Behaviour::OnOwnerDestroyed() {
    if (destroyed_) return;
    Disable();
    StopAllRoutines();
    destroyed_ = true;
    if (awoken_) OnDestroy();
    StopAllRoutines();  // OnDestroy must not leave routines behind
}

RoutineId Behaviour::StartRoutine(Routine r) {
    if (!r.Valid() || destroyed_ || gameObject() == nullptr || !gameObject()->activeInHierarchy()) return {};
    return World::Get().routines().Start(this, std::move(r));
}

void Behaviour::StopRoutine(RoutineId id) { World::Get().routines().Stop(id); }

void Behaviour::StopAllRoutines() {
    if (routines_.empty()) return;
    auto& sched = World::Get().routines();
    // Stopping edits routines_; work from the back so no entry is skipped.
    while (!routines_.empty()) {
        const size_t before = routines_.size();
        sched.StopTask(routines_.back());
        if (routines_.size() == before) routines_.pop_back();  // task still running: it ends when it yields
    }
}

}  // namespace engine
