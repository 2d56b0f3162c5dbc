/*
 * Opens an AudioOutput in three ways: on SDL's dummy driver, on a driver name that cannot work,
 * and with a sink that the test pulls from itself. The first two tests create an AudioDriver
 * before calling open(), so the variable is already set when the driver is chosen and is put back
 * only after the output is gone. Voices are followed through the handle that play() returns, and a
 * handle from a silent output tests as false.
 */
#include "engine/audio/audio_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/log_capture.h"
#include "engine/core/resources.h"

namespace {
using engine::AudioDesc;
using engine::AudioOutput;
using engine::AudioSink;
using engine::Repeat;
using engine::Sound;

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        // Copied into a string at once, because the setenv call below may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv("SDL_AUDIODRIVER"))
            old_ = old;
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_)
            ::setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else
            ::unsetenv("SDL_AUDIODRIVER");
    }

private:
    // Empty when the variable was not set before, so the destructor removes it instead of leaving
    // a value behind.
    std::optional<std::string> old_;
};

// Two samples per frame, each at 8192, a quarter of full scale. At 48000 Hz the default 4800
// frames last 0.1 seconds.
std::shared_ptr<const Sound> tone(int rate, std::size_t frames = 4800) {
    return std::make_shared<const Sound>("tone", rate, std::vector<std::int16_t>(frames * 2, 8192));
}

TEST(AudioOutput, DummyDriverGivesARealDeviceThatPlaysAndStopsVoices) {
    AudioDriver driver("dummy");
    auto output = AudioOutput::open({.bufferFrames = 512});
    ASSERT_FALSE(output->isSilent());
    EXPECT_EQ(output->driverName(), "dummy");
    EXPECT_EQ(AudioOutput::currentOrNull(), output.get());

    auto music = output->play(tone(output->sampleRate()), {.repeat = Repeat::Loop});
    // The long delay keeps this voice from finishing during the test; a voice still waiting to
    // start counts as active.
    auto pop = output->play(tone(output->sampleRate()), {.delaySeconds = 60});
    EXPECT_TRUE(output->isPlaying(music));
    EXPECT_TRUE(output->isPlaying(pop));
    EXPECT_EQ(output->activeVoices(), 2);
    output->stop(music);
    EXPECT_FALSE(output->isPlaying(music));
    EXPECT_TRUE(output->isPlaying(pop));
    EXPECT_EQ(output->activeVoices(), 1);
    output->stopAll();
    EXPECT_FALSE(output->isPlaying(pop));
    EXPECT_EQ(output->activeVoices(), 0);

    output.reset();
    EXPECT_EQ(AudioOutput::currentOrNull(), nullptr);
}

TEST(AudioOutput, WithoutAUsableDriverItIsSilentSaysSoOnceAndIgnoresPlays) {
    AudioDriver driver("no-such-driver");
    engine::log::Capture log;
    auto output = AudioOutput::open({.sampleRate = 44100});
    ASSERT_TRUE(output->isSilent());
    EXPECT_EQ(log.count("[AudioOutput]"), 1);
    EXPECT_TRUE(log.contains("without sound"));
    EXPECT_EQ(output->sampleRate(), 44100);
    EXPECT_TRUE(output->driverName().empty());

    auto voice = output->play(tone(44100), {.repeat = Repeat::Loop});
    EXPECT_FALSE(voice);
    EXPECT_FALSE(output->isPlaying(voice));
    EXPECT_EQ(output->activeVoices(), 0);
    output->stop(voice);
    output->stopAll();
    output->setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(output->masterVolume(), 0.5f);
    // Filled with ones so that the zeros below prove pull() wrote silence and did not just leave
    // the buffer alone.
    std::vector<float> out(8, 1.0f);
    output->pull(out);
    EXPECT_EQ(out, std::vector<float>(8, 0.0f));
}

// What a sound manager does: load by name, play at a volume, see it end.
TEST(AudioOutput, PulledOutputPlaysLoadedSoundsWhenTheCallerMixes) {
    engine::Resources resources(engine::resolveAssetsFolder({}, HUEBOOK_SOURCE_ASSETS));
    auto output = AudioOutput::open({.sink = AudioSink::Pulled, .masterVolume = 0.5f});
    ASSERT_FALSE(output->isSilent());
    auto pop = output->loadSound(resources, "sounds/region-colored");
    ASSERT_TRUE(pop->isReady());
    EXPECT_EQ(pop->sampleRate(), output->sampleRate());

    auto voice = output->play(pop, {.volume = 0.8f});
    // Room for both channels of the whole sound, so a single pull plays it to its end and the
    // voice is over afterwards.
    std::vector<float> out(pop->frames() * 2);
    output->pull(out);
    std::size_t loudest = 0;
    for (std::size_t i = 0; i < pop->samples().size(); ++i)
        if (std::abs(pop->samples()[i]) > std::abs(pop->samples()[loudest]))
            loudest = i;
    // Voice volume 0.8 times master volume 0.5 gives 0.4, and dividing by 32768 maps 16-bit
    // samples to -1..1. The loudest sample is compared because a near-zero one would hide a wrong
    // volume.
    EXPECT_FLOAT_EQ(out[loudest], pop->samples()[loudest] / 32768.0f * 0.4f);
    EXPECT_FALSE(output->isPlaying(voice));
}

}  // namespace
