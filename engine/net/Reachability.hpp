#pragma once
#include <functional>

namespace engine {

enum class Reachability { NotReachable, Reachable };

// Whether this machine has a way out: a network interface that is up, not the loopback, with an
// address. A guess, as a phone's is: it says nothing of whether a given server answers.
Reachability InternetReachability();
// Replaces the answer (tests); an empty function goes back to asking the system.
void SetReachabilityForTests(std::function<Reachability()> answer);

}  // namespace engine
