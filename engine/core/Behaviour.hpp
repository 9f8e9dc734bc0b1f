#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"

namespace engine {

class World;

// A component that takes part in the frame: lifecycle calls in the order written down in
// ARCHITECTURE.md, and routines that live as long as its object stays active.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_), callbacks_(o.callbacks_) {}
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;

    // Starts a routine; it runs at once up to its first wait. Does nothing (and drops the routine) when
    // the object is inactive, as an inactive object cannot run routines.
    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    size_t RunningRoutineCount() const { return routines_.size(); }
    // Room for `n` routines at once, made now (at load) rather than when the first one starts in play.
    void ReserveRoutines(size_t n) { routines_.reserve(n); }

    // Lifecycle, called by the world.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Called by the world when the app is about to quit, before anything is torn down.
    virtual void OnApplicationQuit() {}

protected:
    void OnOwnerActivated() override;
    void OnOwnerDeactivated() override;
    void OnOwnerDestroyed() override;

public:
    enum Callback : uint8_t { CB_UPDATE = 1, CB_FIXED = 2, CB_LATE = 4 };
    // Set once at creation from the concrete type, so the world only dispatches what a type overrides.
    void SetCallbackMask(uint8_t mask) { callbacks_ = mask; }
    uint8_t CallbackMask() const { return callbacks_; }

private:
    friend class World;
    friend class RoutineScheduler;

    void Enable();
    void Disable();

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable not yet
    bool destroyed_ = false;
    uint8_t callbacks_ = CB_UPDATE | CB_FIXED | CB_LATE;
    int32_t listIndex_[3] = {-1, -1, -1};
    std::vector<uint32_t> routines_;  // scheduler tasks owned by this behaviour
};

// Which per-frame calls a behaviour type overrides.
template <class T>
constexpr uint8_t CallbackMaskOf() {
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= Behaviour::CB_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= Behaviour::CB_FIXED;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= Behaviour::CB_LATE;
    return m;
}

}  // namespace engine
