/*
 * Holds the single edit counter shared by Tracked values of every type.
 */
#include "engine/core/Tracked.hpp"

namespace engine {

namespace {
uint64_t edits = 0;
}

uint64_t TrackedEdits() { return edits; }

void detail::CountTrackedEdit() { ++edits; }

}  // namespace engine
