/*
 * Keeps the state of registered saveables in one JSON file each and mirrors those files to a cloud
 * account. Loading parses a file and remembers its raw text in savedDataCache_; saving turns the
 * state into text, writes it, and caches the text only once it is on disk. Uploads send that
 * cache, not the live objects, so the cloud gets what the files hold. A version number in the
 * preferences is compared with the server's to choose between uploading and offering a download.
 * keptFiles_ and downloadAwaitsReload_ block writes, while failingFiles_ drives the retries.
 */
#include "framework/save_manager.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "framework/cloud_save_client.h"
#include "framework/saveable_manager.h"
#include "framework/utilities.h"
#include "services/account_service.h"

namespace GameCore {
namespace fs = std::filesystem;
using huebook::services::AccountError;
using huebook::services::GetUserDataRequest;
using huebook::services::GetUserDataResult;
using huebook::services::UpdateUserDataRequest;
using huebook::services::UpdateUserDataResult;

namespace {

constexpr const char* kTag = "[SaveManager] ";

void info(const std::string& message) {
    engine::log::info(kTag + message);
}
void error(const std::string& message) {
    engine::log::error(kTag + message);
}

// Gives null both when no client is registered and when it has no login, so callers need a single
// test. Each cloud call asks again, because either can change between calls.
CloudSaveClient* availableClient() {
    CloudSaveClient* client = CloudSaveClient::registered();
    return client && client->IsCloudSaveAvailable() ? client : nullptr;
}

// The stored version; -1 when this device never wrote or read a cloud save.
std::int64_t localSaveVersion() {
    // Cloud answers call this too, and by then the engine may be gone; that case reads as -1, like
    // a missing key.
    engine::Engine* running = engine::Engine::currentOrNull();
    if (!running || !running->preferences().hasKey(SaveManager::SaveDataVersionKey))
        return -1;
    return running->preferences().getInt(SaveManager::SaveDataVersionKey, -1);
}

// Kept at once: the version decides whether the next save uploads.
void storeSaveVersion(std::uint32_t version) {
    engine::Engine* running = engine::Engine::currentOrNull();
    if (!running)
        return;
    // The preference is an int while the server's version is unsigned, hence the clamp: 3000000000
    // is stored as 2147483647, where a plain cast would turn it negative.
    running->preferences().setInt(SaveManager::SaveDataVersionKey,
                                  static_cast<int>(std::min<std::uint32_t>(version, INT_MAX)));
    running->preferences().save();
}

// The callbacks are optional, and calling an empty std::function throws std::bad_function_call.
void callBack(const std::function<void(bool)>& callback, bool result) {
    if (callback)
        callback(result);
}

}  // namespace

// Registers first and then reads the file, so its text is already cached when `load` runs.
// registeredWith keeps the manager that was used, which lets the saveable later unregister from
// that same one. With no manager in the scene it stays unset, and `load` still runs, with false
// and null data, so the defaults get set.
void initSaveable(ISaveable& saveable, engine::Ref<SaveManager>& registeredWith,
                  void (*load)(ISaveable& saveable, bool exists, const SaveData& saveData)) {
    std::optional<SaveData> data;
    if (SaveManager* manager = SaveManager::Instance()) {
        manager->Register(saveable);
        registeredWith = manager;
        data = manager->LoadSave(saveable);
    }
    load(saveable, data.has_value(), data ? *data : SaveData());
}

// --- Registration -------------------------------------------------------------

void SaveManager::Register(ISaveable& saveable) {
    // Compares addresses, not SaveIds. Two objects that return the same SaveId would both be
    // accepted and write to the same file, so ids must differ.
    if (std::find(saveables_.begin(), saveables_.end(), &saveable) != saveables_.end()) {
        engine::log::warning(engine::formatIndexed(
            "[SaveManager] The ISaveable {0} has already been registed", saveable.SaveId()));
        return;
    }
    // The list does not own the object; the pointer must be removed before the object is
    // destroyed.
    saveables_.push_back(&saveable);
}

void SaveManager::Unregister(const ISaveable& saveable) {
    std::erase(saveables_, &saveable);
}

void SaveManager::saveAndUnregister(ISaveable& saveable) {
    // A saveable that is not in the list is not written, so a second call does nothing.
    // Unregistering happens whether or not the file was written.
    bool registered =
        std::find(saveables_.begin(), saveables_.end(), &saveable) != saveables_.end();
    // Without a data folder a relative path would write into the working directory.
    if (registered && !SkipSaving && !downloadAwaitsReload_ && !engine().dataFolder().empty() &&
        saveable.ShouldSave()) {
        // The error_code overload does not throw, and its result is not looked at: the write that
        // follows decides whether the save worked.
        std::error_code ec;
        fs::create_directories(SaveFolderPath(), ec);
        saveOne(saveable);
    }
    Unregister(saveable);
}

// --- Files --------------------------------------------------------------------

fs::path SaveManager::SaveFolderPath() const {
    return engine().dataFolder() / "SaveFiles";
}

fs::path SaveManager::GetSaveFilePath(std::string_view saveId) const {
    return SaveFolderPath() / (std::string(saveId) + ".json");
}

std::optional<SaveData> SaveManager::LoadSave(const ISaveable& saveable) {
    return LoadSave(saveable.SaveId());
}

// A missing file leaves the cache and keptFiles_ untouched. An unreadable or corrupt one drops the
// cached text, so SaveToServer cannot upload an older text under this id. A good one replaces the
// cached text.
std::optional<SaveData> SaveManager::LoadSave(std::string_view saveId) {
    if (engine().dataFolder().empty())
        return std::nullopt;
    fs::path path = GetSaveFilePath(saveId);
    engine::files::ReadResult file = engine::files::readTextChecked(path);
    if (file.status == engine::files::ReadResult::Status::Missing)
        return std::nullopt;
    if (file.status == engine::files::ReadResult::Status::Failed) {
        // The file may be whole and only out of reach: it is neither set aside
        // nor written over while this manager lives.
        savedDataCache_.erase(std::string(saveId));
        // From here on saveOne skips this id and LoadFromServer refuses to replace its file, until
        // a later LoadSave reads it successfully.
        keptFiles_.insert(std::string(saveId));
        error(engine::str("Could not read the save file ", path.string(), " (", file.error, "); '",
                          saveId, "' starts from defaults for this run and its file is ",
                          "left as it is"));
        return std::nullopt;
    }
    auto parsed = engine::json::parseOrdered(file.text, "SaveManager");
    // Valid JSON is not enough: a file holding [] or null parses, but counts as corrupt because a
    // save must be an object.
    if (!parsed || !parsed->is_object()) {
        // Keep what the player made where it can still be recovered, beside any
        // copy set aside before; the next save then writes a fresh file.
        savedDataCache_.erase(std::string(saveId));
        std::error_code ec;
        if (auto aside = engine::files::setAside(path, ".corrupt", ec)) {
            error(engine::str("The save file ", path.string(), " is corrupt; kept as ",
                              aside->string(), ", '", saveId, "' starts from defaults"));
        } else {
            // The corrupt file still sits at its path, so the next save would destroy it; blocking
            // the id prevents that.
            keptFiles_.insert(std::string(saveId));
            error(engine::str("The save file ", path.string(), " is corrupt and could not be set",
                              " aside (", ec.message(), "); '", saveId,
                              "' starts from defaults and its file is left as it is"));
        }
        return std::nullopt;
    }
    keptFiles_.erase(std::string(saveId));
    // Caches the text as read, not a new serialization of it. The move has to come after parsing,
    // which needs the text.
    savedDataCache_.insert_or_assign(std::string(saveId), std::move(file.text));
    return parsed;
}

// Writes without checking ShouldSave, the data folder or the download flag; callers do that first.
// Exceptions from the saveable end here as a logged failure, so one broken saveable does not stop
// the loop in Save.
bool SaveManager::saveOne(ISaveable& saveable) {
    // Stands in for the id in the log if SaveId() itself throws.
    std::string saveId = "?";
    std::string failure;
    try {
        saveId = saveable.SaveId();
        // Returns without noteWrite, so a blocked file does not count as failing and starts no
        // retries.
        if (keptFiles_.contains(saveId))
            return false;  // its file could not be read; said so when loading
        SaveData data = saveable.Save();
        // This failure and a thrown exception leave the old file and cached text in place. Neither
        // reaches noteWrite, so only real write errors trigger the quick retries.
        if (!data.is_object()) {
            failure = "Save() did not return a dictionary";
        } else {
            std::string text = Utilities::ConvertToJsonString(data, false);
            fs::path path = GetSaveFilePath(saveId);
            const bool written = engine::files::writeTextAtomically(path, text);
            // Must run for success as well as failure, since a success is what takes the id out of
            // failingFiles_.
            noteWrite(saveId, written);
            if (written)
                savedDataCache_.insert_or_assign(saveId, std::move(text));
            else
                failure = "could not write " + path.string();
        }
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown error";
    }
    if (failure.empty())
        return true;
    error(engine::formatIndexed("Failed to save '{0}': {1}", saveId, failure));
    return false;
}

void SaveManager::noteWrite(const std::string& saveId, bool written) {
    if (written) {
        failingFiles_.erase(saveId);
    } else {
        failingFiles_.insert(saveId);
        // One retry time serves all files, and each failure moves it: if the last one fails at
        // 10:00:00, the next try is due at 10:00:05. The cast is needed because the clock counts
        // whole ticks while the seconds are fractional.
        retryTime_ = engine().clock().utcNow() +
                     std::chrono::duration_cast<std::chrono::system_clock::duration>(
                         std::chrono::duration<double>(kRetrySeconds));
    }
    // Working again: a later failure is news to the player.
    if (failingFiles_.empty())
        failureTold_ = false;
}

void SaveManager::reportWriteFailure() {
    // Runs once after a whole save rather than per file, so three failing files raise the event
    // once.
    if (writesFailing() && !failureTold_)
        OnWriteFailed.invoke("SaveManager");
}

// Works for a saveable that is not registered too, and does not look at SkipSaving. It leaves the
// automatic period running as it was.
bool SaveManager::SaveOne(ISaveable& saveable) {
    if (downloadAwaitsReload_ || engine().dataFolder().empty() || !saveable.ShouldSave())
        return false;
    std::error_code ec;
    fs::create_directories(SaveFolderPath(), ec);
    const bool saved = saveOne(saveable);
    reportWriteFailure();
    return saved;
}

// Local files come first, so that the upload started by the version check sends the texts just
// cached. SkipSaving is not consulted here; onDestroy checks it before calling.
void SaveManager::Save() {
    if (downloadAwaitsReload_) {
        info("The downloaded save files wait for the scene reload; not saving");
        return;
    }
    if (engine().dataFolder().empty()) {
        engine::log::warning("[SaveManager] There is no data folder; nothing is saved");
    } else {
        std::error_code ec;
        fs::create_directories(SaveFolderPath(), ec);
        // A copy: a saveable's Save may register or unregister others.
        auto saveables = saveables_;
        for (ISaveable* saveable : saveables) {
            if (saveable->ShouldSave())
                saveOne(*saveable);
        }
        reportWriteFailure();
    }
    if (availableClient()) {
        // The answer may come after this manager is destroyed, for instance when onDestroy started
        // the save, so the lambda looks it up through a Ref instead of using `this`.
        engine::Ref<SaveManager> self(this);
        checkVersionThen([self](std::int64_t local, std::uint32_t server) {
            // Local 7 against server 7 uploads; local 7 against server 9 does not, since the cloud
            // holds a newer save that would be overwritten. Both sides compare as 64-bit signed,
            // so -1 stays below 0 instead of becoming 4294967295.
            if (local >= server) {
                if (SaveManager* manager = self.get())
                    manager->SaveToServer();
            }
        });
    }
    // Any save that gets this far restarts the period, so a save on pause also pushes back the
    // next automatic one.
    SetSaveNextTime();
}

void SaveManager::SetSaveNextTime() {
    if (saveInterval > 0) {
        nextSaveTime_ = engine().clock().utcNow() +
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            std::chrono::duration<double>(saveInterval));
    }
}

// --- Life-cycle ---------------------------------------------------------------

void SaveManager::onFirstFrame() {
    SingletonComponent<SaveManager>::onFirstFrame();
    // nextSaveTime_ starts at the clock's epoch, so without this the first check in onFrame would
    // find a save already due.
    SetSaveNextTime();
}

void SaveManager::onFrame() {
    SingletonComponent<SaveManager>::onFrame();
    const auto now = engine().clock().utcNow();
    // While writes fail, what the player made waits in memory: try again soon.
    if ((saveInterval > 0 && now >= nextSaveTime_) || (writesFailing() && now >= retryTime_))
        Save();
}

void SaveManager::onAppPause(bool paused) {
    SingletonComponent<SaveManager>::onAppPause(paused);
    if (paused)
        Save();
}

void SaveManager::onDestroy() {
    SingletonComponent<SaveManager>::onDestroy();
    // Writes the saveables still registered; a SaveableManager destroyed earlier has already
    // written its own file through saveAndUnregister. After a download SkipSaving is set, so
    // nothing is written.
    if (!SkipSaving)
        Save();
}

// --- Cloud --------------------------------------------------------------------

void SaveManager::checkVersionThen(
    std::function<void(std::int64_t local, std::uint32_t server)> then) {
    // `then` runs only when the server answers. With no client, or on an error, it is dropped
    // without being called.
    CloudSaveClient* client = availableClient();
    if (!client)
        return;
    client->accountService().GetUserData(
        GetUserDataRequest{},
        [then = std::move(then)](const GetUserDataResult& result) {
            // Read when the answer arrives, not when the request is sent, so a version stored in
            // the meantime counts.
            std::int64_t local = localSaveVersion();
            info(engine::formatIndexed("Save data version from server is {0} vs local {1}",
                                       result.DataVersion, local));
            then(local, result.DataVersion);
        },
        [](const AccountError& failure) {
            error("Failed to check save data version from server: " +
                  failure.GenerateErrorReport());
        });
}

void SaveManager::CheckCloudSaveVersion() {
    checkVersionThen([](std::int64_t local, std::uint32_t server) {
        // The reverse of the test in Save: local 7 against server 9 shows the prompt for 9, while
        // equal versions show nothing. The client is looked up again because it may have gone
        // since the request.
        if (local >= server)
            return;
        if (CloudSaveClient* client = CloudSaveClient::registered())
            client->showCloudLoadPrompt(static_cast<int>(std::min<std::uint32_t>(server, INT_MAX)));
    });
}

// Aborts call back before this returns; otherwise the callback comes with the answer. The handlers
// capture only the callback, so the version is stored even if the manager has been destroyed by
// then.
void SaveManager::SaveToServer(std::function<void(bool)> resultCallback) {
    info("Saving to server...");
    CloudSaveClient* client = availableClient();
    if (!client) {
        info("Player is not logged in, aborted saving to server.");
        return callBack(resultCallback, false);
    }
    if (savedDataCache_.empty()) {
        info("Saved data cache is empty, aborted saving to server.");
        return callBack(resultCallback, false);
    }
    UpdateUserDataRequest request;
    // Takes every cached text, including those of saveables that have since unregistered, because
    // Unregister leaves the cache alone.
    request.Data.insert(savedDataCache_.begin(), savedDataCache_.end());
    client->accountService().UpdateUserData(
        request,
        [resultCallback](const UpdateUserDataResult& result) {
            info(engine::str("Saved to server with version ", result.DataVersion));
            // Storing the version the upload produced makes local equal to server, so the next
            // Save may upload again. On failure the old version stays.
            storeSaveVersion(result.DataVersion);
            callBack(resultCallback, true);
        },
        [resultCallback](const AccountError& failure) {
            error("Failed to save to server: " + failure.GenerateErrorReport());
            callBack(resultCallback, false);
        });
}

