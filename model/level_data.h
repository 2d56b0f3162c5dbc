#pragma once
// The game's handle on one catalogue picture: its identity, its progress
// record, and, while loaded, its parsed level file.
//
// A LevelData is owned by its catalogue record (JsonLevelData::levelData) and
// refers back to it weakly, so a reloaded catalogue frees the old pictures.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/catalogue.h"
#include "model/level_file.h"
#include "model/level_save_data.h"

namespace huebook {

// Where LevelData gets a picture's stored progress: the game manager, once it
// exists. Until one is registered a fresh record stands in.
class LevelProgressProvider {
public:
    virtual ~LevelProgressProvider() = default;
    // The stored record of a played picture, else a fresh one (unlocked when
    // the picture is in the unlocked set).
    virtual LevelSaveDataRef GetLevelSaveData(const std::string& id) = 0;

    static void registerProvider(LevelProgressProvider* provider);
    static void unregisterProvider(LevelProgressProvider* provider);
    static LevelProgressProvider* current();
};

// A two-line identity text, as the game ships it for pictures without a record.
struct LevelIdentityText {
    std::string assetName;
    std::string text;
};

class LevelData {
public:
    explicit LevelData(const JsonLevelDataRef& record);
    explicit LevelData(LevelIdentityText levelFile);

    // Creates the record's handle the first time a screen needs it; the identity
    // text "Levels/Premium/<name>" is attached when the game ships one.
    static std::shared_ptr<LevelData> attach(const JsonLevelDataRef& record);

    // The record's current name and resource path; without a record, the two
    // lines of the identity text (false: the text has fewer than two lines).
    const std::string& Id();
    const std::string& ResourcesPath();

    // The cached progress record, fetched on first read and shared from then on.
    // While the picture is loaded, the record keeps only regions it has.
    const LevelSaveDataRef& LevelSaveData();
    void SetLevelSaveData(LevelSaveDataRef record);

    // Null until loaded.
    huebook::LevelFileData* LevelFileData() const { return levelFileData_.get(); }
    void setLevelFileData(std::unique_ptr<huebook::LevelFileData> data);

    // Whether every region of the colour is coloured; progress = share still to do.
    bool IsColorComplete(std::int32_t colorIndex, float& progress) const;
    bool AllRegionsColored() const;
    // Index within the colour of its uncoloured region with the fewest runs, or -1.
    std::int32_t GetSmallestUncoloredRegion(std::int32_t colorIndex) const;

    JsonLevelDataRef jsonLevelData() const { return jsonLevelData_.lock(); }

    std::int32_t coinsToAward = 0;
    bool locked = false;
    std::int32_t coinsToUnlock = 0;

private:
    bool parseIdentity();
    void keepRecordInPicture();

    std::weak_ptr<JsonLevelData> jsonLevelData_;
    bool hadRecord_ = false;
    std::optional<LevelIdentityText> levelFile_;
    bool levelFileParsed_ = false;
    std::string id_;
    std::string resourcesPath_;
    LevelSaveDataRef levelSaveData_;
    std::unique_ptr<huebook::LevelFileData> levelFileData_;
};

}  // namespace huebook
