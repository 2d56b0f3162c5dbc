#pragma once
// The software mixer: a fixed number of voices, each playing one Sound once or
// in a loop, after an optional delay, at its own volume under a master volume.
//
// It knows nothing of devices: mix() fills a buffer of interleaved stereo
// floats in [-1, 1], so the audio device calls it from its callback and tests
// call it directly. It is not thread-safe; AudioOutput serialises the two
// threads. mix() neither allocates nor frees: a finished voice keeps its Sound
// until the main thread reuses the slot, so memory is never released on the
// audio thread.
//
// Voices are bounded: when every slot is busy, the oldest one-shot voice is
// dropped for the new one; when all of them loop, the new sound is refused.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/sound.h"

namespace engine {

// A mixer's fixed settings; sounds it plays must be decoded at its rate.
struct MixerDesc {
    int sampleRate = 48000;  // Hz
    int maxVoices = 24;      // at least 1
    float masterVolume = 1.0f;
};

// Whether a playback ends with its sound or starts over without a gap.
enum class Repeat { Once, Loop };

// How one sound plays. Volumes are clamped to [0, 1]; a negative delay is none.
struct PlayDesc {
    Repeat repeat = Repeat::Once;
    float volume = 1.0f;
    double delaySeconds = 0.0;
};

// Names one playback; stays unique for the mixer's life. Empty = nothing plays.
struct VoiceId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const VoiceId&) const = default;
};

class Mixer {
public:
    explicit Mixer(const MixerDesc& desc = {});

    // Starts a playback; empty (and nothing plays) for a null or Failed sound,
    // one decoded for another sample rate, or when every voice loops.
    VoiceId play(std::shared_ptr<const Sound> sound, const PlayDesc& desc = {});
    // Ends a playback at once; unknown or finished ids are ignored.
    void stop(VoiceId voice);
    void stopAll();
    // True from play() until the playback ends or is stopped, its delay included.
    bool isPlaying(VoiceId voice) const;
    // How many playbacks are running or waiting for their delay.
    int activeVoices() const;

    void setMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }
    int sampleRate() const { return sampleRate_; }
    int maxVoices() const { return int(voices_.size()); }

    // Overwrites out (interleaved stereo; an odd last float is zeroed) with the
    // next out.size() / 2 frames of every playback, and advances them.
    void mix(std::span<float> out);

private:
    struct Voice {
        std::shared_ptr<const Sound> sound;  // kept after the end until the slot is reused
        std::uint32_t id = 0;                // 0: the slot is free
        std::uint64_t startOrder = 0;
        std::size_t position = 0;  // next frame of the sound
        std::int64_t delayFrames = 0;
        float volume = 1.0f;
        Repeat repeat = Repeat::Once;
        bool ended = false;
    };
    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;
    Voice* slotForNewVoice();
    void mixVoice(Voice& voice, std::span<float> out, float gain);

    int sampleRate_;
    float masterVolume_;
    std::vector<Voice> voices_;
    std::uint32_t nextId_ = 1;
    std::uint64_t nextStartOrder_ = 1;
};

}  // namespace engine
