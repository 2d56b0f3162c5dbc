/*
 * Judges from the local interface list whether a network is usable, without sending anything.
 * networkReachability asks the forced-offline flag first, and only then lists the interfaces and
 * passes them to reachabilityOf, which holds the rule without system calls. The flag is atomic, so
 * it may be set and read from different threads.
 */
#include "engine/net/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>
#include <map>

#include "engine/core/data_folder.h"
#include "engine/core/log.h"

namespace engine {
namespace {

std::atomic<bool> forcedOffline{false};

std::map<std::string, detail::NetworkInterface> listInterfaces() {
    std::map<std::string, detail::NetworkInterface> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        // The empty map returned here ends as NotReachable.
        log::warning("[Reachability] Could not list the network interfaces");
        return found;
    }
    // getifaddrs gives one entry per address, so an interface appears several times.
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        // Entries with one name share a record. hasAddress is only ever set, so a later entry
        // without an IP address does not undo it.
        auto& interface = found[entry->ifa_name];
        interface.name = entry->ifa_name;
        interface.up = (entry->ifa_flags & IFF_UP) != 0;
        interface.running = (entry->ifa_flags & IFF_RUNNING) != 0;
        interface.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // ifa_addr can be null for an interface without an address.
        int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        if (family == AF_INET || family == AF_INET6)
            interface.hasAddress = true;
    }
    ::freeifaddrs(list);
    return found;
}

}  // namespace

Reachability detail::reachabilityOf(std::span<const NetworkInterface> interfaces) {
    for (const auto& interface : interfaces) {
        // One interface must meet all four conditions; they are not combined across interfaces.
        if (interface.up && interface.running && !interface.loopback && interface.hasAddress)
            return Reachability::Reachable;
    }
    return Reachability::NotReachable;
}

Reachability networkReachability() {
    if (isForcedOffline())
        return Reachability::NotReachable;
    std::vector<detail::NetworkInterface> interfaces;
    for (auto& [name, interface] : listInterfaces())
        interfaces.push_back(std::move(interface));
    return detail::reachabilityOf(interfaces);
}

void setForcedOffline(bool offline) {
    forcedOffline.store(offline);
}

bool isForcedOffline() {
    return forcedOffline.load();
}

void applyReachabilityFlags(std::span<const char* const> args) {
    // A missing flag leaves an earlier setForcedOffline(true) in force.
    if (hasFlag(args, kOfflineFlag)) {
        log::info("[Reachability] Offline forced by --offline");
        setForcedOffline(true);
    }
}

}  // namespace engine
