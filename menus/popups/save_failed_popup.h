#pragma once
// Tells the player, plainly and once, that their progress could not be
// written (a full disk, a folder that cannot be written). The save manager
// keeps the progress in memory and keeps trying; the log file holds the
// details. Asked for through the popup registry (popup_ids::kSaveFailed)
// whenever the save manager raises OnWriteFailed and it is not on top. It
// counts as told when the player closes it (OK or the back key): shown and
// then covered by a screen (a picture opening at that moment), it comes back
// with the next failed try; once closed, only after saving worked again and
// failed anew.

#include <string>

#include "engine/core/object.h"
#include "screens/popup_state.h"

namespace engine::ui {
class TextGraphic;
}

namespace huebook {

class SaveFailedPopup : public PopupState {
public:
    inline static const std::string kTitle = "Progress not saved";
    inline static const std::string kMessage =
        "Your progress could not be saved, perhaps because the device is full. The game keeps "
        "trying and saves it as soon as it can.";

    engine::Ref<engine::ui::TextGraphic> messageText;

    void onExit() override;
};

}  // namespace huebook
