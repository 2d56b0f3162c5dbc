// Feeds arbitrary bytes to the save files of the game manager and the currency manager, read
// the way the game reads them: written to the save folder of a fresh headless scene, whose save
// manager hands them to the managers. Whatever loads must save again, and the progress records
// must apply to a picture without touching regions it does not have.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log_capture.h"
#include "framework/save_manager.h"
#include "game/currency_manager.h"
#include "game/game_manager.h"
#include "model/level_save_data.h"
#include "model/picture_data.h"

namespace {

namespace fs = std::filesystem;
using namespace huebook;

const fs::path& root() {
    static const fs::path path =
        fs::temp_directory_path() / ("huebook-save-fuzz-" + std::to_string(::getpid()));
    return path;
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A picture of three regions for applyTo.
PictureData smallPicture() {
    PictureData picture;
    picture.Height = 4;
    picture.ColorDatas.resize(2);
    picture.ColorDatas[0].Regions.resize(2);
    picture.ColorDatas[1].Regions.resize(1);
    picture.indexRegions();
    return picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::log::Capture quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fs::remove_all(root());
    fs::create_directories(root() / "assets");
    for (const char* id : {"game_manager", "currency_manager"}) {
        require(engine::files::writeTextAtomically(
            root() / "data" / "SaveFiles" / (std::string(id) + ".json"), std::string(text)));
    }
    {
        engine::Engine engine({.dataFolder = root() / "data", .assetsFolder = root() / "assets"});
        engine.buildDeferred(engine.sceneRoot(), [](engine::Node& node) {
            node.createChild("SaveManager").addComponent<GameCore::SaveManager>().SkipSaving = true;
            node.createChild("CurrencyManager").addComponent<CurrencyManager>().currencyInfos = {
                {.id = "coins", .startingAmount = 50}, {.id = "finds", .startingAmount = 3}};
            node.createChild("GameManager").addComponent<GameManager>();
        });
        // What loaded saves again and loads back.
        for (GameCore::ISaveable* saveable :
             {static_cast<GameCore::ISaveable*>(GameManager::Instance()),
              static_cast<GameCore::ISaveable*>(CurrencyManager::Instance())}) {
            const GameCore::SaveData saved = saveable->Save();
            require(engine::json::parseOrdered(saved.dump(), "fuzz").has_value());
        }
        (void)CurrencyManager::Instance()->GetAmount("coins");
    }

    // The progress record on its own, as a picture's entry of the game manager's file holds it.
    if (const auto json = engine::json::parseOrdered(text, "fuzz")) {
        LevelSaveData record;
        record.FromJson(*json);
        LevelSaveData again;
        again.FromJson(record.ToJson());
        require(again.coloredRegions == record.coloredRegions);
        PictureData picture = smallPicture();
        record.applyTo(picture);
    }
    return 0;
}