void SaveManager::LoadFromServer(std::function<void(bool)> resultCallback) {
    CloudSaveClient* client = availableClient();
    if (!client) {
        error("Failed to load save data from server: Player is not logged in");
        return callBack(resultCallback, false);
    }
    isLoadingFromServer_ = true;
    GetUserDataRequest request;
    for (ISaveable* saveable : saveables_)
        request.Keys.push_back(saveable->SaveId());
    engine::Ref<SaveManager> self(this);
    // Shared by the error answer and by the checks in the success handler, so each failure clears
    // the loading flag and reports false.
    auto failed = [self, resultCallback](const std::string& report) {
        error("Failed to load save data from server: " + report);
        if (SaveManager* manager = self.get())
            manager->isLoadingFromServer_ = false;
        callBack(resultCallback, false);
    };
    client->accountService().GetUserData(
        request,
        [self, resultCallback, failed](const GetUserDataResult& result) {
            SaveManager* manager = self.get();
            if (!manager)
                return failed("the save manager was destroyed before the answer");
            std::error_code ec;
            fs::create_directories(manager->SaveFolderPath(), ec);
            info(engine::str("Loaded from server with version ", result.DataVersion));
            // Check every record before writing any: a broken cloud copy must
            // not replace a good local file.
            std::vector<std::pair<std::string, const std::string*>> downloads;
            // Uses the list as it is now, not as it was when the request was sent. A saveable
            // without a record in the answer keeps its local file.
            for (ISaveable* saveable : manager->saveables_) {
                std::string saveId = saveable->SaveId();
                auto record = result.Data.find(saveId);
                if (record == result.Data.end())
                    continue;
                auto parsed = engine::json::parseOrdered(record->second.Value, "SaveManager");
                if (!parsed || !parsed->is_object())
                    return failed("the cloud copy of '" + saveId + "' is not a valid save");
                // A local file that could not be read is not replaced either.
                if (manager->keptFiles_.contains(saveId))
                    return failed("the local file of '" + saveId +
                                  "' could not be read, so it is not replaced");
                // Points into the answer instead of copying the text, which is valid only while
                // this handler runs.
                downloads.emplace_back(saveId, &record->second.Value);
            }
            bool written = true;
            for (const auto& [saveId, text] : downloads) {
                if (engine::files::writeTextAtomically(manager->GetSaveFilePath(saveId), *text))
                    manager->savedDataCache_.insert_or_assign(saveId, *text);
                else
                    written = false;
            }
            // Files only partly replaced are put right by the next save, which
            // writes every manager's unchanged state back.
            if (!written)
                return failed("could not write the save files");
            // Stored only after every file is written. Stored earlier, a partial download would
            // look up to date, and the next check would not offer it again.
            storeSaveVersion(result.DataVersion);
            manager->isLoadingFromServer_ = false;
            // The managers still hold their state from before the download, and any save would
            // write it over the new files. Both flags must be set before the callback, which may
            // start the scene reload and so destroy the managers.
            manager->SkipSaving = true;
            manager->downloadAwaitsReload_ = true;
            callBack(resultCallback, true);
        },
        [failed](const AccountError& failure) { failed(failure.GenerateErrorReport()); });
}

}  // namespace GameCore
