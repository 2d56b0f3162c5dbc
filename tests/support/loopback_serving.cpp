/*
 * Binds before starting the thread, so the port is known by the time the constructor returns.
 */
#include "tests/support/loopback_serving.h"

#include <chrono>

namespace uitest {

LoopbackServing::LoopbackServing(httplib::Server& server) : server_(server) {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Gives up after 1000 waits of a millisecond, about a second at least.
    for (int i = 0; i < 1000 && !server_.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServing::~LoopbackServing() {
    // Ends the listening loop, without which the join would wait forever.
    server_.stop();
    thread_.join();
}

}  // namespace uitest
