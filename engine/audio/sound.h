#pragma once
// A sound decoded once into the mixer's format: interleaved stereo 16-bit
// samples at one sample rate, held in memory and shared read-only between the
// main thread and the audio thread.
//
// Decoding never fails loudly: a missing, corrupt or unsupported file gives one
// "[Sound] ..." log line and a sound in the Failed state with no samples, which
// the mixer treats as silence. WAV (PCM, IEEE float, A-law, mu-law, IMA/MS
// ADPCM) is the only file format.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

enum class SoundState { Ready, Failed };

class Sound {
public:
    // Takes samples already in the mixer's format (left, right, left, ...);
    // no samples means a Failed sound.
    Sound(std::string name, int sampleRate, std::vector<std::int16_t> stereoSamples);

    // Decodes a WAV file's bytes, converted to stereo at sampleRate; name is for log lines.
    static std::shared_ptr<const Sound> decodeWav(std::span<const std::uint8_t> bytes,
                                                  int sampleRate, std::string_view name);
    // Loads and decodes the WAV file at a resource path ("sounds/region-colored").
    static std::shared_ptr<const Sound> load(const Resources& resources, std::string_view path,
                                             int sampleRate);

    SoundState state() const { return samples_.empty() ? SoundState::Failed : SoundState::Ready; }
    bool isReady() const { return state() == SoundState::Ready; }
    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    // Length in frames (one left and one right sample each).
    std::size_t frames() const { return samples_.size() / 2; }
    double seconds() const { return sampleRate_ > 0 ? double(frames()) / sampleRate_ : 0.0; }
    std::span<const std::int16_t> samples() const { return samples_; }

private:
    std::string name_;
    int sampleRate_;
    std::vector<std::int16_t> samples_;
};

}  // namespace engine
