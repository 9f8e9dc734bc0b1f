/*
 * Translates between keys and their display names through one table indexed by the enum, ignoring
 * ASCII case when reading a name back.
 */
#include "engine/platform/KeyNames.hpp"

#include <array>
#include <cctype>

namespace engine {

namespace {

// By Key, in the enum's order.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> NAMES = {
    "?",  "Escape", "Enter", "Space",      "Tab",      "Backspace", "Delete", "Left", "Right",
    "Up", "Down",   "Home",  "End",        "W",        "A",         "S",      "D",    "E",
    "Q",  "P",      "F11",   "Left shift", "Left alt", "1",         "2",      "3",    "4",
};

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values, hence the casts to unsigned char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Too few names would leave the last entry empty.
static_assert(!NAMES.back().empty(), "a key without a name");

}  // namespace

std::string_view KeyName(Key key) {
    const auto i = static_cast<size_t>(key);
    // Out-of-range keys, Count included, read as "?".
    return i < NAMES.size() ? NAMES[i] : NAMES[0];
}

std::optional<Key> KeyFromName(std::string_view name) {
    // Starts at 1 so that "?" is not accepted as a key.
    for (size_t i = 1; i < NAMES.size(); ++i)
        if (SameText(name, NAMES[i])) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace engine
