/*
 * Tracks the last NetSystem built, for Get; destroying an older one leaves it.
 */
#include "engine/net/NetSystem.hpp"

namespace engine {

namespace {
NetSystem* current = nullptr;
}

NetSystem::NetSystem() { current = this; }
NetSystem::~NetSystem() {
    if (current == this) current = nullptr;
}
NetSystem* NetSystem::Get() { return current; }

}  // namespace engine
