#pragma once
// Parses pictures off the main thread and keeps only the useful ones loaded.
//
// Requests for the same picture share one loading operation; at most four
// operations run at once, each parsing on a worker thread of its own; callers
// are called back on the main thread, at most one finished picture per frame.
// Loaded pictures are kept in least-recently-requested order and the oldest
// beyond maxLoadedLevels are unloaded (never one that is still loading).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/singletons.h"
#include "framework/worker.h"
#include "model/level_data.h"

namespace huebook {

// Parses one level file on its own thread; the result is read only once stopped. Given the
// path of a downloaded (gzip) level file, it reads and inflates it there first.
class LoadWorker : public GameCore::Worker {
public:
    explicit LoadWorker(std::vector<std::uint8_t> levelFileBytes)
        : levelFileBytes_(std::move(levelFileBytes)) {}
    LoadWorker(std::filesystem::path packedLevelFile, std::string name)
        : packedLevelFile_(std::move(packedLevelFile)), name_(std::move(name)) {}
    // A cancelled parse may still run; it must end before the bytes go.
    ~LoadWorker() override { joinWorker(); }
    std::unique_ptr<LevelFileData> data;

protected:
    void Begin() override { byteIndex_ = 0; }
    void DoWork() override;

private:
    std::vector<std::uint8_t> levelFileBytes_;
    std::filesystem::path packedLevelFile_;  // empty: the bytes are given
    std::string name_;
    std::int32_t byteIndex_ = 0;
};

class LevelFileLoader {
public:
    enum class LoadResult { InProgress = 0, Error = 1, Complete = 2 };

    // Reads the picture's bytes and starts parsing them; no bytes make Check report Error.
    void Start(const std::shared_ptr<LevelData>& levelData);
    // Polled every frame; Complete installs the parsed file in the picture.
    LoadResult Check();
    // Hands over the worker (for a cancelled operation that may still be parsing).
    std::unique_ptr<LoadWorker> releaseWorker() { return std::move(loadWorker_); }

private:
    std::shared_ptr<LevelData> levelData_;
    std::unique_ptr<LoadWorker> loadWorker_;
    bool noBytes_ = false;
};

class LoadManager : public GameCore::SingletonComponent<LoadManager> {
public:
    using LoadComplete = std::function<void(const std::shared_ptr<LevelData>&, bool success)>;
    static constexpr int MaxLoadingOperations = 4;

    // 0: already loaded, no callback follows. Otherwise the request's id; the
    // callback follows on the main thread.
    std::int32_t LoadLevel(const std::shared_ptr<LevelData>& levelData, LoadComplete callback);
    // Withdraws one request (loadId), or every request for the picture (-1).
    void Cancel(const std::string& levelId, std::int32_t loadId);
    // Enforces the limit; called before the scene reloads.
    void UnloadAllLevel();

    // How many pictures may stay loaded; 0 disables unloading.
    std::int32_t maxLoadedLevels = 25;

    std::size_t activeCount() const { return activeLoadingOperations_.size(); }
    std::size_t queuedCount() const { return queuedLoadingOperations_.size(); }
    const std::vector<std::shared_ptr<LevelData>>& loadedLevels() const {
        return loadedLevelsQueue_;
    }

protected:
    void onFrame() override;
    void onLowMemory() override;
    void onDestroy() override;

private:
    struct LoadingOperation {
        std::vector<std::pair<std::int32_t, LoadComplete>> onLoadCompleteCallbacks;
        std::shared_ptr<LevelData> levelData;
        std::unique_ptr<LevelFileLoader> levelFileLoader;
    };
    using OperationRef = std::shared_ptr<LoadingOperation>;

    OperationRef findOperation(const std::string& levelId) const;
    bool isLoading(const std::shared_ptr<LevelData>& level) const;
    void StartQueuedLoadingOperations();
    void LoadingOperationFinished(OperationRef operation, bool success);
    void TryUnloadingLevels();
    static void UnLoadLevel(LevelData& level);

    std::int32_t globalId_ = 1;
    std::vector<OperationRef> queuedLoadingOperations_;
    std::vector<OperationRef> activeLoadingOperations_;
    std::vector<std::shared_ptr<LevelData>> loadedLevelsQueue_;
    // Workers of cancelled operations, kept until their thread ends.
    std::vector<std::unique_ptr<LoadWorker>> retiredWorkers_;
};

}  // namespace huebook
