// Feeds arbitrary bytes to the two catalogue files, read from the data folder of a headless
// engine as the game reads them. Loads never fail; what loads must save and load back the same.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log_capture.h"
#include "model/json_save_file.h"

namespace {

namespace fs = std::filesystem;
using namespace huebook;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// One engine serves every input of the process, because function-local statics are built on the
// first call only.
engine::Engine& engineForFuzzing() {
    static const fs::path root =
        fs::temp_directory_path() / ("huebook-catalogue-fuzz-" + std::to_string(::getpid()));
    // The comma expression empties and recreates the folder before the engine receives its paths.
    static engine::Engine engine(
        (fs::remove_all(root), fs::create_directories(root / "assets"),
         engine::EngineDesc{.dataFolder = root / "data", .assetsFolder = root / "assets"}));
    return engine;
}

// Adds up the levels over the categories, so sizes 2 and 3 give 5. The round trip compares this
// total.
std::size_t levelCount(const JsonCategoryCollections& collections) {
    std::size_t count = 0;
    for (const auto& category : collections.categories) {
        count += category.levels.size();
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // This has to come before the files are written, since the first call clears the root folder.
    engineForFuzzing();
    engine::log::Capture quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Both files receive the same bytes, so one input exercises both readers.
    for (const char* name : {JsonSaveFile::kCategoryFileName, JsonSaveFile::kDailyFileName}) {
        require(engine::files::writeTextAtomically(JsonSaveFile::folder() / name, text));
    }
    const JsonCategoryCollections categories = JsonSaveFile::LoadCatergory();
    const JsonDailyCollections daily = JsonSaveFile::LoadDaily();

    require(JsonSaveFile::SaveCatergory(categories));
    require(JsonSaveFile::SaveDaily(daily));
    // What was loaded from arbitrary bytes is the reference here: after saving, the second load
    // has to give the same number of levels.
    require(levelCount(JsonSaveFile::LoadCatergory()) == levelCount(categories));
    require(JsonSaveFile::LoadDaily().levels.size() == daily.levels.size());
    return 0;
}
