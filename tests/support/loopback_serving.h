#pragma once
// Serves a test's httplib server on 127.0.0.1 and a free port from a thread of its own, from
// construction (set the routes first) until destruction. The constructor returns once the
// server listens: a stop that came before its loop began would never reach it.

#include <httplib.h>

#include <string>
#include <thread>

namespace uitest {

class LoopbackServing {
public:
    explicit LoopbackServing(httplib::Server& server);
    ~LoopbackServing();
    LoopbackServing(const LoopbackServing&) = delete;
    LoopbackServing& operator=(const LoopbackServing&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT", without a slash at the end.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server& server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace uitest
