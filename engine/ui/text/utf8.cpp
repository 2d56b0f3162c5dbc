#include "engine/ui/text/utf8.h"

#include <cstdint>

namespace engine::ui {

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The allowed range of the second byte excludes overlong forms,
        // surrogates and values past U+10FFFF up front.
        int continuations = 0;
        std::uint8_t low = 0x80, high = 0xBF;
        char32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuations = 1;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuations = 2;
            value = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuations = 3;
            value = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else {
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        std::size_t next = i + 1;
        bool complete = true;
        for (int k = 0; k < continuations; ++k) {
            if (next >= n) {
                complete = false;
                break;
            }
            const auto byte = static_cast<std::uint8_t>(text[next]);
            if (byte < low || byte > high) {
                complete = false;
                break;
            }
            value = (value << 6) | (byte & 0x3F);
            ++next;
            low = 0x80;
            high = 0xBF;
        }
        // An incomplete sequence is replaced as a whole; the byte that broke it
        // is read again as the possible start of the next character.
        out.push_back(complete ? value : kReplacementCharacter);
        i = next;
    }
    return out;
}

}  // namespace engine::ui
