/*
 * Plays sounds through one mixer, fed either by an SDL device callback or by a caller that pulls
 * the samples itself. Opening never fails outright: without a driver or device the object is
 * silent, has no mixer, and its calls return neutral values. The game's calls and SDL's audio
 * thread share the mixer, so each call that touches it takes the device lock first, while pulling
 * needs none because no device runs then. The device starts only once the mixer exists and closes
 * before the mixer is destroyed.
 */
#include "engine/audio/audio_output.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine {

namespace {
// Not owning: the output constructed last, or null once that one is destroyed.
AudioOutput* currentOutput = nullptr;
}

// Held by pointer and never moved, since the SDL callback keeps its address for as long as the
// device is open.
struct AudioOutput::Impl {
    AudioSink sink = AudioSink::Silent;
    SDL_AudioDeviceID device = 0;
    bool subsystemStarted = false;
    std::string driver;
    int sampleRate = 48000;
    float masterVolume = 1.0f;     // kept while silent, so a settings slider reads back
    std::unique_ptr<Mixer> mixer;  // null while silent

    // This body runs before the members are destroyed, so the callback has ended by the time the
    // mixer goes. The device must close before its subsystem quits.
    ~Impl() {
        if (device)
            SDL_CloseAudioDevice(device);  // waits for a running callback
        if (subsystemStarted)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // SDL calls this on its audio thread with the device lock held.
    static void fill(void* user, Uint8* stream, int length) {
        auto* self = static_cast<Impl*>(user);
        // SDL gives the length in bytes: 4096 bytes are 1024 floats, or 512 stereo frames.
        self->mixer->mix(std::span<float>(reinterpret_cast<float*>(stream),
                                          std::size_t(length) / sizeof(float)));
    }

    // Holds the device lock, so the callback never sees a half-made change.
    struct Lock {
        // With a pulled output the device is 0 and the lock does nothing.
        explicit Lock(const Impl& impl) : device(impl.device) {
            if (device)
                SDL_LockAudioDevice(device);
        }
        ~Lock() {
            if (device)
                SDL_UnlockAudioDevice(device);
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        SDL_AudioDeviceID device;
    };

    // Opens the default device; on failure says why once and stays silent.
    void openDevice(const AudioDesc& desc) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::warning(str("[AudioOutput] No audio driver (", SDL_GetError(),
                             "); the game runs without sound"));
            return;
        }
        // Set as soon as the subsystem is up, so the destructor balances the start even when
        // opening the device fails below.
        subsystemStarted = true;
        SDL_AudioSpec want{};
        want.freq = sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        // Clamped before the cast, so the value fits 16 bits: a request for 20 frames becomes 64
        // and one for 100000 becomes 8192.
        want.samples = Uint16(std::clamp(desc.bufferFrames, 64, 8192));
        want.callback = &Impl::fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        // Format and channels stay ours (SDL converts); the rate follows the
        // device so nothing is resampled twice. The device opens paused, so the
        // callback cannot run before the mixer below exists.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (!device) {
            log::warning(str("[AudioOutput] No audio device could be opened (", SDL_GetError(),
                             "); the game runs without sound"));
            return;
        }
        const char* name = SDL_GetCurrentAudioDriver();
        driver = name ? name : "";
        // The device may have chosen another rate than the one asked for. The mixer and every
        // later loadSound must use this one.
        sampleRate = have.freq;
        mixer = std::make_unique<Mixer>(MixerDesc{
            .sampleRate = sampleRate, .maxVoices = desc.maxVoices, .masterVolume = masterVolume});
        sink = AudioSink::Device;
        log::info(str("[AudioOutput] ", driver, ", ", have.freq, " Hz, ", have.samples,
                      " frames per buffer"));
        // Last on purpose: from here the callback may run at any moment and uses the mixer without
        // a null check.
        SDL_PauseAudioDevice(device, 0);
    }
};

AudioOutput::AudioOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    currentOutput = this;
}

