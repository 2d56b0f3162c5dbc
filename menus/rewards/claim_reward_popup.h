#pragma once
// The shared "you got this" panel: find, bomb and paint amounts under a
// caption. A booster's row shows only for an amount above 0, so (0, 0, 0)
// shows the caption alone. It only shows: granting is the caller's job.
// Main thread only.

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "screens/popup_state.h"
#include "screens/state_machine.h"

namespace engine {
class Node;
namespace ui {
class TextGraphic;
}
}  // namespace engine

namespace huebook {

class ClaimRewardPopup : public IStateOf<ClaimRewardPopup, PopupState> {
public:
    engine::Ref<engine::ui::TextGraphic> _textFindAmount, _textBombAmount, _textPaintAmount;
    engine::Ref<engine::Node> _objectFind, _objectBomb, _objectPaint;
    engine::Ref<engine::ui::TextGraphic> _textGuide;
    // The row holding the three objects; hidden when no amount is above 0.
    engine::Ref<engine::Node> _rewards;

    // Pushes the popup over the current state and fills it; callback is
    // accepted for the callers' sake and not called.
    void Show(int findAmount, int bombAmount, int paintAmount, const std::string& message,
              std::function<void()> callback = {});
};

}  // namespace huebook
