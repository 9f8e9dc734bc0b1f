#pragma once
#include <fmt/format.h>

#include <cstdint>
#include <utility>

namespace engine {

// The count of edits made to Tracked values anywhere since start. A system that keeps state derived
// from such values (the physics, from collider sizes, rigidbody settings and layers) compares it with
// the count it last saw and looks its components over again only when it moved on, instead of on
// every step.
uint64_t TrackedEdits();

namespace detail {
void CountTrackedEdit();
}

// A plain value (a component's setting, loaded from scene files and edited by code as a field) whose
// changes are counted in TrackedEdits. It reads as the value itself; members are read through get()
// (`box->size.get().x`). Writing the value it already holds is not an edit. Copying a component copies
// the value without counting: the copy is new to every system anyway.
// Each value also keeps its own count of edits, for an owner that caches what the value names (a
// renderer's mesh by name) and must notice a write without comparing the value every frame; a copy
// takes the count along with the value.
template <class T>
class Tracked {
public:
    Tracked() = default;
    Tracked(const T& v) : value_(v) {}  // NOLINT(google-explicit-constructor): reads and writes as a T
    Tracked(const Tracked&) = default;

    Tracked& operator=(const T& v) {
        if (!(value_ == v)) {
            value_ = v;
            ++edits_;
            detail::CountTrackedEdit();
        }
        return *this;
    }
    Tracked& operator=(const Tracked& o) {
        if (this != &o) *this = o.value_;
        return *this;
    }

    operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor)
    const T& get() const { return value_; }
    // Edits of this value since it was made (or copied from one with that many).
    uint32_t edits() const { return edits_; }
    // Components of a vector setting.
    template <class I>
    auto operator[](I i) const -> decltype(std::declval<const T&>()[i]) {
        return value_[i];
    }

private:
    T value_{};
    uint32_t edits_ = 0;
};

// Arithmetic and comparison as on the value (the vector types' operators are templates, which a
// conversion alone would not reach).
#define STOMPOLIS_TRACKED_OPERATOR(op)                                                         \
    template <class T, class U>                                                                \
    auto operator op(const Tracked<T>& a, const U& b)->decltype(a.get() op b) {                \
        return a.get() op b;                                                                   \
    }                                                                                          \
    template <class T, class U>                                                                \
    auto operator op(const U& a, const Tracked<T>& b)->decltype(a op b.get()) {                \
        return a op b.get();                                                                   \
    }                                                                                          \
    template <class T, class U>                                                                \
    auto operator op(const Tracked<T>& a, const Tracked<U>& b)->decltype(a.get() op b.get()) { \
        return a.get() op b.get();                                                             \
    }
STOMPOLIS_TRACKED_OPERATOR(+)
STOMPOLIS_TRACKED_OPERATOR(-)
STOMPOLIS_TRACKED_OPERATOR(*)
STOMPOLIS_TRACKED_OPERATOR(/)
STOMPOLIS_TRACKED_OPERATOR(==)
STOMPOLIS_TRACKED_OPERATOR(!=)
STOMPOLIS_TRACKED_OPERATOR(<)
STOMPOLIS_TRACKED_OPERATOR(>)
STOMPOLIS_TRACKED_OPERATOR(<=)
STOMPOLIS_TRACKED_OPERATOR(>=)
#undef STOMPOLIS_TRACKED_OPERATOR

}  // namespace engine

// Formats as the value it holds.
template <class T>
struct fmt::formatter<engine::Tracked<T>> : fmt::formatter<T> {
    template <class Context>
    auto format(const engine::Tracked<T>& v, Context& ctx) const {
        return fmt::formatter<T>::format(v.get(), ctx);
    }
};
