#pragma once
// --account-server URL (or HUEBOOK_ACCOUNT_SERVER): the account service the game
// signs in with, keeps the cloud save on and downloads pictures from. Without it
// the embedded service answers, offline, as always. The URL is an http:// or
// https:// base address such as http://127.0.0.1:8080 (huebook-server, README).

#include <span>
#include <string>

namespace huebook {

class TesmarPlayfab;

// Reads the flag (the variable when the flag is absent); call before the scene is built.
void configureAccountServer(std::span<const char* const> args);
// The address configured; empty for the embedded service.
const std::string& configuredAccountServer();
// Points the account client at the configured server, when there is one.
void applyAccountServer(TesmarPlayfab& client);

}  // namespace huebook
