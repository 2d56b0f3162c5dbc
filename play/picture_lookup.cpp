#include "play/picture_lookup.h"

#include <algorithm>
#include <cctype>

namespace huebook {

std::int32_t GetLookupIndex(std::int32_t x, std::int32_t y) {
    // In 64 bits, so huge inputs clamp instead of overflowing.
    std::int64_t index = std::int64_t{x} + std::int64_t{y} * MaxLookupSize + MaxLookupSize;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(index, 0, MaxLookupIndex));
}

engine::gfx::Rgba8 sourcePixel(std::int32_t colorIndex, std::int32_t index) {
    return {static_cast<std::uint8_t>((colorIndex + 1) & 0xff),
            static_cast<std::uint8_t>(index & 0xff), 0, 255};
}

bool isWhiteColor(Color32 color) {
    // The squared-distance rule on fractions of 1/255 only holds for exact white.
    return color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
}

engine::gfx::Rgba8 coloredEntry(Color32 color) {
    if (isWhiteColor(color))
        return kColorColoredWhite;
    return {color.r, color.g, color.b, 255};
}

std::int32_t upscaleFactorForDevice(std::string_view graphicsDeviceName, std::int32_t current) {
    if (graphicsDeviceName.find("Adreno") == std::string_view::npos)
        return current;
    std::int64_t model = 0;
    bool anyDigit = false;
    for (char c : graphicsDeviceName) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            continue;
        anyDigit = true;
        // Long digit runs only grow; stop before overflow, the answer is already "not below".
        model = std::min<std::int64_t>(model * 10 + (c - '0'), 1'000'000'000);
    }
    return anyDigit && model < 520 ? 1 : current;
}

}  // namespace huebook
