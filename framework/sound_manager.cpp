/*
 * Plays the configured sounds by id and keeps a record of each playback until it ends or is
 * stopped. onCreate loads the clips into a list parallel to soundInfos; Play finds the entry by id
 * and hands the clip at the same index to the audio output. One-shots and loops are recorded in
 * separate lists: onFrame clears finished one-shots, while loops stay until a Stop call or the
 * manager's destruction. The music and effects switches gate Play, and turning one off also stops
 * what is running.
 */
#include "framework/sound_manager.h"

#include "engine/audio/audio_output.h"
#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

namespace GameCore {

void SoundManager::onCreate() {
    SaveableManager::onCreate();
    playingAudioSources_.clear();
    loopingAudioSources_.clear();
    clips_.clear();
    engine::AudioOutput* output = engine::AudioOutput::currentOrNull();
    // Without an output a null still takes the sound's place, so clips_[i] keeps matching
    // soundInfos[i].
    for (const auto& info : soundInfos) {
        clips_.push_back(output ? output->loadSound(engine().resources(), info.audioClip)
                                : nullptr);
    }
    InitSave();
}

void SoundManager::onFirstFrame() {
    for (const auto& info : soundInfos) {
        if (info.playAndLoopOnStart)
            Play(info.id, true, 0.0f);
    }
}

void SoundManager::Play(std::string_view id, bool loop, float playDelay) {
    std::size_t index = 0;
    // If two entries share an id, the first one wins.
    while (index < soundInfos.size() && soundInfos[index].id != id)
        ++index;
    if (index == soundInfos.size()) {
        engine::log::error("[SoundManager] There is no Sound Info with the given id: " +
                           std::string(id));
        return;
    }
    const SoundInfo& info = soundInfos[index];
    if (info.type == SoundType::SoundEffect && !IsSoundEffectsOn)
        return;
    if (info.type == SoundType::Music && !IsMusicOn)
        return;

    // Nothing here stops an earlier playback of the same id, so repeated calls overlap.
    engine::Node& child = node().createChild("sound_" + info.id);
    engine::VoiceId voice;
    if (engine::AudioOutput* output = engine::AudioOutput::currentOrNull();
        output && index < clips_.size() && clips_[index]) {
        voice = output->play(clips_[index],
                             {.repeat = loop ? engine::Repeat::Loop : engine::Repeat::Once,
                              .volume = info.clipVolume,
                              .delaySeconds = playDelay > 0 ? playDelay : 0.0});
    }
    // The record points into soundInfos, so that vector must not be resized or reordered while
    // anything is recorded as playing.
    PlayingSound playing{&info, voice, engine::Ref<engine::Node>(&child)};
    (loop ? loopingAudioSources_ : playingAudioSources_).push_back(playing);
}

void SoundManager::release(PlayingSound& playing) {
    if (engine::AudioOutput* output = engine::AudioOutput::currentOrNull()) {
        output->stop(playing.voice);
    }
    if (engine::Node* child = playing.node.get())
        child->destroy();
}

void SoundManager::onFrame() {
    engine::AudioOutput* output = engine::AudioOutput::currentOrNull();
    // Without an output each one-shot is released on the next frame.
    std::erase_if(playingAudioSources_, [&](PlayingSound& playing) {
        if (output && output->isPlaying(playing.voice))
            return false;
        release(playing);
        return true;
    });
}

template <class Matches>
void SoundManager::stopWhere(Matches matches) {
    for (auto* list : {&playingAudioSources_, &loopingAudioSources_}) {
        std::erase_if(*list, [&](PlayingSound& playing) {
            if (!matches(*playing.soundInfo))
                return false;
            release(playing);
            return true;
        });
    }
}

void SoundManager::Stop(std::string_view id) {
    stopWhere([&](const SoundInfo& info) { return info.id == id; });
}

void SoundManager::Stop(SoundType type) {
    stopWhere([&](const SoundInfo& info) { return info.type == type; });
}

void SoundManager::onDestroy() {
    // A looping voice lives in the mixer, not in this object: left playing, it
    // would go on under the music of every scene loaded after this one.
    stopWhere([](const SoundInfo&) { return true; });
    SaveableManager::onDestroy();
}

void SoundManager::SetSoundTypeOnOff(SoundType type, bool isOn) {
    bool& flag = type == SoundType::Music ? IsMusicOn : IsSoundEffectsOn;
    // Without this return, switching on twice would start a second copy of each start-up loop.
    if (flag == isOn)
        return;
    // The flag changes before Play runs below, because Play refuses a type that is switched off.
    flag = isOn;
    if (!isOn) {
        Stop(type);
        return;
    }
    // Only start-up loops come back; a loop begun by a direct Play call stays silent until it is
    // played again.
    for (const auto& info : soundInfos) {
        if (info.type == type && info.playAndLoopOnStart)
            Play(info.id, true, 0.0f);
    }
}

SaveData SoundManager::Save() {
    SaveData out = SaveData::object();
    out["is_music_on"] = IsMusicOn;
    out["is_sound_effects_on"] = IsSoundEffectsOn;
    return out;
}

void SoundManager::LoadSaveData(bool exists, const SaveData& saveData) {
    IsMusicOn = exists ? engine::json::get(saveData, "is_music_on", true, "SoundManager") : true;
    IsSoundEffectsOn =
        exists ? engine::json::get(saveData, "is_sound_effects_on", true, "SoundManager") : true;
}

}  // namespace GameCore
