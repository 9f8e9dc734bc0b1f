#pragma once
#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

// Listeners added in code; invoked in the order they were added.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke(Args... args) const {
        // A listener may add listeners; copy so the walk is stable.
        const auto copy = listeners_;
        for (const auto& l : copy) l(args...);
    }
    size_t size() const { return listeners_.size(); }

private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
