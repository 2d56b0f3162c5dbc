// The development server under load on 127.0.0.1: clients, each signed in with an
// account of its own, read and update their user data for a fixed time. Prints
// requests per second, the 99th-percentile latency and the errors; asserts nothing.

#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "server/dev_server.h"

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    namespace fs = std::filesystem;
    // Both arguments are optional: the client count, then the seconds. Without them 8 clients run
    // for 3 s.
    const int clients = argc > 1 ? std::atoi(argv[1]) : 8;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    // mkdtemp overwrites the six X characters in place, so it needs this writable string. The
    // unique folder keeps parallel runs apart.
    std::string pattern = (fs::temp_directory_path() / "huebook-load-XXXXXX").string();
    fs::path data = ::mkdtemp(pattern.data());

    huebook::server::DevServerOptions options;
    options.dataDir = data;
    // An empty log function keeps console output out of the measured time.
    options.log = [](const std::string&) {};
    huebook::server::DevServer server(options);
    if (!server.start())
        return 1;

    std::atomic<long> errors = 0;
    std::mutex mutex;
    std::vector<double> latencies;
    // One deadline shared by all the clients, fixed before the threads start, so signing in uses
    // up part of the measured time.
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", server.port());
            nlohmann::json login{{"CustomId", "load-" + std::to_string(c)},
                                 {"CreateAccount", true}};
            auto res = client.Post("/Client/LoginWithCustomID", login.dump(), "application/json");
            if (!res || res->status != 200) {
                // A client that cannot sign in adds one error and no latencies, and the others
                // carry on.
                ++errors;
                return;
            }
            std::string ticket = nlohmann::json::parse(res->body)["data"]["SessionTicket"];
            httplib::Headers headers{{"X-Authorization", ticket}};
            std::string save(4000, 's');
            // Latencies collect in a list of the thread's own and are merged once at the end, so
            // clients don't wait on the mutex between requests.
            std::vector<double> own;
            // The deadline is checked only between requests, so one already under way is finished
            // and counted.
            for (int i = 0; Clock::now() < end; ++i) {
                auto start = Clock::now();
                // Even turns write and odd turns read. Starting with a write means each account
                // has been sent its 4000-character save before its first read.
                auto answer =
                    i % 2 ? client.Post("/Client/GetUserData", headers, "{}", "application/json")
                          : client.Post("/Client/UpdateUserData", headers,
                                        nlohmann::json{{"Data", {{"save", save}}}}.dump(),
                                        "application/json");
                own.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                // No answer and any status but 200 both count as errors; the latency was recorded
                // already, so failed requests are part of the percentile and the rate.
                if (!answer || answer->status != 200)
                    ++errors;
            }
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), own.begin(), own.end());
        });
    }
    // The threads hold references to the locals above and use the server, so all must end before
    // the server stops and its data folder goes.
    for (auto& t : threads)
        t.join();
    server.stop();
    fs::remove_all(data);

    std::sort(latencies.begin(), latencies.end());
    // The index stays below the size: 200 samples give 198, the second largest, and a single
    // sample gives 0.
    double p99 = latencies.empty() ? 0.0 : latencies[latencies.size() * 99 / 100];
    std::printf(
        "huebook-server load, %d clients for %.1f s on 127.0.0.1 (half updates, half "
        "reads): %.0f requests/s, p99 %.2f ms, %ld errors of %zu requests\n",
        clients, seconds, latencies.size() / seconds, p99, errors.load(), latencies.size());
    return 0;
}
