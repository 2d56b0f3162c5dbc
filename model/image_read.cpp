// Reading an image a player brings: the format from the file's first bytes, the size from its
// header, refused plainly before decoding when it is too large.
// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "model/image_io.h"

namespace huebook::authoring {
namespace {

std::string tooLarge(int width, int height) {
    return "the image is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, too large to make a picture of";
}

// Empty text means the size is allowed; callers put it straight into result.error, which ok()
// tests. With the default limits 6000 x 4000 is exactly 24,000,000 pixels and passes, while 6001 x
// 4000 is refused.
std::string checkSize(std::uint64_t width, std::uint64_t height, const ImageLimits& limits) {
    if (width == 0 || height == 0)
        return "the image has no pixels";
    // The sides are tested before the product, so width * height is only worked out once both are
    // within maxSide and cannot wrap in 64 bits. The message clamps each side to 2^30 because
    // tooLarge takes int.
    if (width > static_cast<std::uint64_t>(limits.maxSide) ||
        height > static_cast<std::uint64_t>(limits.maxSide) || width * height > limits.maxPixels)
        return tooLarge(static_cast<int>(std::min<std::uint64_t>(width, 1u << 30)),
                        static_cast<int>(std::min<std::uint64_t>(height, 1u << 30)));
    return {};
}

// libpng's simplified interface works in two stages: begin parses the header, finish decodes. The
// size check sits between them, so a refused image never gets a pixel buffer.
ImageResult readPngWithin(const std::filesystem::path& file, const ImageLimits& limits) {
    ImageResult result;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) {
        result.error = std::string("the PNG cannot be read: ") + png.message;
        return result;
    }
    result.error = checkSize(png.width, png.height, limits);
    if (!result.ok()) {
        // A successful begin leaves libpng's reading state allocated, and finish is not going to
        // run here to release it.
        png_image_free(&png);
        return result;
    }
    // Whatever the file stores, libpng converts it to 8-bit RGBA, matching the four channels
    // allocated next; the row stride of 0 passed to finish means rows packed without padding.
    png.format = PNG_FORMAT_RGBA;
    Image image(static_cast<int>(png.width), static_cast<int>(png.height), 4);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        result.error = std::string("the PNG is damaged: ") + png.message;
        png_image_free(&png);
        return result;
    }
    result.image = std::move(image);
    return result;
}

// The manager must stay the first member: libjpeg holds only a pointer to it, and onJpegError
// casts that pointer back to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Stands in for libjpeg's default handler, which would end the process. It must not return to
// libjpeg, so it stores the message and jumps to the setjmp in readJpegWithin.
void onJpegError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Decodes at the smallest scale libjpeg offers that still covers `wanted` pixels on the
// longer side, so a large photo never sits in memory at full size.
ImageResult readJpegWithin(const std::filesystem::path& file, const ImageLimits& limits,
                           int wanted) {
    ImageResult result;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) {
        result.error = "the file cannot be opened";
        return result;
    }
    jpeg_decompress_struct info{};
    JpegError error{};
    // jpeg_std_error fills the whole manager with defaults, so our error_exit has to be set after
    // it.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    Image image;
    // Set before jpeg_create_decompress, which can already report an error. A fatal libjpeg error
    // comes back here with 1; info starts zeroed, so destroying it works even if creation failed.
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&info);
        std::fclose(in);
        result.error = std::string("the JPEG is damaged: ") + error.message;
        return result;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in);
    jpeg_read_header(&info, TRUE);
    // Judges the full size from the header, not the reduced one chosen below, and does so before
    // jpeg_start_decompress allocates its working buffers.
    result.error = checkSize(info.image_width, info.image_height, limits);
    if (!result.ok()) {
        jpeg_destroy_decompress(&info);
        std::fclose(in);
        return result;
    }
    const unsigned longer = std::max(info.image_width, info.image_height);
    info.scale_num = 1;
    info.scale_denom = 1;
    // Halves while the longer side still covers `wanted`: 6000 pixels with 2048 wanted gives 3000
    // at 1/2, but 1/4 would leave 1500, so it stops at 2. The limit is 1/8.
    while (info.scale_denom < 8 && longer / (info.scale_denom * 2) >= static_cast<unsigned>(wanted))
        info.scale_denom *= 2;
    // Set after jpeg_read_header, which picks its own default. The row buffer and the copy below
    // count on three samples a pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The scaled output size is known only once decompression has started.
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.channels = 4;
    // Filling with 255 makes every pixel opaque, since the copy below writes only the three
    // colours.
    image.pixels.assign(static_cast<std::size_t>(info.output_width) * info.output_height * 4, 255);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(info.output_width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        std::uint8_t* out = image.at(0, y);
        for (unsigned x = 0; x < info.output_width; ++x) {
            out[x * 4] = row[x * 3];
            out[x * 4 + 1] = row[x * 3 + 1];
            out[x * 4 + 2] = row[x * 3 + 2];
        }
    }
    jpeg_finish_decompress(&info);
    // libjpeg pads a file that ends early with grey and only warns; that is a damaged file.
    const bool damaged = error.manager.num_warnings > 0;
    jpeg_destroy_decompress(&info);
    std::fclose(in);
    if (damaged) {
        result.error = "the JPEG is damaged or cut short";
        return result;
    }
    result.image = std::move(image);
    return result;
}

}  // namespace

ImageFormat sniffImageFormat(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[512] = {};
    in.read(head, sizeof head);
    // A file shorter than the buffer fails the read but still counts its bytes; one that cannot be
    // opened counts 0 and ends as Unknown.
    const auto count = static_cast<std::size_t>(in.gcount());
    const auto* bytes = reinterpret_cast<const unsigned char*>(head);
    if (count >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0)
        return ImageFormat::Png;
    if (count >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return ImageFormat::Jpeg;
    // SVG has no fixed signature, so the tag is searched for, after the binary formats are ruled
    // out. A prologue that pushes it past the first 512 bytes makes the file Unknown.
    const std::string_view text(head, count);
    if (text.find("<svg") != std::string_view::npos)
        return ImageFormat::Svg;
    return ImageFormat::Unknown;
}

ImageResult readImageOnWhite(const std::filesystem::path& file, int size, int margin,
                             const ImageLimits& limits) {
    ImageResult result;
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(file, error);
    if (error || !std::filesystem::is_regular_file(file, error)) {
        result.error = "the file cannot be read";
        return result;
    }
    // Checked before the file's contents are opened. The message rounds down to whole megabytes.
    if (bytes > limits.maxFileBytes) {
        result.error =
            "the file is " + std::to_string(bytes >> 20) + " MB, too large to make a picture of";
        return result;
    }
    switch (sniffImageFormat(file)) {
        case ImageFormat::Png: {
            ImageResult read = readPngWithin(file, limits);
            return read.ok() ? fitOnWhite(read.image, size, margin) : read;
        }
        case ImageFormat::Jpeg: {
            // The target size doubles as the least size to decode, so fitOnWhite normally has no
            // need to enlarge a big photo.
            ImageResult read = readJpegWithin(file, limits, size);
            return read.ok() ? fitOnWhite(read.image, size, margin) : read;
        }
        case ImageFormat::Svg:
            return rasteriseSvg(file, size, margin);
        case ImageFormat::Unknown:
            break;
    }
    result.error = "this is not a PNG, JPEG or SVG image";
    return result;
}

}  // namespace huebook::authoring
