#pragma once
// The keys' names as a player reads them and as settings store them ("W", "Space", "Left shift").

#include <optional>
#include <string_view>

#include "engine/platform/Input.hpp"

namespace engine {

// "?" for Key::Unknown and anything out of range.
std::string_view KeyName(Key key);
// The key of a name KeyName gives, matched without regard to case; none for anything else.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine
