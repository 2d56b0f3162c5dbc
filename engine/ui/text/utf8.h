#pragma once
// UTF-8 to code points for text layout.
//
// Text reaches the screen from many places (catalogue names, downloads, the
// game's own strings), so decoding never fails: every malformed sequence
// becomes one U+FFFD and decoding goes on with the next byte, following the
// "maximal subpart" rule of the Unicode standard. Pure function, any thread.

#include <string>
#include <string_view>

namespace engine::ui {

// The character that stands in for every malformed byte sequence.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code points of text. Stray continuation bytes, truncated sequences,
// overlong forms, surrogates and values above U+10FFFF each give one U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace engine::ui
