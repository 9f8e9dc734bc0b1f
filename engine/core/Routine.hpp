#pragma once
// Timed routines as C++20 coroutines. A routine is started on a behaviour (Behaviour::StartRoutine),
// runs at once up to its first co_await, and is resumed by the world after the frame's updates when
// what it waits for has happened. It ends with its owner's object being deactivated or destroyed.
//
//   engine::Routine Blink() { for (;;) { co_await engine::Wait(0.5f); Toggle(); } }
//   StartRoutine(Blink());
//
// Frames come from a size-classed free list, so a steady game that keeps restarting short routines
// does not touch the heap.

#include <coroutine>
#include <cstdint>
#include <utility>

namespace engine {

class Behaviour;

namespace detail {
void* AllocateFrame(std::size_t size);
void FreeFrame(void* p, std::size_t size);
}  // namespace detail

class Routine {
public:
    struct promise_type {
        uint32_t task = 0;                                 // scheduler task that runs this routine (0 until started)
        std::coroutine_handle<promise_type> continuation;  // the routine awaiting this one, if nested

        static void* operator new(std::size_t size) { return detail::AllocateFrame(size); }
        static void operator delete(void* p, std::size_t size) { detail::FreeFrame(p, size); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it as part of the awaiting one and resumes the caller when it finishes.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() & noexcept { return Awaiter{h_}; }
    Awaiter operator co_await() && noexcept { return Awaiter{h_}; }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Waits `seconds` of game time; the wait does not advance while the time scale is 0.
struct Wait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits `seconds` of real (unscaled) time; runs on while the game is paused.
struct WaitRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

// Identifies a started routine so that it can be stopped; reads as finished once it ended.
struct RoutineId {
    uint32_t task = 0;
    uint32_t serial = 0;
};

}  // namespace engine
