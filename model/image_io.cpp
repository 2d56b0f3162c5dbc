#include "model/image_io.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <fstream>

namespace huebook::authoring {
namespace {

// Composites straight RGBA onto white.
std::uint8_t overWhite(std::uint8_t value, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Writes the PNG with the full libpng interface, which (unlike the simplified one) lets us
// fix the compression level. Kept free of C++ objects because libpng reports errors by longjmp.
bool writePngRaw(std::FILE* out, const Image& image, const char** error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        *error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = "libpng failed while writing";
        return false;
    }
    png_init_io(png, out);
    png_set_compression_level(png, 9);
    int colorType = image.channels == 1   ? PNG_COLOR_TYPE_GRAY
                    : image.channels == 2 ? PNG_COLOR_TYPE_GRAY_ALPHA
                    : image.channels == 3 ? PNG_COLOR_TYPE_RGB
                                          : PNG_COLOR_TYPE_RGBA;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.at(0, y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Bilinear sample of an RGBA image at a real position, clamped to the edges.
void sampleBilinear(const Image& rgba, double x, double y, double out[4]) {
    x = std::clamp(x, 0.0, rgba.width - 1.0);
    y = std::clamp(y, 0.0, rgba.height - 1.0);
    int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    int x1 = std::min(x0 + 1, rgba.width - 1), y1 = std::min(y0 + 1, rgba.height - 1);
    double fx = x - x0, fy = y - y0;
    for (int c = 0; c < 4; ++c) {
        double top = rgba.at(x0, y0)[c] * (1 - fx) + rgba.at(x1, y0)[c] * fx;
        double bottom = rgba.at(x0, y1)[c] * (1 - fx) + rgba.at(x1, y1)[c] * fx;
        out[c] = top * (1 - fy) + bottom * fy;
    }
}

// Renders the document with (centreX, centreY) of its units at the image's centre, `scale`
// pixels per unit: RGBA, the colours composited onto white, the alpha the art's coverage.
std::string renderSvg(RsvgHandle* handle, const RsvgRectangle& viewport, int size, double scale,
                      double centreX, double centreY, Image& out) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, size / 2.0, size / 2.0);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -centreX, -centreY);
    GError* gerror = nullptr;
    bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::string error;
    if (!drawn) {
        error = std::string("cannot render SVG: ") +
                (gerror != nullptr ? gerror->message : "unknown error");
        if (gerror != nullptr)
            g_error_free(gerror);
    } else {
        out = Image(size, size, 4);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < size; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < size; ++x) {
                // Premultiplied: over white, a channel c of alpha a shows c + (255 - a).
                const std::uint32_t v = row[x];
                const int alpha = static_cast<int>(v >> 24);
                std::uint8_t* p = out.at(x, y);
                p[0] = static_cast<std::uint8_t>(((v >> 16) & 255) + 255 - alpha);
                p[1] = static_cast<std::uint8_t>(((v >> 8) & 255) + 255 - alpha);
                p[2] = static_cast<std::uint8_t>((v & 255) + 255 - alpha);
                p[3] = static_cast<std::uint8_t>(alpha);
            }
        }
    }
    cairo_surface_destroy(surface);
    return error;
}

}  // namespace

ImageResult rasteriseSvgText(std::string_view svg, int size) {
    ImageResult result;
    GError* gerror = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (handle == nullptr) {
        result.error = std::string("cannot read SVG text: ") +
                       (gerror != nullptr ? gerror->message : "unknown error");
        if (gerror != nullptr)
            g_error_free(gerror);
        return result;
    }
    const RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
    result.error = renderSvg(handle, viewport, size, 1.0, size / 2.0, size / 2.0, result.image);
    if (!result.error.empty())
        result.image = Image();
    g_object_unref(handle);
    return result;
}

ImageResult rasteriseSvg(const std::filesystem::path& file, int size, int margin,
                         const std::optional<PixelBox>& refit) {
    ImageResult result;
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &gerror);
    if (handle == nullptr) {
        result.error = "cannot read SVG " + file.string() + ": " +
                       (gerror != nullptr ? gerror->message : "unknown error");
        if (gerror != nullptr)
            g_error_free(gerror);
        return result;
    }
    // librsvg measures ink in the document's user units; a viewport equal to the viewBox makes
    // those the units of the cairo context, so our transform alone places the art.
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength width{}, height{};
    RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height,
                                         &hasViewBox, &viewport);
    double intrinsicWidth = 0, intrinsicHeight = 0;
    if (!hasViewBox || viewport.width <= 0 || viewport.height <= 0) {
        // Without a viewBox the document is scaled from its own size to the viewport.
        if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &intrinsicWidth, &intrinsicHeight) ||
            intrinsicWidth <= 0 || intrinsicHeight <= 0)
            intrinsicWidth = intrinsicHeight = size;
        viewport = {0, 0, intrinsicWidth, intrinsicHeight};
    }
    RsvgRectangle ink{}, logical{};
    if (!rsvg_handle_get_geometry_for_layer(handle, nullptr, &viewport, &ink, &logical, &gerror) ||
        ink.width <= 0 || ink.height <= 0) {
        result.error = "SVG " + file.string() + " draws nothing measurable";
        if (gerror != nullptr) {
            result.error += std::string(": ") + gerror->message;
            g_error_free(gerror);
        }
        g_object_unref(handle);
        return result;
    }
    // The ink box librsvg reports also counts invisible and white shapes (hidden layers, a
    // white page rectangle), so the art can come out small or off-centre by it. A first
    // rendering at half the scale, which shows twice the box around its centre, finds the
    // extent of what is really drawn; the second one fits that extent into the margin.
    const double inner = size - 2.0 * margin;
    double scale = inner / std::max(ink.width, ink.height) / 2;
    double centreX = ink.x + ink.width / 2, centreY = ink.y + ink.height / 2;
    Image probe;
    std::string error = renderSvg(handle, viewport, size, scale, centreX, centreY, probe);
    if (error.empty()) {
        // Everything coloured that is drawn at all; the builder may narrow it down to what
        // becomes regions and lines (rasteriseSvg's refit).
        int x0 = size, y0 = size, x1 = -1, y1 = -1;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* p = probe.at(x, y);
                if (p[3] > 8 && std::min({p[0], p[1], p[2]}) < 245) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
        // Fits a box of the last rendering's pixels (end exclusive) into the margin.
        auto fit = [&](double bx0, double by0, double bx1, double by1) {
            const double left = centreX + (bx0 - size / 2.0) / scale;
            const double right = centreX + (bx1 - size / 2.0) / scale;
            const double top = centreY + (by0 - size / 2.0) / scale;
            const double bottom = centreY + (by1 - size / 2.0) / scale;
            centreX = (left + right) / 2;
            centreY = (top + bottom) / 2;
            scale = inner / std::max(right - left, bottom - top);
        };
        if (x1 < 0) {
            error = "SVG " + file.string() + " draws nothing visible";
        } else {
            fit(x0, y0, x1 + 1, y1 + 1);
            if (refit)
                fit(refit->x0, refit->y0, refit->x1, refit->y1);
            error = renderSvg(handle, viewport, size, scale, centreX, centreY, result.image);
        }
    }
    if (!error.empty()) {
        result.error = error + " (" + file.string() + ")";
        result.image = Image();
    }
    g_object_unref(handle);
    return result;
}

