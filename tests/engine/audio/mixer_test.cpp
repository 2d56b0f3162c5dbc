/*
 * Drives the mixer directly, without a device: each test starts voices, mixes a chosen number of
 * frames and compares the floats that come out. Most tests use a ramp whose frames all differ at
 * the start, so a shifted, repeated or skipped frame shows up as a wrong value. Mixing is also
 * what moves time forward, so delays run down and one-shots end only as frames are mixed. The
 * later tests cover stopping, full voice slots and sounds that are refused.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/log_capture.h"

namespace {
using engine::Mixer;
using engine::PlayDesc;
using engine::Repeat;
using engine::Sound;

constexpr int kRate = 1000;  // one frame per millisecond keeps delays readable

// A stereo sound whose frame i holds (i + 1) * 1024 on the left and its negative on the right.
std::shared_ptr<const Sound> ramp(std::size_t frames, int rate = kRate) {
    // The left sample fits 16 bits up to frame 30 (31 * 1024 = 31744). Frame 31 would need 32768,
    // so tests with longer ramps compare only their first frames.
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < frames; ++i) {
        samples.push_back(std::int16_t((i + 1) * 1024));
        samples.push_back(std::int16_t(-int(i + 1) * 1024));
    }
    return std::make_shared<const Sound>("ramp", rate, std::move(samples));
}

// Left channel of frame i of the ramp, as the mixer outputs it at full volume.
float rampLeft(std::size_t i) {
    // Frame 0 gives 1024 / 32768 = 0.03125. The divisor is a power of two, so the result is exact
    // and tests may compare whole vectors with ==.
    return float((i + 1) * 1024) / 32768.0f;
}

// Mixes frames in pieces of the given sizes and returns the left channel.
std::vector<float> mixLeft(Mixer& mixer, std::vector<std::size_t> pieces) {
    std::vector<float> left;
    for (std::size_t frames : pieces) {
        // The 9.0 is a value the mixer cannot produce, since its output is clipped. Any frame it
        // left unwritten, or added to instead of replacing, would stand out.
        std::vector<float> out(frames * 2, 9.0f);
        mixer.mix(out);
        for (std::size_t i = 0; i < frames; ++i)
            left.push_back(out[i * 2]);
    }
    return left;
}

TEST(Mixer, OneShotPlaysItsSamplesOnceThenEnds) {
    Mixer mixer({.sampleRate = kRate});
    auto voice = mixer.play(ramp(4));
    ASSERT_TRUE(voice);
    EXPECT_TRUE(mixer.isPlaying(voice));
    // Twelve floats are six stereo frames: four of sound and two of silence after the end. The
    // voice ends within this one call.
    std::vector<float> out(12);
    mixer.mix(out);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(out[i * 2], rampLeft(i));
        EXPECT_FLOAT_EQ(out[i * 2 + 1], -rampLeft(i));
    }
    EXPECT_EQ(std::vector<float>(out.begin() + 8, out.end()), std::vector<float>(4, 0.0f));
    EXPECT_FALSE(mixer.isPlaying(voice));
    EXPECT_EQ(mixLeft(mixer, {5}), std::vector<float>(5, 0.0f));
}

TEST(Mixer, LoopWrapsWithoutAGapAcrossBufferBoundaries) {
    Mixer mixer({.sampleRate = kRate});
    auto voice = mixer.play(ramp(3), {.repeat = Repeat::Loop});
    // The pieces cut the loop at different places. The second one starts on ramp frame 2 and plays
    // 2, 0, 1, 2, 0, so it wraps twice inside a single buffer.
    std::vector<float> left = mixLeft(mixer, {2, 5, 1, 3});
    ASSERT_EQ(left.size(), 11u);
    for (std::size_t i = 0; i < left.size(); ++i)
        EXPECT_FLOAT_EQ(left[i], rampLeft(i % 3)) << "frame " << i;
    EXPECT_TRUE(mixer.isPlaying(voice));
}

TEST(Mixer, DelayShiftsTheStartByTheRightNumberOfFrames) {
    struct Case {
        double seconds;
        std::size_t silentFrames;
    };
    // Delays are rounded to the nearest frame: at 1000 frames per second 0.0054 s is 5.4 and
    // becomes 5, while 0.0076 s is 7.6 and becomes 8. Negative and NaN delays start at once.
    for (Case c : {Case{0.0, 0}, Case{0.001, 1}, Case{0.0054, 5}, Case{0.0076, 8}, Case{-1.0, 0},
                   Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
        Mixer mixer({.sampleRate = kRate});
        auto voice = mixer.play(ramp(2), {.delaySeconds = c.seconds});
        // With pieces of three frames, the delays of 5 and 8 put the first sample at the end of
        // one buffer and the second at the start of the next.
        std::vector<float> left = mixLeft(mixer, {3, 3, 3, 3});
        std::vector<float> expected(12, 0.0f);
        expected[c.silentFrames] = rampLeft(0);
        expected[c.silentFrames + 1] = rampLeft(1);
        EXPECT_EQ(left, expected) << c.seconds << " s";
        EXPECT_FALSE(mixer.isPlaying(voice));
    }
}

TEST(Mixer, WaitingVoiceCountsAsPlaying) {
    Mixer mixer({.sampleRate = kRate});
    auto voice = mixer.play(ramp(1), {.delaySeconds = 0.01});
    // The delay is ten frames and nine pass here, so the next mix holds one more silent frame and
    // then the sample.
    mixLeft(mixer, {9});
    EXPECT_TRUE(mixer.isPlaying(voice));
    EXPECT_EQ(mixLeft(mixer, {2}), (std::vector<float>{0.0f, rampLeft(0)}));
    EXPECT_FALSE(mixer.isPlaying(voice));
}

TEST(Mixer, VoiceAndMasterVolumesMultiplyAndAreClampedToZeroToOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float voice, master, gain;
    };
    // Each factor is clamped before multiplying: 3 becomes 1 and -2 becomes 0. NaN becomes 0, so a
    // bad volume gives silence and not NaN samples.
    for (Case c : {Case{1, 1, 1}, Case{0.5f, 1, 0.5f}, Case{0.5f, 0.5f, 0.25f}, Case{3, 1, 1},
                   Case{1, -2, 0}, Case{nan, 1, 0}, Case{1, nan, 0}}) {
        Mixer mixer({.sampleRate = kRate, .masterVolume = c.master});
        mixer.play(ramp(1), {.volume = c.voice});
        EXPECT_FLOAT_EQ(mixLeft(mixer, {1})[0], rampLeft(0) * c.gain)
            << c.voice << " x " << c.master;
    }
}

TEST(Mixer, MasterVolumeChangesReachVoicesAlreadyPlaying) {
    Mixer mixer({.sampleRate = kRate});
    mixer.play(ramp(2));
    // Plays the first frame at full volume, so the change falls in the middle of the voice. The
    // second frame then comes out as 0.0625 * 0.25.
    mixLeft(mixer, {1});
    mixer.setMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(mixLeft(mixer, {1})[0], rampLeft(1) * 0.25f);
}

TEST(Mixer, VoicesAddUpAndTheSumIsClipped) {
    Mixer mixer({.sampleRate = kRate});
    // One stereo frame at 0.75 and 0.25. Two copies add up to 1.5 on the left, which is clipped to
    // 1.0, and to 0.5 on the right, which is not.
    auto loud =
        std::make_shared<const Sound>("loud", kRate, std::vector<std::int16_t>{24576, 8192});
    mixer.play(loud);
    mixer.play(loud);
    std::vector<float> out(3, 5.0f);  // an odd last float is not a frame
    mixer.mix(out);
    EXPECT_EQ(out, (std::vector<float>{1.0f, 0.5f, 0.0f}));
}

TEST(Mixer, StopEndsOnlyThatVoiceAndStaleIdsTouchNothing) {
    Mixer mixer({.sampleRate = kRate, .maxVoices = 2});
    auto first = mixer.play(ramp(100), {.repeat = Repeat::Loop});
    auto second = mixer.play(ramp(100), {.repeat = Repeat::Loop, .volume = 0.5f});
    mixer.stop(first);
    EXPECT_FALSE(mixer.isPlaying(first));
    EXPECT_TRUE(mixer.isPlaying(second));
    // Only the second voice is heard, at its own half volume. Had the first still been playing,
    // the sum would be three times as large.
    EXPECT_FLOAT_EQ(mixLeft(mixer, {1})[0], rampLeft(0) * 0.5f);

    auto third = mixer.play(ramp(100));  // reuses the first voice's slot
    // The old id must not match the new voice in the same slot, or code holding on to a finished
    // voice would cut off somebody else's sound. An empty id is ignored too.
    mixer.stop(first);
    mixer.stop(engine::VoiceId{});
    EXPECT_NE(third, first);
    EXPECT_TRUE(mixer.isPlaying(third));

    mixer.stopAll();
    EXPECT_FALSE(mixer.isPlaying(second));
    EXPECT_FALSE(mixer.isPlaying(third));
    EXPECT_EQ(mixLeft(mixer, {2}), std::vector<float>(2, 0.0f));
}

TEST(Mixer, WhenFullTheOldestOneShotMakesRoomAndLoopsStay) {
    Mixer mixer({.sampleRate = kRate, .maxVoices = 3});
    // The loop is the oldest voice of all, so this also shows that age counts only among
    // one-shots. The fourth play() drops the first one-shot and the count stays at three.
    auto music = mixer.play(ramp(50), {.repeat = Repeat::Loop});
    auto oldest = mixer.play(ramp(50));
    auto middle = mixer.play(ramp(50));
    auto newest = mixer.play(ramp(50));
    EXPECT_FALSE(mixer.isPlaying(oldest));
    EXPECT_TRUE(mixer.isPlaying(music));
    EXPECT_TRUE(mixer.isPlaying(middle));
    EXPECT_TRUE(mixer.isPlaying(newest));
    EXPECT_EQ(mixer.activeVoices(), 3);

    // A finished voice frees its slot, so nothing is dropped for the next one.
    auto shortOne = ramp(1);
    Mixer small({.sampleRate = kRate, .maxVoices = 2});
    // This is the oldest one-shot, so it would be the one dropped if the finished short sound
    // still held the other slot.
    auto kept = small.play(ramp(50));
    small.play(shortOne);
    mixLeft(small, {1});
    small.play(shortOne);
    EXPECT_TRUE(small.isPlaying(kept));
}

TEST(Mixer, WhenEveryVoiceLoopsANewSoundIsRefusedWithALogLine) {
    Mixer mixer({.sampleRate = kRate, .maxVoices = 2});
    auto a = mixer.play(ramp(5), {.repeat = Repeat::Loop});
    auto b = mixer.play(ramp(5), {.repeat = Repeat::Loop});
    engine::log::Capture log;
    // There is no one-shot to drop, so play() returns an empty id and both loops carry on.
    EXPECT_FALSE(mixer.play(ramp(5)));
    EXPECT_TRUE(log.contains("[Mixer] All 2 voices loop"));
    EXPECT_TRUE(mixer.isPlaying(a));
    EXPECT_TRUE(mixer.isPlaying(b));
}

TEST(Mixer, NullFailedAndWrongRateSoundsPlayNothing) {
    Mixer mixer({.sampleRate = kRate});
    engine::log::Capture log;
    EXPECT_FALSE(mixer.play(nullptr));
    EXPECT_FALSE(
        mixer.play(std::make_shared<const Sound>("empty", kRate, std::vector<std::int16_t>{})));
    // The mixer does not resample: a sound at another rate would play at the wrong pitch and
    // speed, so it is refused and the log names it.
    EXPECT_FALSE(mixer.play(ramp(4, 44100)));
    EXPECT_TRUE(log.contains("[Mixer] 'ramp' was decoded at 44100 Hz"));
    EXPECT_EQ(mixer.activeVoices(), 0);
    // With no voice at all the buffer is still overwritten with zeros.
    EXPECT_EQ(mixLeft(mixer, {4}), std::vector<float>(4, 0.0f));
}

}  // namespace
