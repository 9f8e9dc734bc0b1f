#pragma once
#include <coroutine>
#include <cstdint>
#include <vector>

#include "engine/core/Routine.hpp"

namespace engine {

class Behaviour;

// Runs the routines of every behaviour. Tasks sit in a slot array with a free list, so starting and
// finishing routines in a steady game does not allocate once the array has grown to its working size.
class RoutineScheduler {
public:
    enum class WaitKind : uint8_t { None, GameTime, RealTime, Frame, Child };

    RoutineId Start(Behaviour* owner, Routine r);
    void Stop(RoutineId id);
    void StopTask(uint32_t task);
    // Resumes every routine whose wait is over. Routines that suspended during this frame wait at
    // least until the next one.
    void Tick();
    void Clear();
    size_t ActiveCount() const { return active_; }

    // Called from the awaitables.
    void SetWait(uint32_t task, WaitKind kind, double until);
    void SetCurrent(uint32_t task, std::coroutine_handle<Routine::promise_type> h);

    static RoutineScheduler& Current();

private:
    struct Task {
        std::coroutine_handle<Routine::promise_type> top;
        std::coroutine_handle<Routine::promise_type> current;
        Behaviour* owner = nullptr;  // tasks are stopped before their owner goes away
        double until = 0.0;
        uint64_t suspendFrame = 0;
        uint32_t serial = 0;
        uint32_t nextFree = 0;
        WaitKind kind = WaitKind::None;
        bool inUse = false;
        bool running = false;
        bool cancelled = false;
    };
    void Resume(uint32_t task);
    void Finish(uint32_t task);

    std::vector<Task> tasks_{1};  // slot 0 unused so that 0 means "no task"
    uint32_t freeHead_ = 0;
    uint32_t serial_ = 0;
    size_t active_ = 0;
};

}  // namespace engine
