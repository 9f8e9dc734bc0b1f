/*
 * Answers from the machine's own list of network interfaces, without sending any traffic, unless a
 * test has put its own function in overrideAnswer.
 */
#include "engine/net/Reachability.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {

namespace {
std::function<Reachability()> overrideAnswer;
}

Reachability InternetReachability() {
    if (overrideAnswer) return overrideAnswer();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::NotReachable;
    Reachability answer = Reachability::NotReachable;
    for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        // An interface can be listed without an address, so this check must come before the family
        // is read.
        if (i->ifa_addr == nullptr) continue;
        const int family = i->ifa_addr->sa_family;
        if ((i->ifa_flags & IFF_UP) != 0 && (i->ifa_flags & IFF_LOOPBACK) == 0 &&
            (family == AF_INET || family == AF_INET6)) {
            answer = Reachability::Reachable;
            // One match is enough; leaving by break still reaches freeifaddrs.
            break;
        }
    }
    freeifaddrs(list);
    return answer;
}

void SetReachabilityForTests(std::function<Reachability()> answer) { overrideAnswer = std::move(answer); }

}  // namespace engine
