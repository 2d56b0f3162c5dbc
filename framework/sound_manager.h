#pragma once
// The game's sounds and music, played by name under the player's music and
// sound-effect switches, which are saved as "sound_manager":
// {"is_music_on":true,"is_sound_effects_on":true}. The vibration flag lives
// for one scene only.
//
// Sounds are decoded once when the manager is created, from the resource paths
// of the configured list. Without an audio output (tests, tools) playbacks are
// recorded and end at once. Every voice the manager started stops when it is
// destroyed, so a scene reload never stacks the music. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/object.h"
#include "framework/saveable_manager.h"

namespace engine {
class Node;
class Sound;
}  // namespace engine

namespace GameCore {

enum class SoundType { SoundEffect = 0, Music = 1 };

struct SoundInfo {
    std::string id;
    // Resource path of the sound's WAV file, e.g. "sounds/region-colored".
    std::string audioClip;
    SoundType type = SoundType::SoundEffect;
    bool playAndLoopOnStart = false;
    float clipVolume = 1.0f;
};

class SoundManager : public SaveableManager<SoundManager> {
public:
    // The configured sounds (scene configuration), in order; set before creation.
    std::vector<SoundInfo> soundInfos;

    void Play(std::string_view id) { Play(id, false, 0.0f); }
    void Play(std::string_view id, bool loop, float playDelay);
    void Stop(std::string_view id);
    void Stop(SoundType type);
    void SetSoundTypeOnOff(SoundType type, bool isOn);

    bool IsMusicOn = true;
    bool IsSoundEffectsOn = true;
    bool IsVibrationOn = false;

    // Playbacks running now (one-shots, then loops), for the settings screen and tests.
    std::size_t playingCount() const { return playingAudioSources_.size(); }
    std::size_t loopingCount() const { return loopingAudioSources_.size(); }

    std::string SaveId() const override { return "sound_manager"; }
    SaveData Save() override;
    void LoadSaveData(bool exists, const SaveData& saveData) override;

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    // Stops every voice this manager started: the next scene's manager starts its own music.
    void onDestroy() override;

private:
    struct PlayingSound {
        const SoundInfo* soundInfo;
        engine::VoiceId voice;
        engine::Ref<engine::Node> node;
    };
    template <class Matches>
    void stopWhere(Matches matches);
    static void release(PlayingSound& playing);

    std::vector<std::shared_ptr<const engine::Sound>> clips_;  // by soundInfos index
    std::vector<PlayingSound> playingAudioSources_;
    std::vector<PlayingSound> loopingAudioSources_;
};

}  // namespace GameCore
