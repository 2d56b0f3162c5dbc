#pragma once
// The three first-use lessons of the play screen, one per picture started: pick
// a colour (the find is free meanwhile), then the bomb, then the paint booster,
// each booster free once. A step shows a mask that leaves only its control
// open and a guide bubble beside it; using the control ends the step. Which
// steps have been shown is saved as "tutorial_manager": {"states":[1,0,0]}.
// A step is marked shown when it starts, so one left unfinished is not offered
// again. Main thread only.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "framework/callback.h"
#include "framework/saveable_manager.h"
#include "game/game_ports.h"

namespace engine {
class Node;
namespace ui {
class UiRect;
}
}  // namespace engine

namespace huebook {

class ColorList;
class GameScreen;

class TutorialManager : public GameCore::SaveableManager<TutorialManager>, public TutorialPort {
public:
    // Step indices in tutorialStates.
    static constexpr int kStepFind = 0;
    static constexpr int kStepBomb = 1;
    static constexpr int kStepPaint = 2;
    // The stored preferences of older installations.
    static constexpr const char* kLegacyFindKey = "tutorial_find";
    static constexpr const char* kLegacyBombKey = "tutorial_bomb";
    static constexpr const char* kLegacyPaintKey = "tutorial_paint";
    // The guide sits this far below a booster button.
    static constexpr float kGuideBelowButton = 180.0f;

    std::array<std::int32_t, 3> tutorialStates{0, 0, 0};
    bool TutorialFind = false;
    bool TutorialBomb = false;
    bool TutorialPaint = false;

    // Starts the next step not shown yet; false when all three have been.
    bool CheckTutorial() override;
    void TutorialTapBomb() override;
    void TutorialTapPaint() override;
    void TutorialTapColor(std::int32_t index) override;
    void CleanTutorial() override;
    Running currentTutorial() override;

    // The guide's message, empty while no guide shows.
    std::string guideText() const;
    bool maskShown() const { return static_cast<bool>(_mask); }
    bool guideShown() const { return static_cast<bool>(_guide); }

    std::string SaveId() const override { return "tutorial_manager"; }
    GameCore::SaveData Save() override;
    void LoadSaveData(bool exists, const GameCore::SaveData& saveData) override;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void ShowTutorial(engine::ui::UiRect* button, const std::string& text);
    void showMask(GameScreen& screen, engine::ui::UiRect* hole);
    void showGuide(GameScreen& screen, engine::ui::UiRect* at, float below,
                   const std::string& text);
    void setGuideText(const std::string& text);
    void removeMask();
    void unsubscribeColor();

    engine::Ref<engine::Node> _mask;
    engine::Ref<engine::Node> _guide;
    std::string guideText_;
    GameCore::Callback<std::int32_t> colorTapped_;
    engine::Ref<ColorList> subscribedList_;
};

}  // namespace huebook
