#pragma once
// The scene's save service. It knows every saveable, reads a saveable's file
// when it registers, writes all of them at fixed moments, remembers the last
// text of every file, and copies those texts to and from the cloud save.
//
// Writes happen: every `saveInterval` seconds of UTC time (never when it is 0
// or less), when the application is paused, and when the manager is destroyed
// unless `SkipSaving` is set. A file is written atomically, so a crash leaves
// the old file or the new one. A file that cannot be parsed is logged and set
// aside as "{SaveId}.json.corrupt" (or ".corrupt.1", ".corrupt.2", ... beside
// older copies, never replacing one); its saveable starts from defaults. A file
// that is there but cannot be read (permission, I/O error) is logged and left
// alone: its saveable starts from defaults, and neither a save nor a download
// writes over that file while this manager lives.
//
// A file that cannot be written (disk full, folder not writable) is logged
// each time, and while writes fail the manager tries again every
// kRetrySeconds whatever saveInterval says. OnWriteFailed tells whoever shows
// the player a notice, once: it is raised after each failed save until a
// listener calls writeFailureTold(), and again only after a later write has
// succeeded and another failed. That state is the run's, kept across scene
// reloads.
//
// After a successful download from the cloud the downloaded files wait for the
// scene reload: no save of any cause rewrites them while this manager lives.
// Cloud calls do nothing but log and report false while no CloudSaveClient is
// registered or it has no account login. Answers arriving after this manager
// is gone are ignored (a callback given to SaveToServer or LoadFromServer is
// still called). Main thread only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/callback.h"
#include "framework/saveable.h"
#include "framework/singletons.h"

namespace GameCore {

class SaveManager : public SingletonComponent<SaveManager> {
public:
    // Stored-preference key of the cloud-save version this device last wrote or read.
    static constexpr const char* SaveDataVersionKey = "SaveDataVersion";

    // Seconds between automatic saves; 0 or less turns them off (scene configuration).
    float saveInterval = 0.0f;
    // Seconds between tries while writing fails.
    static constexpr float kRetrySeconds = 5.0f;

    // Raised after a save in which a file could not be written, until told.
    inline static GameCore::Event<> OnWriteFailed;
    // The player has been told; OnWriteFailed stays quiet until a write works again.
    static void writeFailureTold() { failureTold_ = true; }
    // Whether the last write of some file failed.
    bool writesFailing() const { return !failingFiles_.empty(); }
    // Do not save when this manager is destroyed.
    bool SkipSaving = false;

    // Adds a saveable (once; a repeat is logged). A saveable unregisters before it goes away.
    void Register(ISaveable& saveable);
    void Unregister(const ISaveable& saveable);
    // Writes the saveable's file one last time (unless saving is skipped) and unregisters it.
    void saveAndUnregister(ISaveable& saveable);
    const std::vector<ISaveable*>& Saveables() const { return saveables_; }

    // The parsed file of a saveable, or nothing when there is none or it is corrupt.
    std::optional<SaveData> LoadSave(const ISaveable& saveable);
    std::optional<SaveData> LoadSave(std::string_view saveId);

    // Writes every registered saveable that should save, then checks the cloud version.
    void Save();
    // Writes one saveable's file now (a state that must not be lost to a crash),
    // under the same rules as Save; no cloud check. False when it was not written.
    bool SaveOne(ISaveable& saveable);
    // Starts the automatic period again from now.
    void SetSaveNextTime();

    // Compares the local and cloud save versions; offers the cloud's when it is newer.
    void CheckCloudSaveVersion();
    // Uploads the remembered texts of every file; the callback is optional.
    void SaveToServer(std::function<void(bool)> resultCallback = {});
    // Replaces the registered saveables' files with the cloud's; the managers
    // keep their state until the scene reloads. The callback is optional.
    void LoadFromServer(std::function<void(bool)> resultCallback = {});
    bool IsLoadingFromServer() const { return isLoadingFromServer_; }

    // {data folder}/SaveFiles.
    std::filesystem::path SaveFolderPath() const;
    std::filesystem::path GetSaveFilePath(std::string_view saveId) const;
    // The last text read from or written to each file, by SaveId.
    const std::map<std::string, std::string, std::less<>>& savedDataCache() const {
        return savedDataCache_;
    }

protected:
    void onFirstFrame() override;
    void onFrame() override;
    void onAppPause(bool paused) override;
    void onDestroy() override;

private:
    bool saveOne(ISaveable& saveable);
    void noteWrite(const std::string& saveId, bool written);
    void reportWriteFailure();
    void checkVersionThen(std::function<void(std::int64_t local, std::uint32_t server)> then);

    std::vector<ISaveable*> saveables_;
    std::chrono::system_clock::time_point nextSaveTime_{};
    bool isLoadingFromServer_ = false;
    bool downloadAwaitsReload_ = false;
    std::map<std::string, std::string, std::less<>> savedDataCache_;
    // SaveIds whose file could not be read or set aside: never written over.
    std::set<std::string, std::less<>> keptFiles_;
    // SaveIds whose last write failed.
    std::set<std::string, std::less<>> failingFiles_;
    std::chrono::system_clock::time_point retryTime_{};
    inline static bool failureTold_ = false;
};

}  // namespace GameCore
