/*
 * Turns WAV bytes into stereo 16-bit samples at the rate the caller asks for. load() fetches the
 * bytes and passes them to decodeWav(), which lets SDL parse the file and then either copies the
 * samples, if they already have the right format, or converts them through an SDL audio stream.
 * Every check that fails returns through failed(), so callers get a Sound and not null, and its
 * empty sample list is what marks it as Failed.
 */
#include "engine/audio/sound.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/text.h"

namespace engine {

namespace {

std::shared_ptr<const Sound> failed(std::string_view name, int sampleRate,
                                    std::string_view reason) {
    log::error(str("[Sound] Could not load '", name, "': ", reason, "; it plays as silence"));
    return std::make_shared<const Sound>(std::string(name), sampleRate,
                                         std::vector<std::int16_t>{});
}

// Frees SDL's decoded buffer on every path out.
struct WavBuffer {
    Uint8* data = nullptr;
    Uint32 length = 0;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

// Counted in frames of the source format, because the padding goes in before conversion.
constexpr int kResamplerTailFrames = 4096;

struct StreamDeleter {
    void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};

}  // namespace

// A lone sample is dropped too, which leaves the list empty and the Sound Failed.
Sound::Sound(std::string name, int sampleRate, std::vector<std::int16_t> stereoSamples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(stereoSamples)) {
    if (samples_.size() % 2 != 0)
        samples_.pop_back();  // half a frame cannot be played
}

std::shared_ptr<const Sound> Sound::decodeWav(std::span<const std::uint8_t> bytes, int sampleRate,
                                              std::string_view name) {
    if (sampleRate <= 0)
        return failed(name, sampleRate, str("sample rate ", sampleRate, " is not positive"));
    if (bytes.empty())
        return failed(name, sampleRate, "the file is empty");
    // SDL takes the size as an int, so a larger one would not survive the cast below.
    if (bytes.size() > std::size_t(INT_MAX))
        return failed(name, sampleRate, "the file is too large");

    // SDL reads the caller's bytes in place, so they must stay alive until the WAV is loaded.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!source)
        return failed(name, sampleRate, SDL_GetError());
    SDL_AudioSpec wavFormat{};
    WavBuffer wav;
    // The 1 makes SDL close source itself, on failure as well, so no path here has to.
    if (!SDL_LoadWAV_RW(source, 1, &wavFormat, &wav.data, &wav.length))
        return failed(name, sampleRate, str("not a usable WAV file (", SDL_GetError(), ")"));

    // Dividing by 8 leaves room for growth: 8-bit mono turned into 16-bit stereo takes four times
    // the bytes, before any change of rate.
    if (wav.length > Uint32(INT_MAX / 8))  // conversion sizes are ints in SDL
        return failed(name, sampleRate, "it is too long to hold in memory");

    std::vector<std::int16_t> samples;
    // Samples already in native 16-bit stereo at the right rate are copied unchanged, which skips
    // the resampler and its padding.
    if (wavFormat.format == AUDIO_S16SYS && wavFormat.channels == 2 &&
        wavFormat.freq == sampleRate) {
        samples.resize(wav.length / sizeof(std::int16_t));
        if (!samples.empty())
            std::memcpy(samples.data(), wav.data, samples.size() * sizeof(std::int16_t));
    } else {
        std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(SDL_NewAudioStream(
            wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS, 2, sampleRate));
        if (!stream)
            return failed(name, sampleRate,
                          str("cannot convert its format (", SDL_GetError(), ")"));
        // SDL's resampler holds back the last few hundred frames even through a
        // flush, so trailing silence pushes them out and the result is cut back
        // to the converted length.
        const int frameBytes = int(SDL_AUDIO_BITSIZE(wavFormat.format) / 8) * wavFormat.channels;
        const std::size_t inFrames = frameBytes > 0 ? wav.length / std::size_t(frameBytes) : 0;
        // The length the sound should have after conversion: 22050 frames at 44100 Hz become 24000
        // at 48000 Hz. Working in double keeps the product from overflowing.
        const std::size_t outFrames =
            std::size_t(std::llround(double(inFrames) * sampleRate / wavFormat.freq));
        // Unsigned 8-bit audio rests at 0x80, so zeros there would be a full negative swing and
        // not silence.
        std::vector<Uint8> padding(std::size_t(kResamplerTailFrames * frameBytes),
                                   wavFormat.format == AUDIO_U8 ? 0x80 : 0x00);
        if (SDL_AudioStreamPut(stream.get(), wav.data, int(wav.length)) != 0 ||
            SDL_AudioStreamPut(stream.get(), padding.data(), int(padding.size())) != 0 ||
            SDL_AudioStreamFlush(stream.get()) != 0)
            return failed(name, sampleRate, str("conversion failed (", SDL_GetError(), ")"));
        // Asked only after the flush, when all converted data is ready to read. The buffer is then
        // cut to what was really read and to outFrames * 2 samples, which removes the converted
        // padding.
        samples.resize(std::size_t(SDL_AudioStreamAvailable(stream.get())) / sizeof(std::int16_t));
        int got = SDL_AudioStreamGet(stream.get(), samples.data(),
                                     int(samples.size() * sizeof(std::int16_t)));
        if (got < 0)
            return failed(name, sampleRate, str("conversion failed (", SDL_GetError(), ")"));
        samples.resize(std::min(std::size_t(got) / sizeof(std::int16_t), outFrames * 2));
    }
    if (samples.size() < 2)
        return failed(name, sampleRate, "it holds no samples");
    return std::make_shared<const Sound>(std::string(name), sampleRate, std::move(samples));
}

std::shared_ptr<const Sound> Sound::load(const Resources& resources, std::string_view path,
                                         int sampleRate) {
    // decodeWav() gets only a view of these bytes, so they are held here until it returns.
    auto bytes = resources.loadBytes(path);
    if (!bytes)
        return failed(path, sampleRate, "no such resource");
    return decodeWav(*bytes, sampleRate, path);
}

}  // namespace engine
