#pragma once
// The game's sound output: one mixer played through the default SDL audio
// device (stereo float, 48 kHz asked, whatever rate the device prefers taken).
//
// The game never fails for want of sound: when no device can be opened (no
// sound card, SDL_AUDIODRIVER naming nothing usable) it logs one
// "[AudioOutput] ..." line and becomes silent, where play() does nothing and
// every voice reads as not playing. SDL_AUDIODRIVER=dummy gives a real device
// that plays into nothing, for headless runs.
//
// Main-thread only. The device's callback mixes on SDL's audio thread; every
// call here takes the device lock around the mixer, so a call waits at most for
// one callback to finish.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/mixer.h"
#include "engine/audio/sound.h"

namespace engine {

class Resources;

// Where the mixed sound goes.
enum class AudioSink {
    Device,  // the default output device, or silence when there is none
    Silent,  // no device at all: tools and runs that must not touch audio
    Pulled,  // no device; the caller mixes with pull() (tests of code that plays sounds)
};

// How the output is opened; the defaults suit the game.
struct AudioDesc {
    AudioSink sink = AudioSink::Device;
    int sampleRate = 48000;   // asked of the device; the device may pick another
    int bufferFrames = 1024;  // per callback: about 21 ms at 48 kHz
    int maxVoices = 24;
    float masterVolume = 1.0f;
};

class AudioOutput {
public:
    // Never null and never fails; see isSilent() for whether anything is heard.
    static std::unique_ptr<AudioOutput> open(const AudioDesc& desc = {});
    // The output opened last and still alive, or null; how game code finds it.
    static AudioOutput* currentOrNull();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // True when nothing will be heard and play() does nothing.
    bool isSilent() const;
    // The device's sample rate (the asked one when there is no device).
    int sampleRate() const;
    // The SDL audio driver in use, e.g. "pulseaudio" or "dummy"; empty without a device.
    const std::string& driverName() const;

    // Loads a WAV by resource path, decoded to this output's rate; Failed (and
    // logged) when missing or corrupt, which plays as nothing.
    std::shared_ptr<const Sound> loadSound(const Resources& resources, std::string_view path) const;

    // The mixer's calls (see mixer.h), made safe against the audio thread; a
    // silent output plays nothing and reports every voice as not playing.
    VoiceId play(std::shared_ptr<const Sound> sound, const PlayDesc& desc = {});
    void stop(VoiceId voice);
    void stopAll();
    bool isPlaying(VoiceId voice) const;
    // How many playbacks are running or waiting for their delay; 0 while silent.
    int activeVoices() const;
    // In [0, 1]; kept and read back even while silent.
    void setMasterVolume(float volume);
    float masterVolume() const;

    // Pulled sink only: mixes the next out.size() / 2 frames into out. Any other
    // sink writes silence there and mixes nothing.
    void pull(std::span<float> out);

private:
    struct Impl;
    explicit AudioOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
