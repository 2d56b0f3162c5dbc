/*
 * Writes every number byte by byte, low byte first as WAV requires, so the result does not depend
 * on the machine's byte order. The small put functions append to one vector, and pcm16 calls them
 * in file order.
 */
#pragma once
// Builds WAV files in memory, so tests state exactly which samples go in.

#include <cstdint>
#include <string>
#include <vector>

namespace testwav {

inline void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v & 0xff));
    out.push_back(std::uint8_t((v >> 8) & 0xff));
}
inline void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
// The tag must have at least four characters; the terminating zero is not written.
inline void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(tag[i]));
}

// A 16-bit PCM file; samples are interleaved when channels is 2.
inline std::vector<std::uint8_t> pcm16(const std::vector<std::int16_t>& samples, int channels,
                                       int sampleRate) {
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, std::uint32_t(channels));
    put32(out, std::uint32_t(sampleRate));
    // Bytes per second: 48000 Hz in stereo gives 48000 * 2 * 2 = 192000.
    put32(out, std::uint32_t(sampleRate * channels * 2));
    put16(out, std::uint32_t(channels * 2));
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::int16_t s : samples)
        put16(out, std::uint16_t(s));
    return out;
}

inline std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace testwav
