/*
 * Holds one picked-up picture request and hands it to the menu when the menu is able to take it.
 * configureStartPicture fills the shared request, and onFrame polls until the catalogue is loaded
 * and the main screen is current, then taps the matching entry. Frames before that leave the
 * request untouched.
 */
#include "app/start_picture.h"

#include <string>

#include "engine/core/data_folder.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "game/game_manager.h"
#include "game/screen_ids.h"
#include "menus/main/main_screen.h"
#include "model/catalogue.h"
#include "screens/screen_manager.h"

namespace huebook {

namespace {

struct Request {
    std::string name;
    bool pending = false;
};

Request& request() {
    static Request stored;
    return stored;
}

}  // namespace

void configureStartPicture(std::span<const char* const> args) {
    // With no name found the request stays unarmed, so onFrame then reacts only to a picture left
    // by the play screen.
    request().name = std::string(engine::findFlagValue(args, "--picture"));
    request().pending = !request().name.empty();
}

void StartPicture::onFrame() {
    if (!request().pending && !ScreenManager::hasPictureAfterBack())
        return;
    // The menu is ready once the screen manager has shown it.
    GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
    ScreenManager* screens = ScreenManager::Exists() ? ScreenManager::Instance() : nullptr;
    if (!game || !game->isCatalogueLoaded() || !screens ||
        screens->CurrentScreenId() != screen_ids::kMain)
        return;
    // The flag's picture first; a picture the play screen asked for on its way out after.
    const std::string name =
        request().pending ? request().name : ScreenManager::takePictureAfterBack();
    // Cleared before the search, so an unknown name is logged once instead of on every frame.
    request().pending = false;
    for (const JsonLevelDataRef& entry : game->GetAllJsonCategoryData()) {
        if (entry && entry->name == name) {
            if (MainScreen* menu = MainScreen::Instance())
                menu->OnTapPicture(entry);
            return;
        }
    }
    engine::log::error(engine::str("[StartPicture] The library has no picture named \"", name,
                                   "\"; the menu stays"));
}

}  // namespace huebook
