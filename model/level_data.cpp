/*
 * Ties together a picture's identity, its progress record and its parsed level file. The identity
 * is refreshed from the catalogue record while that lives, or parsed once from a two-line text
 * when there never was a record. The progress record is looked up under that identity and then
 * cached. Whenever it or the level file is set, the two are matched against each other. The colour
 * queries read only the level file, so it must be set before they can answer.
 */
#include "model/level_data.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace huebook {

namespace {
LevelProgressProvider* currentProvider = nullptr;
}

void LevelProgressProvider::registerProvider(LevelProgressProvider* provider) {
    currentProvider = provider;
}

void LevelProgressProvider::unregisterProvider(LevelProgressProvider* provider) {
    // Only the provider still in place clears the slot: if B was registered after A, a late
    // unregister of A leaves B current.
    if (currentProvider == provider)
        currentProvider = nullptr;
}

LevelProgressProvider* LevelProgressProvider::current() {
    return currentProvider;
}

// An expired weak pointer looks just like one that was never set, so hadRecord_ remembers that a
// record existed.
LevelData::LevelData(const JsonLevelDataRef& record)
    : jsonLevelData_(record), hadRecord_(record != nullptr) {
    if (record) {
        id_ = record->name;
        resourcesPath_ = record->resourcesPath;
    }
}

LevelData::LevelData(LevelIdentityText levelFile) : levelFile_(std::move(levelFile)) {}

std::shared_ptr<LevelData> LevelData::attach(const JsonLevelDataRef& record) {
    if (!record)
        return nullptr;
    if (!record->levelData) {
        auto level = std::make_shared<LevelData>(record);
        if (auto* engine = engine::Engine::currentOrNull()) {
            std::string path = "Levels/Premium/" + record->name;
            // The record's name becomes part of a path, so it is checked before loading; a refused
            // path or missing text still leaves a usable handle.
            if (engine::Resources::isSafePath(path)) {
                if (auto text = engine->resources().loadText(path)) {
                    level->levelFile_ = LevelIdentityText{record->name, *text};
                }
            }
        }
        record->levelData = std::move(level);
    }
    return record->levelData;
}

bool LevelData::parseIdentity() {
    if (levelFileParsed_)
        return true;
    if (auto record = jsonLevelData_.lock()) {
        // Read afresh each time: the record may have been renamed meanwhile.
        id_ = record->name;
        resourcesPath_ = record->resourcesPath;
        return true;
    }
    if (hadRecord_ || !levelFile_)
        return false;  // the record is gone: keep the last identity
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::string& text = levelFile_->text;
    // The <= lets text after the last newline count as a line, even when empty. "7\nart/7" gives
    // "7" and "art/7"; a newline at the end would add an empty third line, which is logged below
    // while the first two are still used.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() != 2) {
        engine::log::error(engine::str("[LevelData] ", levelFile_->assetName,
                                       " should hold two lines: the id and the resource path"));
    }
    if (lines.size() < 2)
        return false;
    id_ = lines[0];
    resourcesPath_ = lines[1];
    // The text never changes, so one parse is enough; the record branch leaves this unset and
    // copies again on each call.
    levelFileParsed_ = true;
    return true;
}

// The reference points at a member that a later call may rewrite after the record is renamed, so
// copy it to keep an old value.
const std::string& LevelData::Id() {
    parseIdentity();
    return id_;
}

const std::string& LevelData::ResourcesPath() {
    parseIdentity();
    return resourcesPath_;
}

const LevelSaveDataRef& LevelData::LevelSaveData() {
    if (!levelSaveData_) {
        LevelProgressProvider* provider = LevelProgressProvider::current();
        levelSaveData_ = provider ? provider->GetLevelSaveData(Id()) : nullptr;
        if (!levelSaveData_)
            levelSaveData_ = std::make_shared<huebook::LevelSaveData>();
        keepRecordInPicture();
    }
    return levelSaveData_;
}

// Passing null drops the cached record, and the next LevelSaveData call fetches one again.
void LevelData::SetLevelSaveData(LevelSaveDataRef record) {
    levelSaveData_ = std::move(record);
    keepRecordInPicture();
}

void LevelData::setLevelFileData(std::unique_ptr<huebook::LevelFileData> data) {
    levelFileData_ = std::move(data);
    keepRecordInPicture();
}

void LevelData::keepRecordInPicture() {
    // Stored progress is outside input: once both are at hand, regions the
    // picture does not have leave the record before anything saves it again.
    // A picture without regions judges nothing (the progress stays).
    if (levelSaveData_ && levelFileData_ && !levelFileData_->PictureData.AllRegions.empty())
        levelSaveData_->keepRegionsOf(levelFileData_->PictureData.AllRegions.size());
}

bool LevelData::IsColorComplete(std::int32_t colorIndex, float& progress) const {
    // Set before the checks, so a failed query reports everything still to do.
    progress = 1.0f;
    if (!levelFileData_) {
        engine::log::error(
            "[LevelData] IsColorRegionComplete | LevelFileData has not been loaded.");
        return false;
    }
    const auto& colors = levelFileData_->PictureData.ColorDatas;
    if (colorIndex < 0 || static_cast<std::size_t>(colorIndex) >= colors.size()) {
        engine::log::error(
            engine::str("[LevelData] IsColorRegionComplete | no colour ", colorIndex));
        return false;
    }
    const auto& regions = colors[static_cast<std::size_t>(colorIndex)].Regions;
    // With four regions of which one is coloured, three are counted and progress becomes 0.75; it
    // reaches 0 when the colour is done.
    int uncoloured = 0;
    for (const auto& region : regions)
        uncoloured += region.IsColored ? 0 : 1;
    // A colour without regions reports 0 / 0, as the palette expects of it.
    progress = static_cast<float>(uncoloured) / static_cast<float>(regions.size());
    return uncoloured == 0;
}

bool LevelData::AllRegionsColored() const {
    if (!levelFileData_) {
        engine::log::error("[LevelData] AllRegionsColored | LevelFileData has not been loaded.");
        return false;
    }
    for (const auto& color : levelFileData_->PictureData.ColorDatas) {
        if (!color.IsCompletelyColored())
            return false;
    }
    return true;
}

std::int32_t LevelData::GetSmallestUncoloredRegion(std::int32_t colorIndex) const {
    if (!levelFileData_) {
        engine::log::error(
            "[LevelData] GetRandomUncoloredRegion | LevelFileData has not been loaded.");
        return -1;
    }
    const auto& colors = levelFileData_->PictureData.ColorDatas;
    if (colorIndex < 0 || static_cast<std::size_t>(colorIndex) >= colors.size())
        return -1;
    std::int32_t best = -1;
    std::size_t fewest = 0;
    for (const auto& region : colors[static_cast<std::size_t>(colorIndex)].Regions) {
        if (region.IsColored)
            continue;
        // The first uncoloured region is taken whatever its size, and the strict comparison keeps
        // the earlier one on a tie: run counts 5, 3, 3 pick the second region. When all are
        // coloured, best stays -1.
        if (best < 0 || region.Ranges.size() < fewest) {
            best = region.Index;
            fewest = region.Ranges.size();
        }
    }
    return best;
}

}  // namespace huebook
