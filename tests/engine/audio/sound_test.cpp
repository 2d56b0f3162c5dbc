/*
 * Checks that WAV data turns into stereo 16-bit samples at the mix rate, and that anything
 * unreadable turns into a failed sound and a log line. The first tests decode bytes built in
 * memory; the fixture then loads real files by resource path from a temporary folder. A failed
 * sound is still an object that can be handed to the mixer, which refuses it. The last test runs
 * over the sounds that ship with the game.
 */
#include "engine/audio/sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/mixer.h"
#include "engine/core/log_capture.h"
#include "engine/core/resources.h"
#include "wav_bytes.h"

namespace {
namespace fs = std::filesystem;
using engine::Sound;
using engine::SoundState;

TEST(Sound, StereoWavAtTheMixRateDecodesSampleForSample) {
    // Both ends of the 16-bit range are included. No rate or channel change is needed here, so the
    // comparison is exact.
    std::vector<std::int16_t> samples = {100, -100, 32767, -32768, 0, 7};
    auto sound = Sound::decodeWav(testwav::pcm16(samples, 2, 48000), 48000, "tap");
    ASSERT_EQ(sound->state(), SoundState::Ready);
    EXPECT_EQ(sound->frames(), 3u);
    EXPECT_EQ(sound->sampleRate(), 48000);
    EXPECT_EQ(std::vector<std::int16_t>(sound->samples().begin(), sound->samples().end()), samples);
}

TEST(Sound, MonoAtAnotherRateBecomesStereoAtTheMixRateWithNothingCutOff) {
    // Both inputs last 0.1 s, 2400 and 4410 samples, and must become 4800 frames. The first rate
    // is exactly half the mix rate, the second has no whole-number ratio to it.
    for (int rate : {24000, 44100}) {
        std::vector<std::int16_t> mono(std::size_t(rate / 10), 16000);  // 0.1 s
        auto sound = Sound::decodeWav(testwav::pcm16(mono, 1, rate), 48000, "pad");
        ASSERT_TRUE(sound->isReady()) << rate;
        ASSERT_EQ(sound->frames(), 4800u) << rate;
        // The level holds on both sides up to the end, where the resampler settles.
        auto s = sound->samples();
        // One frame from the middle and one only 20 frames before the end, where samples held back
        // by the resampler would be missing. The tolerance of 160 is one percent of the level.
        for (std::size_t frame : {std::size_t(2400), std::size_t(4780)}) {
            EXPECT_EQ(s[frame * 2], s[frame * 2 + 1]) << rate;
            EXPECT_NEAR(s[frame * 2], 16000, 160) << rate << " Hz, frame " << frame;
        }
    }
}

struct BadFile {
    const char* what;
    std::vector<std::uint8_t> bytes;
};

TEST(Sound, BadFilesGiveAFailedSilentSoundAndALogLineNamingIt) {
    auto truncated = testwav::pcm16({1, 2, 3, 4}, 2, 48000);
    // The whole file has 44 header bytes and 8 data bytes. Thirty bytes end inside the format
    // chunk, before the data chunk begins.
    truncated.resize(30);
    // The RIFF case passes its length of 20 because the text contains zero bytes, and a string
    // built without a length would stop at the first one.
    const BadFile cases[] = {
        {"empty", {}},
        {"text", testwav::bytesOf("this is not a sound at all, just some words")},
        {"truncated header", truncated},
        {"no samples", testwav::pcm16({}, 2, 48000)},
        {"riff of another kind",
         testwav::bytesOf(std::string("RIFF\x10\0\0\0AVI LIST\0\0\0\0", 20))},
    };
    for (const BadFile& bad : cases) {
        engine::log::Capture log;
        auto sound = Sound::decodeWav(bad.bytes, 48000, "sounds/broken");
        EXPECT_EQ(sound->state(), SoundState::Failed) << bad.what;
        EXPECT_EQ(sound->frames(), 0u) << bad.what;
        EXPECT_TRUE(log.contains("[Sound] Could not load 'sounds/broken'")) << bad.what;
    }
}

class SoundFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        // Removing it first clears what an interrupted run with the same id left behind.
        folder_ = fs::temp_directory_path() / ("huebook-sound-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "sounds");
        auto bytes = testwav::pcm16({1000, 1000, 2000, 2000}, 2, 48000);
        // The stream is a temporary, so it is flushed and closed at the end of the statement and
        // the file is complete before a test reads it.
        std::ofstream(folder_ / "sounds" / "pop.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::ofstream(folder_ / "sounds" / "broken.wav") << "RIFF....WAVEjunk";
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(SoundFilesTest, LoadsByResourcePathWithoutTheExtension) {
    engine::Resources resources(folder_);
    auto sound = Sound::load(resources, "sounds/pop", 48000);
    EXPECT_TRUE(sound->isReady());
    EXPECT_EQ(sound->frames(), 2u);
    EXPECT_EQ(sound->name(), "sounds/pop");
}

TEST_F(SoundFilesTest, MissingOrCorruptFilesLogAndPlayAsNothing) {
    engine::Resources resources(folder_);
    engine::Mixer mixer;
    // A missing file, a corrupt one and a path that climbs out of the folder all end the same way,
    // so callers need no separate handling.
    for (const char* path : {"sounds/missing", "sounds/broken", "../outside"}) {
        engine::log::Capture log;
        auto sound = Sound::load(resources, path, 48000);
        EXPECT_FALSE(sound->isReady()) << path;
        EXPECT_TRUE(log.contains(std::string("[Sound] Could not load '") + path)) << path;
        // The failed sound goes straight to play(), as it would in code that does not check
        // isReady() first.
        EXPECT_FALSE(mixer.play(sound)) << path;
    }
    std::vector<float> out(64, 1.0f);
    mixer.mix(out);
    EXPECT_EQ(out, std::vector<float>(64, 0.0f));
}

// The sounds the game plays by name ship with it and decode; the music bed
// loops without a jump where its end meets its start.
TEST(ShippedSounds, EverySoundDecodesAndTheMusicLoopsSeamlessly) {
    engine::Resources resources(engine::resolveAssetsFolder({}, HUEBOOK_SOURCE_ASSETS));
    engine::log::Capture log;
    for (const char* name :
         {"region-colored", "level-completed", "hint-used", "button-clicked", "color-completed",
          "bomb-used", "coins-added", "reward-claimed", "music"}) {
        auto sound = Sound::load(resources, std::string("sounds/") + name, 48000);
        ASSERT_TRUE(sound->isReady()) << name;
        // The music bed may last up to 31 seconds, the other sounds less than 3.
        EXPECT_LT(sound->seconds(), std::string(name) == "music" ? 31.0 : 3.0) << name;
    }
    EXPECT_FALSE(log.contains("[Sound]"));

    auto music = Sound::load(resources, "sounds/music", 48000);
    EXPECT_GT(music->seconds(), 19.0);
    auto s = music->samples();
    int largestStep = 0, peak = 0;
    // Samples are interleaved, so i - 2 is the previous sample on the same side. Starting at 2
    // skips the first frame, which has none before it.
    for (std::size_t i = 2; i < s.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 2]));
        peak = std::max(peak, std::abs(int(s[i])));
    }
    for (std::size_t side = 0; side < 2; ++side) {
        // When the music loops, the last frame is followed by the first. That step is measured for
        // each side and must not exceed the largest one inside the music, or it could be heard as
        // a click.
        int seam = std::abs(s[side] - s[s.size() - 2 + side]);
        EXPECT_LE(seam, largestStep) << "the loop point jumps more than any step inside";
    }
    EXPECT_LT(peak, 32768 / 4) << "a music bed stays quiet";
}

}  // namespace
