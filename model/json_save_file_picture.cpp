#include <zlib.h>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "model/json_save_file.h"

namespace huebook {

namespace {

// Inflates a gzip stream; nothing on a broken stream or past the size limit.
std::optional<std::vector<std::uint8_t>> gunzip(const std::vector<std::uint8_t>& packed,
                                                std::size_t limit) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[1 << 16];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        if (out.size() > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_DATA_ERROR;  // the stream ended early
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

}  // namespace

bool JsonSaveFile::IsSafePictureName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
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
