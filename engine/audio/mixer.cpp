/*
 * Sums every running voice into one interleaved stereo float buffer. play() fills a slot in
 * voices_, mix() moves each playing slot forward and marks a one-shot ended at its last frame, and
 * the slot lets go of its Sound when play(), stop() or stopAll() overwrites it. All of them work
 * on the same voices_ without a lock, so the caller must keep mix() from overlapping the other
 * calls. Callers hold ids rather than slots, so an old id does not reach the voice that has since
 * taken its slot.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine {

namespace {

float clampVolume(float volume) {
    if (!(volume > 0.0f))  // NaN counts as silence, not as loud
        return 0.0f;
    return std::min(volume, 1.0f);
}

// Maps 16-bit samples onto the float range: -32768 becomes -1.0 and 32767 becomes about 0.99997.
constexpr float kSampleScale = 1.0f / 32768.0f;

}  // namespace

// voices_ gets its size here and is not resized later, so Voice pointers stay valid and mix() need
// not allocate. A maxVoices of zero or less still gives one slot.
Mixer::Mixer(const MixerDesc& desc)
    : sampleRate_(desc.sampleRate),
      masterVolume_(clampVolume(desc.masterVolume)),
      voices_(std::size_t(std::max(desc.maxVoices, 1))) {}

VoiceId Mixer::play(std::shared_ptr<const Sound> sound, const PlayDesc& desc) {
    if (!sound || !sound->isReady())
        return {};
    // Nothing here resamples: a 44100 Hz sound mixed at 48000 Hz would run about 9% fast and sound
    // higher.
    if (sound->sampleRate() != sampleRate_) {
        log::error(str("[Mixer] '", sound->name(), "' was decoded at ", sound->sampleRate(),
                       " Hz but the mixer runs at ", sampleRate_, " Hz; not played"));
        return {};
    }
    Voice* slot = slotForNewVoice();
    if (!slot) {
        log::warning(str("[Mixer] All ", voices_.size(), " voices loop; '", sound->name(),
                         "' is not played"));
        return {};
    }
    // llround() has no usable result for NaN or infinity, so those count as no delay. A delay of
    // 0.5 s at 48000 Hz becomes 24000 frames.
    double delay = std::isfinite(desc.delaySeconds) ? std::max(desc.delaySeconds, 0.0) : 0.0;
    *slot = Voice{
        .sound = std::move(sound),
        .id = nextId_++,
        .startOrder = nextStartOrder_++,
        .position = 0,
        .delayFrames = std::llround(delay * sampleRate_),
        .volume = clampVolume(desc.volume),
        .repeat = desc.repeat,
        .ended = false,
    };
    if (nextId_ == 0)
        nextId_ = 1;  // 0 is the empty id
    return VoiceId{slot->id};
}

// Takes the first free or ended slot, else the one-shot with the lowest startOrder, even if it
// still waits for its delay. Age goes by startOrder because the 32-bit ids wrap around.
Mixer::Voice* Mixer::slotForNewVoice() {
    Voice* oldestOnce = nullptr;
    for (Voice& voice : voices_) {
        if (voice.id == 0 || voice.ended)
            return &voice;
        if (voice.repeat == Repeat::Once &&
            (!oldestOnce || voice.startOrder < oldestOnce->startOrder))
            oldestOnce = &voice;
    }
    return oldestOnce;
}

void Mixer::stop(VoiceId voice) {
    if (Voice* found = find(voice))
        *found = Voice{};
}

void Mixer::stopAll() {
    for (Voice& voice : voices_)
        voice = Voice{};
}

bool Mixer::isPlaying(VoiceId voice) const {
    const Voice* found = find(voice);
    return found && !found->ended;
}

int Mixer::activeVoices() const {
    return int(std::count_if(voices_.begin(), voices_.end(),
                             [](const Voice& v) { return v.id != 0 && !v.ended; }));
}

void Mixer::setMasterVolume(float volume) {
    masterVolume_ = clampVolume(volume);
}

Mixer::Voice* Mixer::find(VoiceId voice) {
    // Free slots have id 0, so without this check an empty id would match one of them.
    if (!voice)
        return nullptr;
    for (Voice& v : voices_)
        if (v.id == voice.value)
            return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId voice) const {
    return const_cast<Mixer*>(this)->find(voice);
}

void Mixer::mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    std::span<float> frames = out.first(out.size() - out.size() % 2);
    for (Voice& voice : voices_)
        if (voice.id != 0 && !voice.ended)
            mixVoice(voice, frames, voice.volume * masterVolume_);
    for (float& sample : frames)
        sample = std::clamp(sample, -1.0f, 1.0f);  // several loud voices must not wrap
}

void Mixer::mixVoice(Voice& voice, std::span<float> out, float gain) {
    const std::size_t outFrames = out.size() / 2;
    std::size_t at = 0;
    // A delay may span several buffers. With 700 frames to wait and 512 per buffer, the first call
    // leaves 188 and the second starts the sound at frame 188.
    if (voice.delayFrames > 0) {
        std::size_t wait = std::min(std::size_t(voice.delayFrames), outFrames);
        voice.delayFrames -= std::int64_t(wait);
        at = wait;
    }
    const std::span<const std::int16_t> samples = voice.sound->samples();
    const std::size_t length = voice.sound->frames();
    const float scale = gain * kSampleScale;
    // Each pass copies up to the end of the buffer or of the sound, whichever comes first: a
    // 300-frame loop fills 1024 frames as 300, 300, 300 and 124. The sound must have at least one
    // frame or a loop would never advance; play() ensures that by refusing sounds that are not
    // ready.
    while (at < outFrames) {
        std::size_t take = std::min(outFrames - at, length - voice.position);
        const std::int16_t* from = samples.data() + voice.position * 2;
        float* to = out.data() + at * 2;
        for (std::size_t i = 0; i < take * 2; ++i)
            to[i] += float(from[i]) * scale;
        voice.position += take;
        at += take;
        if (voice.position == length) {
            if (voice.repeat == Repeat::Once) {
                voice.ended = true;  // the Sound is released on the main thread
                return;
            }
            voice.position = 0;
        }
    }
}

}  // namespace engine
