#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/RoutineScheduler.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"

namespace engine {

namespace detail {

// Coroutine frames of a game are small and of few sizes; keep freed ones per 64-byte class.
namespace {
constexpr std::size_t CLASS_BYTES = 64;
constexpr std::size_t CLASSES = 32;  // up to 2 KiB; larger frames go to the heap
struct FreeNode {
    FreeNode* next;
};
FreeNode* freeLists[CLASSES] = {};
}  // namespace

void* AllocateFrame(std::size_t size) {
    const std::size_t cls = (size + CLASS_BYTES - 1) / CLASS_BYTES;
    if (cls >= CLASSES) return ::operator new(size);
    if (FreeNode* n = freeLists[cls]) {
        freeLists[cls] = n->next;
        return n;
    }
    return ::operator new(cls* CLASS_BYTES);
}

void FreeFrame(void* p, std::size_t size) {
    const std::size_t cls = (size + CLASS_BYTES - 1) / CLASS_BYTES;
    if (cls >= CLASSES) {
        ::operator delete(p);
        return;
    }
    auto* n = static_cast<FreeNode*>(p);
    n->next = freeLists[cls];
    freeLists[cls] = n;
}

}  // namespace detail

void Routine::promise_type::unhandled_exception() {
    Log::Error("a routine threw an exception; routines must not throw");
    std::terminate();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        RoutineScheduler::Current().SetCurrent(p.task, p.continuation);
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    auto& cp = child.promise();
    cp.task = parent.promise().task;
    cp.continuation = parent;
    RoutineScheduler::Current().SetCurrent(cp.task, child);
    return child;
}

void Wait::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineScheduler::Current().SetWait(h.promise().task, RoutineScheduler::WaitKind::GameTime,
                                        Time::timeAsDouble() + seconds);
}

void WaitRealtime::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineScheduler::Current().SetWait(h.promise().task, RoutineScheduler::WaitKind::RealTime,
                                        Time::unscaledTimeAsDouble() + seconds);
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineScheduler::Current().SetWait(h.promise().task, RoutineScheduler::WaitKind::Frame, 0.0);
}

RoutineScheduler& RoutineScheduler::Current() { return World::Get().routines(); }

RoutineId RoutineScheduler::Start(Behaviour* owner, Routine r) {
    uint32_t idx;
    if (freeHead_ != 0) {
        idx = freeHead_;
        freeHead_ = tasks_[idx].nextFree;
    } else {
        idx = static_cast<uint32_t>(tasks_.size());
        tasks_.emplace_back();
    }
    Task& t = tasks_[idx];
    t = Task{};
    t.top = r.Release();
    t.current = t.top;
    t.owner = owner;
    t.inUse = true;
    t.serial = ++serial_;
    t.top.promise().task = idx;
    // Room for a few at once from the first: a recurring routine starts its next copy before it ends, and
    // a behaviour that later runs a second routine beside it should not grow its list mid-level.
    if (owner->routines_.capacity() == 0) owner->routines_.reserve(4);
    owner->routines_.push_back(idx);
    ++active_;
    const RoutineId id{idx, t.serial};
    Resume(idx);
    return id;
}

void RoutineScheduler::SetWait(uint32_t task, WaitKind kind, double until) {
    Task& t = tasks_[task];
    t.kind = kind;
    t.until = until;
    t.suspendFrame = Time::frameCount();
}

void RoutineScheduler::SetCurrent(uint32_t task, std::coroutine_handle<Routine::promise_type> h) {
    tasks_[task].current = h;
}

void RoutineScheduler::Resume(uint32_t idx) {
    tasks_[idx].running = true;
    tasks_[idx].kind = WaitKind::None;
    tasks_[idx].current.resume();
    // tasks_ may have grown while the routine ran: index again.
    Task& t = tasks_[idx];
    t.running = false;
    if (t.top.done() || t.cancelled) Finish(idx);
}

void RoutineScheduler::Finish(uint32_t idx) {
    Task& t = tasks_[idx];
    auto top = t.top;
    Behaviour* owner = t.owner;
    t = Task{};
    t.nextFree = freeHead_;
    freeHead_ = idx;
    --active_;
    if (owner != nullptr) {
        auto& list = owner->routines_;
        auto it = std::find(list.begin(), list.end(), idx);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    }
    // Destroying the frame may run destructors of its locals; they cannot reach this task any more.
    top.destroy();
}

void RoutineScheduler::StopTask(uint32_t idx) {
    if (idx == 0 || idx >= tasks_.size() || !tasks_[idx].inUse) return;
    Task& t = tasks_[idx];
    if (t.running) {
        t.cancelled = true;  // the routine stopped itself (or its object); end it when it yields
        return;
    }
    Finish(idx);
}

void RoutineScheduler::Stop(RoutineId id) {
    if (id.task == 0 || id.task >= tasks_.size()) return;
    if (!tasks_[id.task].inUse || tasks_[id.task].serial != id.serial) return;
    StopTask(id.task);
}

void RoutineScheduler::Tick() {
    const double now = Time::timeAsDouble();
    const double real = Time::unscaledTimeAsDouble();
    const uint64_t frame = Time::frameCount();
    // A small tolerance so that sums of frame times meet the whole seconds they add up to.
    constexpr double EPS = 1e-6;
    for (uint32_t i = 1; i < tasks_.size(); ++i) {
        const Task& t = tasks_[i];
        if (!t.inUse || t.running || t.cancelled || t.suspendFrame == frame) continue;
        bool ready = false;
        switch (t.kind) {
            case WaitKind::GameTime:
                ready = now + EPS >= t.until;
                break;
            case WaitKind::RealTime:
                ready = real + EPS >= t.until;
                break;
            case WaitKind::Frame:
                ready = true;
                break;
            default:
                break;
        }
        if (ready) Resume(i);
    }
}

void RoutineScheduler::Clear() {
    for (uint32_t i = 1; i < tasks_.size(); ++i)
        if (tasks_[i].inUse && !tasks_[i].running) Finish(i);
}

}  // namespace engine
