// huebook-server: the development back end (dev_server.h) as a program.
//
//   huebook-server --port N --data-dir DIR [--host ADDR] [--assets-dir DIR]
//                  [--service-user NAME] [--service-password SECRET] [--max-body BYTES]
//
// The game service's credentials come from the flags or from HUEBOOK_SERVICE_USER
// and HUEBOOK_SERVICE_PASSWORD; without them the registration endpoint refuses
// every call. It runs until interrupted.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>  // pause

#include "server/dev_server.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
    stopRequested = 1;
}

int usage(std::ostream& out, int status) {
    out << "usage: huebook-server --port N --data-dir DIR [--host ADDR] [--assets-dir DIR]\n"
           "                      [--service-user NAME] [--service-password SECRET]"
           " [--max-body BYTES]\n";
    return status;
}

std::string fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
    huebook::server::DevServerOptions options;
    std::filesystem::path assets = HUEBOOK_SERVER_ASSETS;
    options.serviceUser = fromEnvironment("HUEBOOK_SERVICE_USER");
    options.servicePassword = fromEnvironment("HUEBOOK_SERVICE_PASSWORD");
    bool havePort = false;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help")
            return usage(std::cout, 0);
        if (i + 1 >= argc)
            return usage(std::cerr, 2);
        std::string value = argv[++i];
        try {
            if (flag == "--port") {
                options.port = std::stoi(value);
                havePort = options.port >= 0 && options.port < 65536;
            } else if (flag == "--data-dir") {
                options.dataDir = value;
            } else if (flag == "--host") {
                options.host = value;
            } else if (flag == "--assets-dir") {
                assets = value;
            } else if (flag == "--service-user") {
                options.serviceUser = value;
            } else if (flag == "--service-password") {
                options.servicePassword = value;
            } else if (flag == "--max-body") {
                options.maxBodyBytes = std::stoul(value);
            } else {
                std::cerr << "unknown flag " << flag << "\n";
                return usage(std::cerr, 2);
            }
        } catch (const std::exception&) {
            std::cerr << "not a number for " << flag << ": " << value << "\n";
            return usage(std::cerr, 2);
        }
    }
    if (!havePort || options.dataDir.empty())
        return usage(std::cerr, 2);
    options.titleDataFile = assets / "Service" / "TitleData.json";
    options.contentDir = assets / "ContentStore";

    huebook::server::DevServer server(options);
    if (!server.start())
        return 1;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // The port goes to standard output, so a script that asked for port 0 can read it.
    std::cout << "huebook-server listening on " << server.baseUrl() << std::endl;
    while (!stopRequested)
        pause();
    server.stop();
    return 0;
}
