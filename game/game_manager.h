#pragma once
// The game's session: where start-up begins, the owner of the player's
// progress on every picture, and the judge of every colouring move.
//
// It keeps the played pictures and their progress records, the pictures
// already rewarded and unlocked, the catalogue, and the picture on the play
// screen. Saved as "game_manager". One per scene: leaving the play screen
// reloads the scene, so everything kept across that goes through the save.
// Main thread only.
//
// Sections of the implementation: creation and start-up, picture selection
// and start, colouring, progress, catalogue queries, the save.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "framework/callback.h"
#include "framework/saveable_manager.h"
#include "game/coloring_rule.h"
#include "model/catalogue.h"
#include "model/geometry.h"
#include "model/level_data.h"

namespace huebook {

class GameManager : public GameCore::SaveableManager<GameManager>, public LevelProgressProvider {
public:
    // Scene configuration.
    bool awardHints = false;
    std::int32_t numLevelsBetweenAds = 0;
    // Coins that unlock a premium picture that names no price of its own.
    std::int32_t premiumUnlockCoins = 0;

    // Id of the picture most recently started.
    std::string CurrentImage;
    // Where the latest tap on the picture landed (the bomb effect starts there).
    Vector2 CurrentClickPoint;
    // (short side / long side x 1920 x 0.5, 960), measured at start-up.
    Vector2 ScreenOffset;
    float ScreenRatio = 1.0f;

    // --- Pictures ---------------------------------------------------------
    // The player picked a picture; it starts, or the level popup asks first.
    void LevelSelected(const std::shared_ptr<LevelData>& levelData);
    // Opens a picture on the play screen; autoRestart goes straight back to the menus.
    void StartLevel(const std::shared_ptr<LevelData>& levelData, bool autoRestart);
    const std::shared_ptr<LevelData>& ActiveLevelData() const { return activeLevelData_; }

    // Colours the region of colorIndex under pixel (x, y); false when none may
    // be coloured. Both forms play the colouring rule (game/coloring_rule.h).
    bool TryColorRegion(std::int32_t x, std::int32_t y, std::int32_t colorIndex,
                        bool& levelCompleted, bool& hintAwarded, bool& coinsAwarded);
    // Colours the given region; also records the picture's start time.
    bool TryColorRegion(Region* region, std::int32_t colorIndex, bool& levelCompleted,
                        bool& hintAwarded, bool& coinsAwarded);

    // The same two moves, answering with the whole outcome for the views to play.
    ColorOutcome colorAtPixel(std::int32_t x, std::int32_t y, std::int32_t colorIndex);
    ColorOutcome colorRegion(Region* region, std::int32_t colorIndex);

    // The played record of the picture, or a fresh one (not stored).
    LevelSaveDataRef GetLevelSaveData(const std::string& levelId) override;
    bool IsLevelPlaying(const std::string& levelId) const;
    void UnlockLevel(const std::shared_ptr<LevelData>& levelData);
    void DeleteLevelSaveData(const std::shared_ptr<LevelData>& levelData);

    // --- Catalogue queries (after start-up has loaded the catalogue) -------
    const std::vector<JsonCategoryData>& JsonCategories() const {
        return jsonCategoryCollections_.categories;
    }
    std::vector<JsonLevelDataRef> GetJsonCategoryData(std::size_t indexCategory);
    // Reads the player's own pictures again (one was just made): the "My pictures" category,
    // first of all, while there are any.
    void ReloadMyPictures();
    // The record of one of the player's own pictures; null when there is none of that name.
    JsonLevelDataRef FindMyPicture(const std::string& name) const;
    std::vector<std::shared_ptr<LevelData>> GetCategoryData(std::size_t indexCategory);
    std::vector<JsonLevelDataRef> GetAllJsonCategoryData();
    std::vector<std::shared_ptr<LevelData>> GetAllCategoryData();
    std::vector<JsonDailyData> DailyLevels(int day, int month, int year) const;
    void GetMyWorksJsonLevelDatas(bool showInProgress, std::vector<JsonLevelDataRef>& list) const;
    // The picture after this one in its category as the gallery lists it
    // (newest first, released only), going round to the start and passing
    // finished pictures; null when the picture is in no category or every
    // other picture there is finished.
    JsonLevelDataRef NextPictureInCategory(const std::string& levelId);
    // Whether the record's release date has come (today in UTC).
    bool isReleased(const JsonLevelData& record) const;
    // Loads both catalogue files (start-up does this once the account client is active).
    void loadCatalogue();

    // --- Play screen ------------------------------------------------------
    void CheckTutorial();
    void ShowWait(bool isShowWait, bool soiled);
    // The screen stack switched; leaving "game" ends the active picture.
    void OnSwitchingScreens(const std::string& fromScreen, const std::string& toScreen);

    // --- Save -------------------------------------------------------------
    std::string SaveId() const override { return "game_manager"; }
    GameCore::SaveData Save() override;
    void LoadSaveData(bool exists, const GameCore::SaveData& saveData) override;

    // Whether start-up has loaded the catalogue.
    bool isCatalogueLoaded() const { return catalogueLoaded_; }

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

private:
    engine::Routine initialise();
    void OnLevelLoaded(const std::shared_ptr<LevelData>& levelData, bool success);
    void cancelPendingLoad();
    // The colouring rule's view of the session (an active picture is required).
    ColoringSession coloringSession() const;
    // Keeps the session's tables by a colouring's outcome, has the play screen
    // draw it and sends the game events.
    ColorOutcome applyColoring(ColorOutcome outcome);
    // Carries out the level popup's answer for the picture.
    void applyLevelChoice(const std::shared_ptr<LevelData>& levelData, const std::string& answer);
    void CompletePicture(const std::shared_ptr<LevelData>& levelData);
    std::vector<JsonLevelDataRef> releasedNewestFirst(JsonCategoryData& category);

    std::shared_ptr<LevelData> activeLevelData_;
    bool isLevelLoading_ = false;
    std::int32_t loadId_ = 0;
    std::int32_t numLevelsStarted_ = 0;
    // Played pictures in the order they were first played (the save keeps that order).
    std::vector<std::pair<std::string, LevelSaveDataRef>> playedLevelSaveDatas_;
    JsonCategoryCollections jsonCategoryCollections_;
    JsonDailyCollections jsonDailyCollections_;
    std::set<std::string> unlockedLevels_;
    std::set<std::string> awardedLevels_;
    bool playGame_ = false;
    float timeInGame_ = 0.0f;
    bool checkTutorial_ = false;
    bool catalogueLoaded_ = false;
    GameCore::Action onAppResume_, onAppPause_, onAppQuit_;
};

}  // namespace huebook
