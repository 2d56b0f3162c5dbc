/*
 * Picks the account service address from the flag or, failing that, the environment, and keeps it
 * in one process-wide string. Configuring must come before applying: an empty string leaves the
 * client untouched.
 */
#include "app/account_server.h"

#include <cstdlib>

#include "engine/core/data_folder.h"
#include "engine/core/log.h"
#include "game/tesmar_playfab.h"

namespace huebook {
namespace {

std::string& address() {
    static std::string value;
    return value;
}

}  // namespace

void configureAccountServer(std::span<const char* const> args) {
    std::string value(engine::findFlagValue(args, "--account-server"));
    if (value.empty()) {
        if (const char* variable = std::getenv("HUEBOOK_ACCOUNT_SERVER"))
            value = variable;
    }
    if (!value.empty() && value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) {
        engine::log::error("[AccountServer] '" + value +
                           "' is no http:// or https:// address; the embedded service is used");
        value.clear();
    }
    address() = value;
}

const std::string& configuredAccountServer() {
    return address();
}

void applyAccountServer(TesmarPlayfab& client) {
    if (!address().empty())
        client.useAccountServer(address());
}

}  // namespace huebook
