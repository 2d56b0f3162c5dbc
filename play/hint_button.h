#pragma once
// The counter on a booster button, and the booster button as the play screen
// lays it out.
//
// A HintButton shows the balance of one currency ("finds", "bombs",
// "paints"): "+" when it is 0 or less (a tap opens the store), else the
// amount in decimal. From its first frame it follows every change of the
// scene's CurrencyManager, and lets go when destroyed. Without a currency
// manager it shows "+" and logs one "[HintButton]" line. Main thread only.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/sprite_graphic.h"
#include "framework/callback.h"

namespace engine::ui {
class PushButton;
class TextGraphic;
class UiRect;
}  // namespace engine::ui

namespace huebook {

class CurrencyManager;

class HintButton : public engine::Component {
public:
    // The amount's text, the currency it counts, and the badge around the
    // amount that the tutorial hides while a step makes the booster free.
    engine::ui::TextGraphic* hintAmountText = nullptr;
    std::string current;
    engine::Node* notification = nullptr;

    // Shows or hides the badge.
    void ShowNotification(bool state);
    // Shows the currency's amount now (and widens the badge to fit it).
    void UpdateUI();

protected:
    void onFirstFrame() override;
    void onDestroy() override;

private:
    engine::Ref<CurrencyManager> currencies_;
    GameCore::Callback<const std::string&> listener_;
};

// What buildBoosterButton made.
struct BoosterButtonParts {
    engine::Node* root = nullptr;  // named as asked, e.g. "BombButton"
    engine::ui::UiRect* rect = nullptr;
    engine::ui::PushButton* button = nullptr;
    engine::ui::SpriteGraphic* icon = nullptr;
    HintButton* hint = nullptr;
};

// A round booster button theme::kBoosterButton across under parent (centred
// there; place it through rect): a white face with a soft shadow, the icon
// tinted theme::kAccent, and the counter of the currency as a pill badge
// ("Counter", text "Amount") on its upper right. The press plays
// "button-clicked"; the caller adds its handler to button->onClick.
BoosterButtonParts buildBoosterButton(engine::Node& parent, std::string name,
                                      engine::ui::SpriteFrame icon, std::string currency);

}  // namespace huebook
