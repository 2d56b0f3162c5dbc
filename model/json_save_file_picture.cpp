/*
 * Finds the level bytes of a picture by name, with a downloaded copy taking precedence over the
 * shipped resource. Both functions build the download's path the same way, so a loader that
 * unpacks it elsewhere opens the same file as the one that unpacks it here.
 */
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "model/content_paths.h"
#include "model/gzip.h"
#include "model/json_save_file.h"

namespace huebook {

std::optional<std::filesystem::path> JsonSaveFile::downloadedPicturePath(std::string_view name) {
    const std::filesystem::path downloaded =
        contentPath(engine::Engine::current().dataFolder(), ContentKind::PictureData, name);
    std::error_code error;
    // With the error code passed in, a path that cannot be examined counts as not downloaded
    // instead of throwing.
    if (downloaded.empty() || !std::filesystem::is_regular_file(downloaded, error))
        return std::nullopt;
    return downloaded;
}

std::optional<std::vector<std::uint8_t>> JsonSaveFile::LoadPicture(std::string_view name) {
    if (!isSafePictureName(name)) {
        engine::log::error(engine::str("[JsonSaveFile] Refused the picture name \"", name, "\""));
        return std::nullopt;
    }
    engine::Engine& engine = engine::Engine::current();
    const auto downloaded = contentPath(engine.dataFolder(), ContentKind::PictureData, name);
    if (auto packed = engine::files::readBytes(downloaded)) {
        std::string why;
        if (auto bytes = gunzip(*packed, kMaxLevelFileBytes, &why))
            return bytes;
        engine::log::error(engine::str("[JsonSaveFile] The downloaded picture ", name,
                                       " does not decompress: it ", why));
        // A download that was read but is broken ends here; the shipped resource is tried only
        // when no download could be read.
        return std::nullopt;
    }
    return engine.resources().loadBytes("Data/" + std::string(name));
}

}  // namespace huebook