ImageResult readPng(const std::filesystem::path& file) {
    ImageResult result;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) {
        result.error = "cannot read PNG " + file.string() + ": " + png.message;
        return result;
    }
    // Art is scaled to the picture's 2048 pixels; a larger side is refused before its pixels
    // are allocated, so a small PNG declaring a huge size cannot exhaust memory.
    if (png.width > kMaxArtSide || png.height > kMaxArtSide) {
        result.error = "PNG " + file.string() + " is " + std::to_string(png.width) + " x " +
                       std::to_string(png.height) + "; art may be at most " +
                       std::to_string(kMaxArtSide) + " pixels a side";
        png_image_free(&png);
        return result;
    }
    png.format = PNG_FORMAT_RGBA;
    Image image(static_cast<int>(png.width), static_cast<int>(png.height), 4);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        result.error = "cannot decode PNG " + file.string() + ": " + png.message;
        png_image_free(&png);
        return result;
    }
    result.image = std::move(image);
    return result;
}

ImageResult fitOnWhite(const Image& rgba, int size, int margin) {
    ImageResult result;
    result.image = Image(size, size, 3, 255);
    if (rgba.width == size && rgba.height == size) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                for (int c = 0; c < 3; ++c)
                    result.image.at(x, y)[c] = overWhite(rgba.at(x, y)[c], rgba.at(x, y)[3]);
        return result;
    }
    double scale = (size - 2.0 * margin) / std::max(rgba.width, rgba.height);
    double offsetX = (size - rgba.width * scale) / 2, offsetY = (size - rgba.height * scale) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sx = (x + 0.5 - offsetX) / scale - 0.5, sy = (y + 0.5 - offsetY) / scale - 0.5;
            if (sx < -0.5 || sy < -0.5 || sx > rgba.width - 0.5 || sy > rgba.height - 0.5)
                continue;
            double v[4];
            sampleBilinear(rgba, sx, sy, v);
            for (int c = 0; c < 3; ++c)
                result.image.at(x, y)[c] = overWhite(static_cast<std::uint8_t>(std::lround(v[c])),
                                                     static_cast<std::uint8_t>(std::lround(v[3])));
        }
    }
    return result;
}

ImageResult readPngOnWhite(const std::filesystem::path& file, int size, int margin) {
    ImageResult read = readPng(file);
    if (!read.ok())
        return read;
    return fitOnWhite(read.image, size, margin);
}

std::string writePng(const std::filesystem::path& file, const Image& image) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
        return "cannot create " + file.string();
    const char* error = nullptr;
    bool ok = writePngRaw(out, image, &error);
    if (std::fclose(out) != 0 && ok)
        return "cannot finish writing " + file.string();
    return ok ? std::string() : std::string(error) + " (" + file.string() + ")";
}

std::vector<std::uint8_t> gzipBytes(std::span<const std::uint8_t> bytes) {
    // Header: magic, deflate, no flags, mtime 0, extra flags 2 (best compression), OS unknown.
    std::vector<std::uint8_t> out = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 2, 0xff};
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::size_t header = out.size();
    out.resize(header + deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data() + header;
    stream.avail_out = static_cast<uInt>(out.size() - header);
    deflate(&stream, Z_FINISH);
    out.resize(header + stream.total_out);
    deflateEnd(&stream);
    auto appendLe = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    appendLe(static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size()))));
    appendLe(static_cast<std::uint32_t>(bytes.size()));
    return out;
}

std::string writeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out ? std::string() : "cannot write " + file.string();
}

Image downscale(const Image& image, int factor) {
    Image out(image.width / factor, image.height / factor, image.channels);
    int area = factor * factor;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < image.channels; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += image.at(x * factor + dx, y * factor + dy)[c];
                out.at(x, y)[c] = static_cast<std::uint8_t>((sum + area / 2) / area);
            }
    return out;
}

}  // namespace huebook::authoring
