#pragma once
// Addresses the account service hands over are remote input: a line-image base
// from the title data and the content addresses it answers. Only what the game
// means to fetch gets through: http:// and https://, "assets://" (a safe path
// inside the game's own assets folder), and, for content only, file:// naming
// a file inside the content store shipped in the assets folder, which is how
// the embedded service serves it. Anything else (file:///etc/passwd, a
// fragment that cuts a path short, another scheme) is refused with a log line.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "services/account_service.h"

namespace engine {
class Engine;
}

namespace huebook::remote_address {

// The assets folder's sub-folder that holds the shipped content store.
inline constexpr std::string_view kShippedContentStore = "ContentStore";

// Whether a line-image base address may be used: http, https or assets.
bool isAcceptedLineBase(std::string_view url);

// The address to fetch a content file from: the answered one when it is
// http, https or a file:// inside shippedStore, an "assets://" one resolved
// into a file:// URL under assetsFolder; nothing when it is refused.
std::optional<std::string> acceptedContentUrl(std::string_view url,
                                              const std::filesystem::path& assetsFolder);

// The service with every content address it answers checked by
// acceptedContentUrl against the engine's assets folder: a refused one
// answers as an error instead.
std::unique_ptr<services::AccountService> checkingContentAddresses(
    std::unique_ptr<services::AccountService> service, engine::Engine& engine);

}  // namespace huebook::remote_address
