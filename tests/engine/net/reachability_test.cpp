/*
 * Checks how the engine decides whether a network is there, first from made-up interface lists, so
 * the host's own network plays no part, and then from the process-wide offline switch. The switch
 * is set by a command line flag or directly, and it must override the interfaces and stop HTTP
 * requests while file URLs still load. Tests that touch the switch create an OfflineGuard first.
 */
#include "engine/net/reachability.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/net/web_client.h"

namespace {

using engine::Reachability;
using engine::detail::NetworkInterface;

// Forcing offline is process-wide; every test leaves it as it found it.
struct OfflineGuard {
    // As a destructor this also runs when an ASSERT leaves the test early, so later tests in the
    // process don't start offline.
    ~OfflineGuard() { engine::setForcedOffline(false); }
};

TEST(Reachability, OnlyAnInterfaceBeyondLoopbackThatIsUpWithAnAddressCounts) {
    // As the cases show, the four flags are up, carrier, loopback and has an address. Loopback has
    // all of them set, so only the third can rule it out.
    const NetworkInterface loopback{"lo", true, true, true, true};
    const NetworkInterface wired{"eth0", true, true, false, true};
    struct Case {
        const char* what;
        std::vector<NetworkInterface> interfaces;
        Reachability expected;
    };
    const Case cases[] = {
        {"none at all", {}, Reachability::NotReachable},
        {"loopback only", {loopback}, Reachability::NotReachable},
        {"wired and loopback", {loopback, wired}, Reachability::Reachable},
        {"wired but down", {{"eth0", false, false, false, true}}, Reachability::NotReachable},
        {"up, no carrier", {{"wlan0", true, false, false, true}}, Reachability::NotReachable},
        {"up without an address", {{"eth0", true, true, false, false}}, Reachability::NotReachable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::detail::reachabilityOf(c.interfaces), c.expected) << c.what;
}

TEST(Reachability, TheOfflineFlagForcesNotReachable) {
    OfflineGuard guard;
    const char* without[] = {"huebook", "--data-dir", "/tmp/x"};
    engine::applyReachabilityFlags(without);
    EXPECT_FALSE(engine::isForcedOffline());
    const char* with[] = {"huebook", "--offline"};
    engine::applyReachabilityFlags(with);
    EXPECT_TRUE(engine::isForcedOffline());
    // Must hold even on a machine with a working network.
    EXPECT_EQ(engine::networkReachability(), Reachability::NotReachable);
}

TEST(Reachability, ForcedOfflineFailsHttpAtOnceButStillReadsFiles) {
    OfflineGuard guard;
    engine::setForcedOffline(true);
    // The process id keeps runs at the same time out of each other's folder.
    auto folder =
        std::filesystem::temp_directory_path() / ("huebook-offline-" + std::to_string(::getpid()));
    ASSERT_TRUE(engine::files::writeTextAtomically(folder / "local.txt", "here"));
    engine::Engine engine({});
    engine::WebClient client(engine);
    auto remote = client.get("http://127.0.0.1:1/anything");
    auto local = client.get(engine::fileUrl(folder / "local.txt"));
    // Both requests need frames to finish; 5000 frames of 2 ms bound the wait at roughly ten
    // seconds.
    for (int frame = 0; frame < 5000 && !(remote->isDone() && local->isDone()); ++frame) {
        engine.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(remote->error(), engine::RequestError::Network);
    // A refused connection would be a Network error as well, so the text is what proves that the
    // switch stopped the request.
    EXPECT_EQ(remote->errorText(), "offline (forced)");
    EXPECT_TRUE(local->succeeded());
    EXPECT_EQ(local->text(), "here");
    std::filesystem::remove_all(folder);
}

}  // namespace
