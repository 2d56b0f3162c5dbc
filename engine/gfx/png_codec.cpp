/*
 * Converts between bitmaps and PNG bytes, with file, resource and texture helpers layered on top.
 * encodePng and decodePng do the libpng work: saving runs from read-back through encodePng to an
 * atomic write, and loading runs from raw bytes through decodePng to a bitmap or texture. A step
 * that fails hands an empty value, null or false to its caller, which stops there.
 */
#include "engine/gfx/png_codec.h"

#include <png.h>

#include <cstring>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/text.h"

namespace engine::gfx {

// libpng's simplified API keeps its setjmp error handling inside the library,
// so no longjmp ever crosses our C++ frames. A negative row stride makes it
// walk the buffer from its last row: that is the flip between PNG's top-first
// rows and our bottom-first ones.

std::vector<std::uint8_t> encodePng(const Bitmap& bitmap) {
    if (bitmap.empty()) {
        log::error("[PngCodec] Cannot encode an empty bitmap");
        return {};
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width);
    image.height = static_cast<png_uint_32>(bitmap.height);
    image.format = PNG_FORMAT_RGBA;
    // The stride counts components, one byte each here: a bitmap 3 pixels wide has 12 bytes a row
    // and a stride of -12.
    png_int_32 stride = -static_cast<png_int_32>(bitmap.width * 4);
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed, which the second call then takes as
    // its limit.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.pixels.data(), stride,
                                   nullptr)) {
        log::error(str("[PngCodec] Cannot encode: ", image.message));
        png_image_free(&image);
        return {};
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, bitmap.pixels.data(), stride,
                                   nullptr)) {
        log::error(str("[PngCodec] Cannot encode: ", image.message));
        png_image_free(&image);
        return {};
    }
    // The second call stores the byte count it really wrote in size, so trim to that.
    bytes.resize(size);
    return bytes;
}

std::optional<Bitmap> decodePng(std::span<const std::uint8_t> bytes) {
    // The length test comes first because png_sig_cmp reads eight bytes.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        log::error(str("[PngCodec] Not a PNG (", bytes.size(), " bytes without the signature)"));
        return std::nullopt;
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        log::error(str("[PngCodec] Corrupt PNG header: ", image.message));
        png_image_free(&image);
        return std::nullopt;
    }
    // These sides come from the file, so they are checked before the casts to int below. The
    // largest accepted image, 16384 x 16384 at 4 bytes a pixel, still takes 1 GiB.
    if (image.width < 1 || image.height < 1 || image.width > kMaxPngSide ||
        image.height > kMaxPngSide) {
        log::error(str("[PngCodec] Refused a ", image.width, " x ", image.height,
                       " PNG (sides up to ", kMaxPngSide, ")"));
        png_image_free(&image);
        return std::nullopt;
    }
    // Set after the header is read, because reading it fills format with the file's own layout;
    // the new value asks libpng to convert.
    image.format = PNG_FORMAT_RGBA;
    Bitmap bitmap = Bitmap::filled(static_cast<int>(image.width), static_cast<int>(image.height));
    png_int_32 stride = -static_cast<png_int_32>(bitmap.width * 4);
    // libpng frees its read state itself when this succeeds. On failure the partly filled bitmap
    // is dropped, so no half-decoded image gets out.
    if (!png_image_finish_read(&image, nullptr, bitmap.pixels.data(), stride, nullptr)) {
        log::error(str("[PngCodec] Corrupt PNG data: ", image.message));
        png_image_free(&image);
        return std::nullopt;
    }
    return bitmap;
}

bool savePng(const std::filesystem::path& path, const Bitmap& bitmap) {
    std::vector<std::uint8_t> bytes = encodePng(bitmap);
    // encodePng has logged the reason; stopping here leaves a file already at path untouched.
    if (bytes.empty())
        return false;
    return files::writeAtomically(path, bytes);
}

bool saveTexturePng(const std::filesystem::path& path, TextureSource& texture) {
    Bitmap bitmap = texture.readPixels();
    if (bitmap.empty()) {
        log::error(str("[PngCodec] Nothing to save to ", path.string(), ": read-back failed"));
        return false;
    }
    return savePng(path, bitmap);
}

std::optional<Bitmap> loadPng(const std::filesystem::path& path) {
    auto bytes = files::readBytes(path);
    if (!bytes) {
        log::error(str("[PngCodec] Cannot read ", path.string()));
        return std::nullopt;
    }
    // decodePng logs what is wrong but cannot say where, so the path follows in a second line.
    auto bitmap = decodePng(*bytes);
    if (!bitmap)
        log::error(str("[PngCodec] ", path.string(), " is no readable PNG"));
    return bitmap;
}

std::shared_ptr<Texture> loadPngTexture(const std::filesystem::path& path, Filter filter,
                                        Mipmaps mipmaps) {
    auto bitmap = loadPng(path);
    return bitmap ? Texture::fromBitmap(*bitmap, filter, mipmaps) : nullptr;
}

std::shared_ptr<Texture> loadPngTextureResource(const Resources& resources, std::string_view path,
                                                Filter filter, Mipmaps mipmaps) {
    auto bytes = resources.loadBytes(path);
    if (!bytes) {
        log::error(str("[PngCodec] No image resource \"", path, "\""));
        return nullptr;
    }
    auto bitmap = decodePng(*bytes);
    if (!bitmap) {
        log::error(str("[PngCodec] The resource \"", path, "\" is no readable PNG"));
        return nullptr;
    }
    return Texture::fromBitmap(*bitmap, filter, mipmaps);
}

}  // namespace engine::gfx