AudioOutput::~AudioOutput() {
    // A newer output may have taken the place already, and destroying an older one must not clear
    // it.
    if (currentOutput == this)
        currentOutput = nullptr;
}

std::unique_ptr<AudioOutput> AudioOutput::open(const AudioDesc& desc) {
    auto impl = std::make_unique<Impl>();
    // Zero or a negative rate keeps the default of 48000.
    if (desc.sampleRate > 0)
        impl->sampleRate = desc.sampleRate;
    impl->masterVolume = desc.masterVolume;
    switch (desc.sink) {
        case AudioSink::Device:
            impl->openDevice(desc);
            break;
        case AudioSink::Pulled:
            impl->sink = AudioSink::Pulled;
            impl->mixer = std::make_unique<Mixer>(MixerDesc{.sampleRate = impl->sampleRate,
                                                            .maxVoices = desc.maxVoices,
                                                            .masterVolume = impl->masterVolume});
            break;
        case AudioSink::Silent:
            break;
    }
    // Having a mixer decides the outcome, so a device that failed to open ends up the same as a
    // requested Silent.
    if (!impl->mixer)
        impl->sink = AudioSink::Silent;
    else
        impl->masterVolume = impl->mixer->masterVolume();  // as clamped
    return std::unique_ptr<AudioOutput>(new AudioOutput(std::move(impl)));
}

AudioOutput* AudioOutput::currentOrNull() {
    return currentOutput;
}

bool AudioOutput::isSilent() const {
    return impl_->sink == AudioSink::Silent;
}

int AudioOutput::sampleRate() const {
    return impl_->sampleRate;
}

const std::string& AudioOutput::driverName() const {
    return impl_->driver;
}

std::shared_ptr<const Sound> AudioOutput::loadSound(const Resources& resources,
                                                    std::string_view path) const {
    // Loaded for this output's rate, so open the output before loading the sounds it is to play.
    return Sound::load(resources, path, sampleRate());
}

VoiceId AudioOutput::play(std::shared_ptr<const Sound> sound, const PlayDesc& desc) {
    // Silent outputs hand back a default VoiceId.
    if (!impl_->mixer)
        return {};
    Impl::Lock lock(*impl_);
    return impl_->mixer->play(std::move(sound), desc);
}

void AudioOutput::stop(VoiceId voice) {
    if (!impl_->mixer)
        return;
    Impl::Lock lock(*impl_);
    impl_->mixer->stop(voice);
}

void AudioOutput::stopAll() {
    if (!impl_->mixer)
        return;
    Impl::Lock lock(*impl_);
    impl_->mixer->stopAll();
}

bool AudioOutput::isPlaying(VoiceId voice) const {
    if (!impl_->mixer)
        return false;
    Impl::Lock lock(*impl_);
    return impl_->mixer->isPlaying(voice);
}

int AudioOutput::activeVoices() const {
    if (!impl_->mixer)
        return 0;
    Impl::Lock lock(*impl_);
    return impl_->mixer->activeVoices();
}

void AudioOutput::setMasterVolume(float volume) {
    if (!impl_->mixer) {
        // Written so that NaN also becomes 0, as the comparison is false for it; 1.5 becomes 1 and
        // -0.2 becomes 0.
        impl_->masterVolume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;  // as the mixer would
        return;
    }
    Impl::Lock lock(*impl_);
    impl_->mixer->setMasterVolume(volume);
    // Keeps a copy of what the mixer accepted, so masterVolume can answer without the device lock.
    impl_->masterVolume = impl_->mixer->masterVolume();
}

float AudioOutput::masterVolume() const {
    return impl_->masterVolume;
}

void AudioOutput::pull(std::span<float> out) {
    // With a device only its callback may advance the mixer, so a pull then gets silence, as it
    // does from a silent output.
    if (impl_->sink != AudioSink::Pulled) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    // No lock is taken, so pull must not run at the same time as play, stop or the other mixer
    // calls.
    impl_->mixer->mix(out);
}

}  // namespace engine
