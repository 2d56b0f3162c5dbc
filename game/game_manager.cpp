/*
 * Takes a picture from the player's tap to its completion and keeps the progress of the pictures
 * played. Start-up restores the save, puts the popups into the scene and, once the account client
 * is ready, loads the catalogue that the list queries read. A tap goes through LevelSelected,
 * perhaps a popup and applyLevelChoice, to StartLevel, which asks LoadManager for the data and
 * hears back in OnLevelLoaded. Colouring calls end in applyColoring, which records the first
 * coloured region, the reward and the completion, and raises the events. Screens, ads, tracking
 * and the tutorial are reached through ports that may be absent, so they are looked up at each
 * use.
 */
#include "game/game_manager.h"

#include <algorithm>
#include <chrono>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "framework/runner.h"
#include "framework/save_manager.h"
#include "game/coloring_rule.h"
#include "game/currency_manager.h"
#include "game/game_event_manager.h"
#include "game/game_ports.h"
#include "game/global.h"
#include "game/level_choice_rule.h"
#include "game/screen_ids.h"
#include "game/tesmar_playfab.h"
#include "model/json_save_file.h"
#include "model/load_manager.h"
#include "model/my_pictures.h"

namespace huebook {

namespace {

// The popups every scene carries, instantiated on the manager's first frame.
constexpr const char* kPopupResources[] = {
    "Menu/MenuPopupSelectedLevel",    "Menu/MenuPopupSettings",
    "Menu/MenuPopupClaimReward",      "Menu/MenuPopupStore",
    "Menu/MenuPopupDailyReward",      "Menu/MenuPopupNoInternet",
    "Menu/MenuPopupConfirmExit",      "Menu/MenuPopupCloudSave",
    "Menu/MenuPopupCloudSaveConfirm", "Menu/MenuPopupCloudLoadConfirm",
    "Menu/MenuPopupCloudLoadPrompt",
};

void send(const char* eventId, GameCore::EventData data = {}) {
    // Without an event manager in the scene the event is dropped silently.
    if (GameEventManager::Exists())
        GameEventManager::Instance()->SendEvent(eventId, std::move(data));
}

// "yyyyMMdd" read as an integer; text that does not parse counts as 0.
long dateNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        long value = std::stol(text, &used);
        // Requiring the whole text to be used makes "20240105x" count as 0 rather than as
        // 20240105. A date of 0 is at or before any day, so isReleased lets such a picture
        // through, and it sorts behind the dated ones.
        return used == text.size() ? value : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

// --- Creation and start-up ---------------------------------------------------

void GameManager::onCreate() {
    engine::log::setOutputEnabled(false);
    engine().setTargetFrameRate(60);
    SaveableManager::onCreate();
    // LoadSaveData only adds to these three collections, so they have to be emptied before the
    // save is read.
    playedLevelSaveDatas_.clear();
    unlockedLevels_.clear();
    awardedLevels_.clear();
    LevelProgressProvider::registerProvider(this);
    InitSave();

    const auto& screen = engine().screen();
    float shortSide = static_cast<float>(std::min(screen.width, screen.height));
    float longSide = static_cast<float>(std::max(screen.width, screen.height));
    // Sorting the sides first makes the result independent of orientation: 1080 by 1920 and 1920
    // by 1080 both give a ratio of 0.5625 and an offset of (540, 960). A screen without a size
    // leaves both values as they were instead of dividing by zero.
    if (longSide > 0) {
        ScreenRatio = shortSide / longSide;
        ScreenOffset = Vector2{ScreenRatio * 1920.0f * 0.5f, 960.0f};
    }

    // The three actions are kept as members because onDestroy needs the same objects to take them
    // off the Runner again.
    onAppResume_ =
        GameCore::Action([] { engine::log::info("GameManager On Application Resume!"); });
    onAppPause_ = GameCore::Action([] {});
    // A weak reference: the handler tests it before doing anything, so it does nothing for a
    // manager that is gone.
    engine::Ref<GameManager> self(this);
    onAppQuit_ = GameCore::Action([self] {
        engine::log::info("GameManager On Application Quit!");
        PlayScreenPort* play = PortSlot<PlayScreenPort>::get();
        // Only a picture still in progress gets its thumbnail saved on quitting; without a play
        // screen there is nothing to save.
        if (!self || !play || play->isCurrentPictureComplete())
            return;
        // A failed thumbnail is logged and goes no further, so it can't throw out of the quit
        // notification.
        try {
            play->OnSaveThumbnailToDevice();
        } catch (const std::exception& e) {
            engine::log::error(
                engine::str("[GameManager] Saving the thumbnail failed: ", e.what()));
        }
    });
    GameCore::Runner::OnAppResume.add(onAppResume_);
    GameCore::Runner::OnAppPause.add(onAppPause_);
    GameCore::Runner::OnAppQuit.add(onAppQuit_);
}

void GameManager::onFirstFrame() {
    engine::Resources& resources = engine().resources();
    // This comes before initialise() starts, because that routine takes a missing account client
    // as leave to go on with the stored catalogue.
    if (!TesmarPlayfab::Instance() && resources.hasPrefab("Menu/TesmarApp")) {
        resources.instantiate("Menu/TesmarApp", engine().sceneRoot());
    }
    // Popups for which the resources hold no prefab are skipped without a message.
    for (const char* popup : kPopupResources) {
        if (resources.hasPrefab(popup))
            resources.instantiate(popup, engine().sceneRoot());
    }
    startRoutine(initialise());
}

// Start-up as a coroutine, shown behind the wait indicator. The catalogue is loaded before the
// screens are initialised, and the cloud save version is checked last, after the indicator is
// gone.
engine::Routine GameManager::initialise() {
    ScreensPort* screens = PortSlot<ScreensPort>::get();
    if (screens)
        screens->showMenuWait(true);
    // Without an account client there is nothing to wait for: the stored catalogue is used.
    co_await engine::waitUntil([] {
        // The client is looked up afresh at each poll, so one that disappears during the wait ends
        // it too.
        TesmarPlayfab* client = TesmarPlayfab::Instance();
        return !client || client->IsActive();
    });
    loadCatalogue();
    // Frames may have passed during the wait, so the pointer taken before it may be stale and the
    // port is asked for again.
    if ((screens = PortSlot<ScreensPort>::get()))
        screens->initializeScreens();
    if (Global* global = Global::Instance())
        global->Init();
    if (SessionServicesPort* services = PortSlot<SessionServicesPort>::get()) {
        services->initAchievements();
    }
    if ((screens = PortSlot<ScreensPort>::get()))
        screens->showMenuWait(false);
    if (GameCore::SaveManager::Exists())
        GameCore::SaveManager::Instance()->CheckCloudSaveVersion();
}

void GameManager::loadCatalogue() {
    jsonCategoryCollections_ = JsonSaveFile::LoadCatergory();
    jsonDailyCollections_ = JsonSaveFile::LoadDaily();
    // Has to follow the assignment of the categories, which would otherwise wipe out the player's
    // own category that this call inserts.
    ReloadMyPictures();
    catalogueLoaded_ = true;
}

// Safe to repeat in the sense that the old category is removed before a new one is built, so it
// never appears twice. With no pictures there is no such category at all. The indexes of the other
// categories shift by one when it appears or goes, and GetJsonCategoryData takes such indexes.
void GameManager::ReloadMyPictures() {
    auto& categories = jsonCategoryCollections_.categories;
    std::erase_if(categories, [](const JsonCategoryData& category) {
        return category.displayName == kMyPicturesCategory;
    });
    std::vector<MyPicture> pictures = loadMyPictures(engine().dataFolder());
    // The player's own pictures come first: they are what they came back for.
    if (!pictures.empty())
        categories.insert(categories.begin(), myPicturesCategory(pictures));
}

// Searches the player's own category only, so a catalogue picture of the same name is not found
// here; null when there is none.
JsonLevelDataRef GameManager::FindMyPicture(const std::string& name) const {
    for (const auto& category : jsonCategoryCollections_.categories) {
        if (category.displayName != kMyPicturesCategory)
            continue;
        for (const auto& record : category.levels) {
            if (record && record->name == name)
                return record;
        }
    }
    return nullptr;
}

void GameManager::onDestroy() {
    // Taken off first, so that the Runner can't call into a manager that is being torn down.
    GameCore::Runner::OnAppResume.remove(onAppResume_);
    GameCore::Runner::OnAppPause.remove(onAppPause_);
    GameCore::Runner::OnAppQuit.remove(onAppQuit_);
    LevelProgressProvider::unregisterProvider(this);
    SaveableManager::onDestroy();
}

void GameManager::onFrame() {
    if (!playGame_)
        return;
    timeInGame_ += engine().clock().deltaTime();
    // Time is reported in steps of 5 seconds. The timer restarts from 0, so the part beyond is
    // dropped: 4.99 plus a frame of 0.03 makes 5.02 and is reported as 5.
    if (timeInGame_ <= 5.0f)
        return;
    timeInGame_ = 0.0f;
    // The step is used up even with no active picture; it is then simply not reported.
    if (activeLevelData_) {
        std::string name = activeLevelData_->Id();
        track([&](TrackingPort& t) { t.SetDurationPicture(name, 5); });
    }
}

// --- Picture selection and start ----------------------------------------------

void GameManager::LevelSelected(const std::shared_ptr<LevelData>& levelData) {
    if (!levelData)
        return;
    const LevelPick pick = levelPick(*levelData, IsLevelPlaying(levelData->Id()));
    // A locked picture without a price of its own gets the general premium price. It is written
    // into the picture, so the popup and the choice rule work from the same number.
    if (pick.needsUnlock && levelData->coinsToUnlock <= 0)
        levelData->coinsToUnlock = premiumUnlockCoins;
    if (!pick.askFirst) {
        StartLevel(levelData, false);
        return;
    }
    LevelPopupPort* popup = PortSlot<LevelPopupPort>::get();
    if (!popup) {
        // Never open a picture that asks first without the question.
        engine::log::error("[GameManager] No level popup to ask about " + levelData->Id());
        return;
    }
    // The answer may come when the manager is gone, hence the weak reference; the picture itself
    // is kept alive by the captured shared pointer.
    engine::Ref<GameManager> self(this);
    popup->Show(levelData, pick.needsUnlock, [self, levelData](const std::string& answer) {
        if (self)
            self->applyLevelChoice(levelData, answer);
    });
}

void GameManager::applyLevelChoice(const std::shared_ptr<LevelData>& levelData,
                                   const std::string& answer) {
    CurrencyManager* currencies = CurrencyManager::Exists() ? CurrencyManager::Instance() : nullptr;
    // The rule decides what the answer means and the steps below carry it out. It may receive a
    // null currency manager.
    const LevelChoiceOutcome outcome = levelChoiceOutcome(answer, *levelData, currencies);
    // The order counts: progress is cleared and the picture unlocked before StartLevel, so that
    // the load starts from the new state.
    if (outcome.clearProgress)
        DeleteLevelSaveData(levelData);
    if (outcome.unlock)
        UnlockLevel(levelData);
    if (outcome.start)
        StartLevel(levelData, outcome.backToMenus);
    if (outcome.forceInterstitial) {
        if (AdsPort* ads = PortSlot<AdsPort>::get())
            ads->ForceShowInterstitial();
    }
    if (outcome.reportRestart) {
        std::string name = levelData->Id();
        track([&](TrackingPort& t) { t.LogEventPictureRestarted(name); });
    }
}

// Gives up the load under way, if there is one. It is identified by the active picture's id
// together with loadId_, so this must run while activeLevelData_ still names the old picture. No
// load-finished event is sent for a cancelled load.
void GameManager::cancelPendingLoad() {
    if (!isLevelLoading_ || !activeLevelData_)
        return;
    if (LoadManager::Exists())
        LoadManager::Instance()->Cancel(activeLevelData_->Id(), loadId_);
    isLevelLoading_ = false;
}

void GameManager::StartLevel(const std::shared_ptr<LevelData>& levelData, bool autoRestart) {
    if (!levelData)
        return;
    playGame_ = true;
    // Each start counts its playing time from 0, so seconds spent on the previous picture aren't
    // reported for this one.
    timeInGame_ = 0.0f;
    try {
        ScreensPort* screens = PortSlot<ScreensPort>::get();
        if (screens)
            screens->showMenuWait(true);
        CurrentImage = levelData->Id();
        if (PlayScreenPort* play = PortSlot<PlayScreenPort>::get())
            play->activateRoot();
        // Must come before the next line: afterwards the old picture's id is lost and its load
        // could no longer be cancelled.
        cancelPendingLoad();
        activeLevelData_ = levelData;

        engine::Ref<GameManager> self(this);
        LoadManager* loader = LoadManager::Exists() ? LoadManager::Instance() : nullptr;
        loadId_ = loader
                      ? loader->LoadLevel(levelData,
                                          [self](const std::shared_ptr<LevelData>& level, bool ok) {
                                              if (self)
                                                  self->OnLevelLoaded(level, ok);
                                          })
                      : 0;
        // Three outcomes follow. Without a loader the load is reported as failed, a non-zero id
        // means the callback will answer later, and 0 means the data is already there and is
        // reported as loaded at once.
        if (!loader) {
            engine::log::error("[GameManager] There is no LoadManager in the scene");
            OnLevelLoaded(levelData, false);
        } else if (loadId_ != 0) {
            // Relies on the callback coming after LoadLevel has returned. If it ran inside that
            // call, this line would raise the flag again with nothing left to lower it.
            isLevelLoading_ = true;
            send(gameevents::kLevelLoading);
        } else {
            OnLevelLoaded(levelData, true);
        }
        if ((screens = PortSlot<ScreensPort>::get()))
            screens->Show(screen_ids::kGame);

        std::string name = levelData->Id();
        auto record = levelData->jsonLevelData();
        track([&](TrackingPort& t) {
            t.LogEventPictureFirstStarted(name);
            t.LogEventFirstPictureStarted(name);
            t.LogEventDailyPictureFirstStarted(name, record.get());
        });

        ++numLevelsStarted_;
        // With numLevelsBetweenAds at 3, the first three starts show nothing and the fourth asks
        // for an ad. The count returns to 0 only when one was shown, so after a miss the next
        // start asks again.
        if (numLevelsBetweenAds < numLevelsStarted_) {
            AdsPort* ads = PortSlot<AdsPort>::get();
            if (ads && ads->ShowInterstitialAd())
                numLevelsStarted_ = 0;
        }
        if ((screens = PortSlot<ScreensPort>::get())) {
            screens->releaseMenusForPlay();
            // The game screen has been shown by now, so Back leaves from there.
            if (autoRestart)
                screens->Back();
        }
    } catch (const std::exception& e) {
        // Whatever was done before the exception stays in force, including the active picture if
        // it was already set.
        engine::log::error(
            engine::str("[GameManager] Starting ", levelData->Id(), " failed: ", e.what()));
    }
}

// Reached from the loader's callback and directly from StartLevel. In the direct cases no loading
// event came first, so listeners can't count on the two events coming in pairs.
void GameManager::OnLevelLoaded(const std::shared_ptr<LevelData>&, bool success) {
    isLevelLoading_ = false;
    send(gameevents::kLevelLoadFinished, {success});
}

void GameManager::OnSwitchingScreens(const std::string& fromScreen, const std::string&) {
    // Only leaving the game screen ends the active picture. From then on colouring calls return an
    // empty outcome until another picture is started.
    if (fromScreen != screen_ids::kGame || !activeLevelData_)
        return;
    cancelPendingLoad();
    activeLevelData_.reset();
}

// --- Colouring -------------------------------------------------------------

bool GameManager::TryColorRegion(std::int32_t x, std::int32_t y, std::int32_t colorIndex,
                                 bool& levelCompleted, bool& hintAwarded, bool& coinsAwarded) {
    // All three flags are written on every call, also when nothing was coloured, so the caller
    // needn't set them beforehand.
    const ColorOutcome outcome = colorAtPixel(x, y, colorIndex);
    levelCompleted = outcome.levelCompleted;
    hintAwarded = outcome.hintAwarded;
    coinsAwarded = outcome.coinsAwarded;
    return outcome.colored();
}

bool GameManager::TryColorRegion(Region* region, std::int32_t colorIndex, bool& levelCompleted,
                                 bool& hintAwarded, bool& coinsAwarded) {
    const ColorOutcome outcome = colorRegion(region, colorIndex);
    levelCompleted = outcome.levelCompleted;
    hintAwarded = outcome.hintAwarded;
    coinsAwarded = outcome.coinsAwarded;
    return outcome.colored();
}

ColorOutcome GameManager::colorAtPixel(std::int32_t x, std::int32_t y, std::int32_t colorIndex) {
    // coloringSession dereferences the active picture, so this test has to come before it.
    if (!activeLevelData_)
        return {};
    return applyColoring(colorRegionAt(*activeLevelData_, x, y, colorIndex, coloringSession()));
}

ColorOutcome GameManager::colorRegion(Region* region, std::int32_t colorIndex) {
    if (!activeLevelData_)
        return {};
    // The rule takes the time as seconds since the clock's epoch, with fractions.
    const auto now = engine().clock().utcNow().time_since_epoch();
    return applyColoring(colorGivenRegion(*activeLevelData_, region, colorIndex,
                                          std::chrono::duration<double>(now).count(),
                                          coloringSession()));
}

// A snapshot of what the colouring rule needs to know, taken before the region is coloured. For an
// untouched picture isPlaying is therefore still false at its first region, since applyColoring
// records the picture only afterwards.
ColoringSession GameManager::coloringSession() const {
    const std::string& id = activeLevelData_->Id();
    return {.isPlaying = IsLevelPlaying(id),
            .alreadyRewarded = awardedLevels_.contains(id),
            .awardHints = awardHints,
            .currencies = CurrencyManager::Exists() ? CurrencyManager::Instance() : nullptr};
}

// Carries out the consequences of a colouring that the rule has already decided. An outcome that
// coloured nothing is passed back untouched, and its region isn't read.
ColorOutcome GameManager::applyColoring(ColorOutcome outcome) {
    if (!outcome.colored())
        return outcome;
    if (PlayScreenPort* play = PortSlot<PlayScreenPort>::get())
        play->ColorRegion(*outcome.region);

    // Copied, because a handler of the event below may end the active picture while the id is
    // still needed.
    const std::string id = activeLevelData_->Id();
    if (outcome.firstColoring) {
        // The list holds the picture's record by reference, so Save writes what the record
        // contains at that time. Adding it before the event lets handlers see the picture as
        // played.
        playedLevelSaveDatas_.emplace_back(id, activeLevelData_->LevelSaveData());
        send(gameevents::kLevelPlayed, {activeLevelData_});
    }
    if (!outcome.levelCompleted)
        return outcome;
    // Entered before CompletePicture saves, so the award is written along with the completion and
    // isn't granted again after a restart.
    if (outcome.rewarded)
        awardedLevels_.insert(id);
    auto completed = activeLevelData_;  // a handler may end the active picture
    send(gameevents::kLevelCompleted, {completed});
    CompletePicture(completed);
    return outcome;
}

void GameManager::CompletePicture(const std::shared_ptr<LevelData>& levelData) {
    std::string name = levelData->Id();
    auto record = levelData->jsonLevelData();
    // Reported before the counter below moves: tracking tells firsts by it.
    track([&](TrackingPort& t) {
        t.LogEventPictureRecompleted(name);
        t.LogEventPictureFirstCompleted(name);
        t.LogEventFirstPictureCompleted(name);
        t.LogEventDailyPictureFirstCompleted(name, record.get());
    });
    auto& preferences = engine().preferences();
    std::string key = "Complete_" + name;
    // A missing key reads as 0, so the first completion of "cat" stores 1 under "Complete_cat" and
    // the second stores 2.
    preferences.setInt(key, preferences.getInt(key, 0) + 1);
    // Saved at once: the count tells first completions from repeated ones,
    // and a run that ends without the save at exit must not lose it.
    if (!preferences.save())
        engine::log::error("[GameManager] The completion count of " + name + " was not saved");
    // The finished picture and its rewards are written now: closing the game
    // during the replay must not take the completion with it.
    if (GameCore::SaveManager::Exists()) {
        GameCore::SaveManager* saves = GameCore::SaveManager::Instance();
        if (!saves->SaveOne(*this))
            engine::log::error("[GameManager] The completion of " + name + " was not saved");
        if (CurrencyManager::Exists())
            saves->SaveOne(*CurrencyManager::Instance());
    }
    track([](TrackingPort& t) { t.LogEventFinishedGameCount(); });
}

// --- Progress ----------------------------------------------------------------

LevelSaveDataRef GameManager::GetLevelSaveData(const std::string& levelId) {
    LevelSaveDataRef record;
    for (const auto& [id, played] : playedLevelSaveDatas_) {
        if (id == levelId)
            record = played;
    }
    // The new record isn't added to the played list: asking about a picture doesn't make it a
    // played one. That happens only with its first coloured region.
    if (!record)
        record = std::make_shared<LevelSaveData>();
    // Unlocks are kept in a set of their own, so they outlast the deletion of progress and are put
    // onto whichever record is handed out.
    if (unlockedLevels_.contains(levelId))
        record->isUnlocked = true;
    return record;
}

// True for finished pictures as well, since completing one leaves its entry in the list.
bool GameManager::IsLevelPlaying(const std::string& levelId) const {
    return std::any_of(playedLevelSaveDatas_.begin(), playedLevelSaveDatas_.end(),
                       [&](const auto& entry) { return entry.first == levelId; });
}

void GameManager::UnlockLevel(const std::shared_ptr<LevelData>& levelData) {
    if (!levelData)
        return;
    // The set is what gets saved; the flag on the record serves those who already hold it. No
    // coins are taken here.
    unlockedLevels_.insert(levelData->Id());
    levelData->LevelSaveData()->isUnlocked = true;
    send(gameevents::kLevelUnlocked, {levelData});
}

void GameManager::DeleteLevelSaveData(const std::shared_ptr<LevelData>& levelData) {
    // Without loaded picture data nothing is deleted, not even the saved record.
    if (!levelData || !levelData->LevelFileData())
        return;
    for (Region* region : levelData->LevelFileData()->PictureData.AllRegions)
        region->IsColored = false;
    // Cleared in place, so that others holding this record see the empty progress too. Its unlock
    // and the entry in awardedLevels_ stay: the picture needn't be unlocked again, and completing
    // it again counts as already rewarded.
    LevelSaveDataRef record = levelData->LevelSaveData();
    record->coloredRegions.clear();
    record->isCompleted = false;
    const std::string id = levelData->Id();
    std::erase_if(playedLevelSaveDatas_, [&](const auto& entry) { return entry.first == id; });
    if (LoadManager::Exists())
        LoadManager::Instance()->Cancel(id, -1);
    send(gameevents::kLevelProgressDeleted, {levelData});
}

// --- Catalogue queries -------------------------------------------------------

bool GameManager::isReleased(const JsonLevelData& record) const {
    const engine::CalendarDate utc =
        engine::calendarDate(engine::Engine::current().clock().utcNow());
    // 5 March 2024 becomes 20240305, the same form dateNumber reads. The day is that of UTC, so a
    // picture comes out at the same moment everywhere.
    const long today = utc.year * 10000L + utc.month * 100L + utc.day;
    return today >= dateNumber(record.date_int);
}

static void sortNewestFirst(std::vector<JsonLevelDataRef>& levels) {
    // std::sort isn't stable, so pictures with the same date may come out in any order among
    // themselves.
    std::sort(levels.begin(), levels.end(),
              [](const JsonLevelDataRef& a, const JsonLevelDataRef& b) {
                  return dateNumber(a->date_int) > dateNumber(b->date_int);
              });
}

std::vector<JsonLevelDataRef> GameManager::releasedNewestFirst(JsonCategoryData& category) {
    // Sorts the stored category itself, not a copy, which is why the queries built on this method
    // aren't const.
    sortNewestFirst(category.levels);
    std::vector<JsonLevelDataRef> released;
    for (const auto& record : category.levels) {
        if (record && isReleased(*record))
            released.push_back(record);
    }
    return released;
}

std::vector<JsonLevelDataRef> GameManager::GetJsonCategoryData(std::size_t indexCategory) {
    // An index past the end gives an empty list.
    if (indexCategory >= jsonCategoryCollections_.categories.size())
        return {};
    return releasedNewestFirst(jsonCategoryCollections_.categories[indexCategory]);
}

std::vector<std::shared_ptr<LevelData>> GameManager::GetCategoryData(std::size_t indexCategory) {
    std::vector<std::shared_ptr<LevelData>> levels;
    for (const auto& record : GetJsonCategoryData(indexCategory))
        levels.push_back(LevelData::attach(record));
    return levels;
}

std::vector<JsonLevelDataRef> GameManager::GetAllJsonCategoryData() {
    std::vector<JsonLevelDataRef> all;
    for (const auto& category : jsonCategoryCollections_.categories) {
        for (const auto& record : category.levels) {
            if (record && isReleased(*record))
                all.push_back(record);
        }
    }
    // The records were gathered category by category, so the whole list is sorted again. A picture
    // that belongs to two categories appears twice.
    sortNewestFirst(all);
    return all;
}

std::vector<std::shared_ptr<LevelData>> GameManager::GetAllCategoryData() {
    std::vector<std::shared_ptr<LevelData>> all;
    for (auto& category : jsonCategoryCollections_.categories) {
        // Newest first within each category only; the categories follow one another, unlike in
        // GetAllJsonCategoryData.
        for (const auto& record : releasedNewestFirst(category))
            all.push_back(LevelData::attach(record));
    }
    return all;
}

std::vector<JsonDailyData> GameManager::DailyLevels(int day, int month, int year) const {
    const long until = year * 10000L + month * 100L + day;
    std::vector<JsonDailyData> levels;
    for (const auto& daily : jsonDailyCollections_.levels) {
        // The given day itself is included: for 5 March 2024 the limit is 20240305 and an entry of
        // that date passes.
        if (daily.year * 10000L + daily.month * 100L + daily.day <= until)
            levels.push_back(daily);
    }
    // Turns the catalogue's order round without sorting, so the newest comes first only if the
    // catalogue lists the oldest first.
    std::reverse(levels.begin(), levels.end());
    return levels;
}

JsonLevelDataRef GameManager::NextPictureInCategory(const std::string& levelId) {
    for (auto& category : jsonCategoryCollections_.categories) {
        const std::vector<JsonLevelDataRef> listed = releasedNewestFirst(category);
        const auto at = std::find_if(listed.begin(), listed.end(), [&](const JsonLevelDataRef& r) {
            return r && r->name == levelId;
        });
        if (at == listed.end())
            continue;
        const auto from = static_cast<std::size_t>(at - listed.begin());
        // Walks on from the picture and wraps round at the end. With 4 listed and the picture at
        // 2, it tries 3, 0 and 1, and stops before coming back to 2.
        for (std::size_t step = 1; step < listed.size(); ++step) {
            const JsonLevelDataRef& next = listed[(from + step) % listed.size()];
            // The gallery's own handle on the record, so its tick and this agree.
            if (next && next->name != levelId &&
                !LevelData::attach(next)->LevelSaveData()->isCompleted)
                return next;
        }
        // The first category that lists the picture settles the answer: when the rest of it is
        // completed, no other category is tried.
        return nullptr;
    }
    return nullptr;
}

void GameManager::GetMyWorksJsonLevelDatas(bool showInProgress,
                                           std::vector<JsonLevelDataRef>& list) const {
    list.clear();
    std::set<std::string> listed;
    auto consider = [&](const JsonLevelDataRef& record) {
        // A picture found in several categories is listed once, at its first place.
        if (!record || listed.contains(record->name))
            return;
        for (const auto& [id, played] : playedLevelSaveDatas_) {
            // With showInProgress true this keeps the records that aren't completed, with false
            // the completed ones. Release dates play no part, so work already begun stays listed.
            if (id == record->name && played->isCompleted != showInProgress) {
                list.push_back(record);
                listed.insert(record->name);
                return;
            }
        }
    };
    for (const auto& category : jsonCategoryCollections_.categories) {
        for (const auto& record : category.levels)
            consider(record);
    }
    // Daily pictures belong to no category; the player's work on them is listed too.
    for (const auto& daily : jsonDailyCollections_.levels)
        consider(daily.jsonLevelData);
}

// --- Play screen -------------------------------------------------------------

void GameManager::CheckTutorial() {
    if (checkTutorial_)
        return;
    // Set before the ports are looked up, so a call that finds no tutorial or play screen still
    // counts as the check.
    checkTutorial_ = true;
    TutorialPort* tutorial = PortSlot<TutorialPort>::get();
    PlayScreenPort* play = PortSlot<PlayScreenPort>::get();
    if (!tutorial || !play)
        return;
    tutorial->CheckTutorial();
    // While one booster's tutorial runs, those that come later in this order are hidden: Find
    // hides bombs and paints, Bomb hides paints.
    switch (tutorial->currentTutorial()) {
        case TutorialPort::Running::Find:
            play->hideBombButton();
            play->hidePaintButton();
            break;
        case TutorialPort::Running::Bomb:
            play->hidePaintButton();
            play->setBombHintNotification(false);
            break;
        case TutorialPort::Running::Paint:
            play->setPaintHintNotification(false);
            break;
        case TutorialPort::Running::None:
            break;
    }
}

void GameManager::ShowWait(bool isShowWait, bool soiled) {
    if (PlayScreenPort* play = PortSlot<PlayScreenPort>::get())
        play->ShowWait(isShowWait, soiled);
}

// --- Save --------------------------------------------------------------------

static std::string joined(const std::set<std::string>& ids) {
    // The ids "a" and "b" become "a;b", and an empty set becomes empty text. An id must not
    // contain a semicolon, because splitInto would read it back as two.
    std::string out;
    bool first = true;
    for (const auto& id : ids) {
        if (!first)
            out += ';';
        out += id;
        first = false;
    }
    return out;
}

GameCore::SaveData GameManager::Save() {
    // An array of key and data pairs rather than an object, which keeps the order in which the
    // pictures were first played.
    GameCore::SaveData levels = GameCore::SaveData::array();
    for (const auto& [id, record] : playedLevelSaveDatas_) {
        GameCore::SaveData entry = GameCore::SaveData::object();
        entry["key"] = id;
        entry["data"] = record->ToJson();
        levels.push_back(std::move(entry));
    }
    GameCore::SaveData out = GameCore::SaveData::object();
    out["levels"] = std::move(levels);
    out["awarded"] = joined(awardedLevels_);
    out["unlocked"] = joined(unlockedLevels_);
    return out;
}

static void splitInto(const std::string& text, std::set<std::string>& ids) {
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(';', start);
        // Empty text has one empty piece, so it puts an empty id into the set. joined writes that
        // back as empty text or as a leading semicolon, and both read back the same.
        ids.insert(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

void GameManager::LoadSaveData(bool exists, const GameCore::SaveData& saveData) {
    // Without a save the collections stay as they are, which during creation means empty.
    if (!exists || !saveData.is_object())
        return;
    if (saveData.contains("levels") && saveData["levels"].is_array()) {
        for (const auto& entry : saveData["levels"]) {
            std::string id = engine::json::get(entry, "key", std::string());
            // An entry without "data" still gets a fresh record, and its picture counts as played.
            auto record = std::make_shared<LevelSaveData>();
            if (entry.is_object() && entry.contains("data"))
                record->FromJson(entry["data"]);
            // A repeated id keeps the later record, in the place of the first.
            auto same = std::find_if(playedLevelSaveDatas_.begin(), playedLevelSaveDatas_.end(),
                                     [&](const auto& played) { return played.first == id; });
            if (same != playedLevelSaveDatas_.end()) {
                same->second = record;
            } else {
                playedLevelSaveDatas_.emplace_back(id, record);
            }
        }
    }
    // A missing field reads as empty text. The ids are added to those the sets already hold.
    splitInto(engine::json::get(saveData, "awarded", std::string()), awardedLevels_);
    splitInto(engine::json::get(saveData, "unlocked", std::string()), unlockedLevels_);
}

}  // namespace huebook
