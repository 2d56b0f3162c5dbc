/*
 * Runs the UTF-8 decoder over a table of byte strings, valid and malformed, and compares the code
 * points it gives. Malformed input must neither stop decoding nor swallow the valid characters
 * after it.
 */
#include "engine/ui/text/utf8.h"

#include <gtest/gtest.h>

namespace {
using engine::ui::decodeUtf8;

struct DecodeCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    std::string bytes;
    std::u32string expected;
};

class Utf8Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decoding, GivesTheCodePointsWithOneReplacementPerMalformedSequence) {
    EXPECT_EQ(decodeUtf8(GetParam().bytes), GetParam().expected);
}

constexpr char32_t kReplacement = 0xFFFD;

// A replacement covers the longest start of a valid sequence: E2 80 before z gives one. In E0 80
// AF, 80 may not follow E0, so each byte gives its own. The split literal keeps b out of the hex
// escape.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Utf8Decoding,
    ::testing::Values(
        DecodeCase{"Empty", "", U""}, DecodeCase{"Ascii", "Hi 12", U"Hi 12"},
        DecodeCase{"TwoThreeAndFourBytes", "\xC3\xA9\xE2\x80\xA6\xF0\x9F\x8E\xA8", U"é…🎨"},
        DecodeCase{"HighestCodePoint", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        DecodeCase{"StrayContinuationByte",
                   "a\x80"
                   "b",
                   {U'a', kReplacement, U'b'}},
        DecodeCase{"InvalidLeadBytes",
                   "\xC0\xC1\xF5\xFF",
                   {kReplacement, kReplacement, kReplacement, kReplacement}},
        DecodeCase{"TruncatedAtTheEnd", "a\xE2\x80", {U'a', kReplacement}},
        DecodeCase{"TruncatedBeforeAsciiKeepsTheAscii", "\xE2\x80z", {kReplacement, U'z'}},
        DecodeCase{
            "OverlongThreeByteForm", "\xE0\x80\xAF", {kReplacement, kReplacement, kReplacement}},
        DecodeCase{"Surrogate", "\xED\xA0\x80", {kReplacement, kReplacement, kReplacement}},
        DecodeCase{"AboveTheLastCodePoint",
                   "\xF4\x90\x80\x80",
                   {kReplacement, kReplacement, kReplacement, kReplacement}},
        DecodeCase{"ANewLeadByteEndsTheSequence", "\xE2\xC3\xA9", {kReplacement, U'é'}},
        DecodeCase{"NulIsACharacter", std::string("a\0b", 3), std::u32string(U"a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
