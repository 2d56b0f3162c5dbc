#pragma once
// Whether the device can reach the network, asked before downloads.
//
// A cheap local answer, not a promise: on Linux "reachable" means some
// interface other than loopback is up and running with an address. Tests and
// the "--offline" flag can force "not reachable"; while forced, http and https
// requests also fail at once with RequestError::Network, and "file://" URLs
// still work. Any thread.

#include <span>
#include <string>
#include <string_view>

namespace engine {

enum class Reachability { NotReachable, Reachable };

inline constexpr std::string_view kOfflineFlag = "--offline";

// The device's reachability now; NotReachable while offline is forced.
Reachability networkReachability();

void setForcedOffline(bool offline);
bool isForcedOffline();
// Forces offline when the arguments carry "--offline".
void applyReachabilityFlags(std::span<const char* const> args);

namespace detail {
struct NetworkInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool hasAddress = false;  // an IPv4 or IPv6 address
};
// The rule networkReachability applies to the device's interfaces.
Reachability reachabilityOf(std::span<const NetworkInterface> interfaces);
}  // namespace detail

}  // namespace engine
