/*
 * Drives SoundManager through a real audio output that advances when the test pulls samples from
 * it, so timing does not depend on a sound device. The fixture builds a save manager and a sound
 * manager with one effect and one looping piece of music, and the tests then count playing and
 * looping sounds. The reload test sets up its own scene and counts the output's voices instead,
 * which also shows sounds left behind by a destroyed manager.
 */
#include "framework/sound_manager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_output.h"
#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log_capture.h"
#include "engine/ui/pressable.h"
#include "framework/button_sound.h"
#include "framework/save_manager.h"

namespace {
using namespace GameCore;

// The shipped sounds through an output the test mixes itself.
class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest()
        : output_(engine::AudioOutput::open({.sink = engine::AudioSink::Pulled})),
          engine_({.assetsFolder = HUEBOOK_TEST_ASSETS}) {
        // Deferred building lets soundInfos be filled in before the manager's creation runs.
        // Otherwise the music marked to start by itself would not be in the list yet.
        engine_.buildDeferred(engine_.sceneRoot(), [](engine::Node& root) {
            root.createChild("SaveManager").addComponent<SaveManager>();
            root.createChild("SoundManager").addComponent<SoundManager>().soundInfos = {
                {.id = "region-colored", .audioClip = "sounds/region-colored"},
                {.id = "music",
                 .audioClip = "sounds/music",
                 .type = SoundType::Music,
                 .playAndLoopOnStart = true,
                 .clipVolume = 0.5f},
            };
        });
        engine_.step();
    }
    SoundManager& sounds() { return *SoundManager::Instance(); }
    void mixAndStep(int frames) {
        // One slice is 2 * 48000 / 60 = 1600 floats, a sixtieth of a second, so 120 rounds make
        // two seconds.
        std::vector<float> buffer(2 * 48000 / 60);
        for (int i = 0; i < frames; ++i) {
            // Mixing comes before the step, so the sounds have already moved on when the engine
            // looks at them.
            output_->pull(buffer);
            engine_.step();
        }
    }

    // Declared before engine_, so it is opened first and destroyed last. The engine and its sounds
    // are gone before their output is.
    std::unique_ptr<engine::AudioOutput> output_;
    engine::Engine engine_;
};

TEST_F(SoundManagerTest, MusicLoopsFromTheStartAndOneShotsEndByThemselves) {
    EXPECT_EQ(sounds().loopingCount(), 1u);
    sounds().Play("region-colored");
    // The music is still looping but is not part of this count, which covers the effect alone.
    EXPECT_EQ(sounds().playingCount(), 1u);
    mixAndStep(120);  // two seconds: the pop is long over
    EXPECT_EQ(sounds().playingCount(), 0u);
    EXPECT_EQ(sounds().loopingCount(), 1u);

    engine::log::Capture log;
    sounds().Play("nothing");
    EXPECT_TRUE(log.contains("[SoundManager] There is no Sound Info with the given id: nothing"));
    EXPECT_EQ(sounds().playingCount(), 0u);
}

TEST_F(SoundManagerTest, SwitchesStopAndRestartOnlyTheirOwnTypeAndAreSaved) {
    sounds().SetSoundTypeOnOff(SoundType::SoundEffect, false);
    sounds().Play("region-colored");
    EXPECT_EQ(sounds().playingCount(), 0u);
    sounds().SetSoundTypeOnOff(SoundType::SoundEffect, true);
    EXPECT_EQ(sounds().playingCount(), 0u) << "no effect is marked to loop from the start";

    sounds().SetSoundTypeOnOff(SoundType::Music, false);
    EXPECT_EQ(sounds().loopingCount(), 0u);
    // Switching off what is already off must change nothing, neither the saved state nor the
    // restart that follows.
    sounds().SetSoundTypeOnOff(SoundType::Music, false);
    // Compares the whole dump, so a field added to the save data has to be added here too.
    EXPECT_EQ(sounds().Save().dump(), R"({"is_music_on":false,"is_sound_effects_on":true})");
    sounds().SetSoundTypeOnOff(SoundType::Music, true);
    EXPECT_EQ(sounds().loopingCount(), 1u);
    EXPECT_FALSE(sounds().IsVibrationOn);

    // Loading with no saved data leaves both switches on.
    sounds().LoadSaveData(false, SaveData());
    EXPECT_TRUE(sounds().IsMusicOn);
    EXPECT_TRUE(sounds().IsSoundEffectsOn);
}

TEST(SoundManager, ItsVoicesStopWhenItIsDestroyedSoReloadsNeverStackTheMusic) {
    // Opened before the engine and so outlives it, as in the fixture.
    auto output = engine::AudioOutput::open({.sink = engine::AudioSink::Pulled});
    engine::Engine engine({.assetsFolder = HUEBOOK_TEST_ASSETS});
    engine.registerScene("main", [](engine::Node& root) {
        root.createChild("SaveManager").addComponent<SaveManager>();
        root.createChild("SoundManager").addComponent<SoundManager>().soundInfos = {
            {.id = "pop", .audioClip = "sounds/region-colored"},
            {.id = "music",
             .audioClip = "sounds/music",
             .type = SoundType::Music,
             .playAndLoopOnStart = true},
        };
    });
    engine.loadSceneNow("main");
    engine.step();
    SoundManager::Instance()->Play("pop", false, 30.0f);  // still waiting when the scene goes
    // The music and the delayed pop make two: a sound that is still waiting already holds a voice.
    ASSERT_EQ(output->activeVoices(), 2);
    for (int reload = 1; reload <= 3; ++reload) {
        engine.reloadScene();
        engine.step(2);
        // Voices left over from the old scene would add up here, with the music alone giving 2, 3
        // and 4 over the three reloads.
        EXPECT_EQ(output->activeVoices(), 1) << "the new scene's music alone, reload " << reload;
    }
    SoundManager::Instance()->node().destroy();
    engine.step();
    EXPECT_EQ(output->activeVoices(), 0);
}

TEST_F(SoundManagerTest, ButtonWithASoundPlaysItWhenClicked) {
    engine::Node& node = engine_.createNode("button");
    auto& button = node.addComponent<engine::ui::PushButton>();
    node.addComponent<ButtonSound>("region-colored");
    // Emits the click signal directly, so no pointer input or layout is needed.
    button.onClick.emit();
    EXPECT_EQ(sounds().playingCount(), 1u);

    engine::log::Capture log;
    // The capture is already running, because the complaint is logged while the component is being
    // added.
    engine_.createNode("bare").addComponent<ButtonSound>();
    EXPECT_TRUE(log.contains("[ButtonSound] \"bare\" has no button to play on"));
}

}  // namespace
