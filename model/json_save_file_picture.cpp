#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "model/gzip.h"
#include "model/json_save_file.h"

namespace huebook {

bool JsonSaveFile::IsSafePictureName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::filesystem::path> JsonSaveFile::DownloadedPicturePath(std::string_view name) {
    if (!IsSafePictureName(name))
        return std::nullopt;
    auto downloaded =
        engine::Engine::current().dataFolder() / "pictures" / (std::string(name) + ".txt");
    std::error_code error;
    if (!std::filesystem::is_regular_file(downloaded, error))
        return std::nullopt;
    return downloaded;
}

std::optional<std::vector<std::uint8_t>> JsonSaveFile::LoadPicture(std::string_view name) {
    if (!IsSafePictureName(name)) {
        engine::log::error(engine::str("[JsonSaveFile] Refused the picture name \"", name, "\""));
        return std::nullopt;
    }
    engine::Engine& engine = engine::Engine::current();
    auto downloaded = engine.dataFolder() / "pictures" / (std::string(name) + ".txt");
    if (auto packed = engine::files::readBytes(downloaded)) {
        if (auto bytes = gunzip(*packed, kMaxLevelFileBytes))
            return bytes;
        engine::log::error(
            engine::str("[JsonSaveFile] The downloaded picture ", name, " does not decompress"));
        return std::nullopt;
    }
    return engine.resources().loadBytes("Data/" + std::string(name));
}

}  // namespace huebook
