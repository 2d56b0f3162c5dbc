/*
 * Loads pictures in the background and limits how many stay in memory. LoadLevel returns at once
 * for a loaded picture, and otherwise joins the operation already running for that id or queues a
 * new one. StartQueuedLoadingOperations moves operations from the queue to the active list,
 * onFrame polls those, and LoadingOperationFinished runs the callbacks and fills the free slot.
 * The lists have no lock and belong to the main thread; a worker touches only its own bytes and
 * result, which the loader takes after Stopped() reports true.
 */
#include "model/load_manager.h"

#include <algorithm>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "model/gzip.h"
#include "model/json_save_file.h"

namespace huebook {

void LoadWorker::DoWork() {
    if (!packedLevelFile_.empty()) {
        std::optional<std::vector<std::uint8_t>> packed =
            engine::files::readBytes(packedLevelFile_);
        std::string why;
        std::optional<std::vector<std::uint8_t>> bytes =
            packed ? gunzip(*packed, JsonSaveFile::kMaxLevelFileBytes, &why) : std::nullopt;
        // Covers both failures: without packed the file could not be read, and with it gunzip has
        // put its reason in why. Throwing leaves data null.
        if (!bytes) {
            Stop();
            throw std::runtime_error(
                packed ? "the downloaded picture " + name_ + " does not decompress: it " + why
                       : "the downloaded picture " + name_ + " could not be read");
        }
        levelFileBytes_ = std::move(*bytes);
    }
    BinaryReader reader(levelFileBytes_);
    PictureReadResult result = PictureData::Deserialize(reader);
    byteIndex_ = static_cast<std::int32_t>(reader.position());
    Stop();  // one unit of work is the whole file
    if (!result.ok())
        throw std::runtime_error(result.error);
    data = std::make_unique<LevelFileData>(LevelFileData{std::move(*result.picture)});
}

// A downloaded copy takes precedence over what LoadPicture finds. In the second case the bytes are
// read on the calling thread and only the parsing goes to the worker. When there are no bytes, the
// flag lets a later Check report the failure, so the callback does not run inside LoadLevel before
// the caller has its request id.
void LevelFileLoader::Start(const std::shared_ptr<LevelData>& levelData) {
    levelData_ = levelData;
    // A downloaded picture is read and inflated on the worker, not in the tap's frame.
    if (auto downloaded = JsonSaveFile::downloadedPicturePath(levelData->Id())) {
        loadWorker_ = std::make_unique<LoadWorker>(std::move(*downloaded), levelData->Id());
        loadWorker_->StartWorker();
        return;
    }
    auto bytes = JsonSaveFile::LoadPicture(levelData->Id());
    if (!bytes) {
        noBytes_ = true;
        return;
    }
    loadWorker_ = std::make_unique<LoadWorker>(std::move(*bytes));
    loadWorker_->StartWorker();
}

LevelFileLoader::LoadResult LevelFileLoader::Check() {
    if (noBytes_) {
        engine::log::error(engine::formatIndexed(
            "[LevelLoadManager] Error loading level file with Id {0}. Error message: {1}",
            levelData_->Id(), "no level file was found"));
        noBytes_ = false;
        return LoadResult::Error;
    }
    // A missing worker also counts as in progress. Since the worker is dropped with its result,
    // Complete or Error is reported once per Start.
    if (!loadWorker_ || !loadWorker_->Stopped())
        return LoadResult::InProgress;
    if (loadWorker_->error().empty()) {
        levelData_->setLevelFileData(std::move(loadWorker_->data));
        loadWorker_.reset();
        return LoadResult::Complete;
    }
    engine::log::error(engine::formatIndexed(
        "[LevelLoadManager] Error loading level file with Id {0}. Error message: {1}",
        levelData_->Id(), loadWorker_->error()));
    loadWorker_.reset();
    return LoadResult::Error;
}

// Matches by picture id, not by object, and searches the active operations before the queued ones.
LoadManager::OperationRef LoadManager::findOperation(const std::string& levelId) const {
    for (const auto* list : {&activeLoadingOperations_, &queuedLoadingOperations_}) {
        for (const auto& operation : *list) {
            if (operation->levelData->Id() == levelId)
                return operation;
        }
    }
    return nullptr;
}

bool LoadManager::isLoading(const std::shared_ptr<LevelData>& level) const {
    return findOperation(level->Id()) != nullptr;
}

std::int32_t LoadManager::LoadLevel(const std::shared_ptr<LevelData>& levelData,
                                    LoadComplete callback) {
    // Ids start at 1, which leaves 0 free to mean already loaded. An id is used up even when 0 is
    // returned.
    std::int32_t id = globalId_++;
    OperationRef operation = findOperation(levelData->Id());
    bool created = false;
    if (!operation) {
        operation = std::make_shared<LoadingOperation>();
        operation->levelData = levelData;
        created = true;
    }
    // Taking the picture out and appending it again makes it the most recent, and unloading in
    // between means it cannot be the one dropped. With a limit of 25 and 25 other pictures listed,
    // the oldest goes first and the list ends at 25 again.
    std::erase(loadedLevelsQueue_, levelData);
    TryUnloadingLevels();
    loadedLevelsQueue_.push_back(levelData);

    // An operation created above is in neither list yet, so returning here simply discards it.
    if (levelData->LevelFileData())
        return 0;
    operation->onLoadCompleteCallbacks.emplace_back(id, std::move(callback));
    if (created) {
        queuedLoadingOperations_.push_back(operation);
        StartQueuedLoadingOperations();
    }
    return id;
}

// Starts at most one operation per call. That is enough because the callers run it after adding
// one entry or after removing one operation. With four active, a fifth waits in the queue until
// one finishes or is cancelled.
void LoadManager::StartQueuedLoadingOperations() {
    if (queuedLoadingOperations_.empty() ||
        activeLoadingOperations_.size() >= static_cast<std::size_t>(MaxLoadingOperations)) {
        return;
    }
    OperationRef operation = queuedLoadingOperations_.front();
    queuedLoadingOperations_.erase(queuedLoadingOperations_.begin());
    activeLoadingOperations_.push_back(operation);
    operation->levelFileLoader = std::make_unique<LevelFileLoader>();
    operation->levelFileLoader->Start(operation->levelData);
}

void LoadManager::onFrame() {
    // Destroying a worker joins its thread, so only stopped ones are dropped; otherwise the frame
    // would wait for the parse.
    std::erase_if(retiredWorkers_, [](const auto& worker) { return worker->Stopped(); });
    // Copied on purpose: LoadingOperationFinished erases the operation from this very list, and
    // the copy keeps it alive. The loop must not continue after that call, as its iterators are no
    // longer valid.
    for (OperationRef operation : activeLoadingOperations_) {
        auto result = operation->levelFileLoader->Check();
        if (result == LevelFileLoader::LoadResult::InProgress)
            continue;
        LoadingOperationFinished(operation, result == LevelFileLoader::LoadResult::Complete);
        break;  // at most one picture is installed per frame
    }
}

void LoadManager::LoadingOperationFinished(OperationRef operation, bool success) {
    // Removed before the callbacks run, so a callback that asks for the picture
    // again starts a fresh load instead of joining this finished one.
    std::erase(activeLoadingOperations_, operation);
    auto callbacks = std::move(operation->onLoadCompleteCallbacks);
    for (auto& [id, callback] : callbacks) {
        if (callback)
            callback(operation->levelData, success);
    }
    StartQueuedLoadingOperations();
}

// The load goes on while any request remains. With requests 7 and 8 on one picture, cancelling 7
// only removes its callback; cancelling 8 as well, or passing -1, ends the operation. Withdrawn
// callbacks are not called.
void LoadManager::Cancel(const std::string& levelId, std::int32_t loadId) {
    OperationRef operation = findOperation(levelId);
    if (!operation)
        return;
    auto& callbacks = operation->onLoadCompleteCallbacks;
    if (loadId == -1) {
        callbacks.clear();
    } else {
        std::erase_if(callbacks, [loadId](const auto& entry) { return entry.first == loadId; });
    }
    if (!callbacks.empty())
        return;
    if (operation->levelFileLoader) {
        // The worker may be in the middle of a parse, and destroying it here would block until
        // that ends. It is parked in retiredWorkers_ for onFrame to drop. There is none if the
        // loader found no bytes.
        if (auto worker = operation->levelFileLoader->releaseWorker()) {
            worker->Stop();
            retiredWorkers_.push_back(std::move(worker));
        }
    }
    std::erase(activeLoadingOperations_, operation);
    std::erase(queuedLoadingOperations_, operation);
    StartQueuedLoadingOperations();
}

void LoadManager::TryUnloadingLevels() {
    if (maxLoadedLevels == 0)
        return;
    // Runs from the newest surplus entry down to 0, so an erase does not shift the indexes still
    // to visit. It leaves room for one more picture: 27 entries with a limit of 25 visit 2, 1 and
    // 0, leaving 24. Pictures still loading are skipped, so the list can stay above the limit.
    for (std::int64_t i = static_cast<std::int64_t>(loadedLevelsQueue_.size()) - maxLoadedLevels;
         i >= 0; --i) {
        // Only a negative limit gets here, as the start index then lies past the end.
        if (i >= static_cast<std::int64_t>(loadedLevelsQueue_.size()))
            continue;
        auto level = loadedLevelsQueue_[static_cast<std::size_t>(i)];
        if (isLoading(level))
            continue;
        UnLoadLevel(*level);
        loadedLevelsQueue_.erase(loadedLevelsQueue_.begin() + i);
    }
}

// Drops only the parsed file; the LevelData object stays, and the next LoadLevel parses the
// picture again.
void LoadManager::UnLoadLevel(LevelData& level) {
    level.setLevelFileData(nullptr);
}

void LoadManager::UnloadAllLevel() {
    TryUnloadingLevels();
}

void LoadManager::onLowMemory() {
    engine::log::info(engine::str("Low memory, setting maxLoadedLevels to ", maxLoadedLevels,
                                  " (Num loaded levels == ", loadedLevelsQueue_.size(), ")"));
}

void LoadManager::onDestroy() {
    SingletonComponent::onDestroy();
    // Workers join their threads as they go; a parse in flight finishes first.
    for (auto& operation : activeLoadingOperations_) {
        if (operation->levelFileLoader) {
            if (auto worker = operation->levelFileLoader->releaseWorker())
                worker->Stop();
        }
    }
    // Pending requests are dropped here without their callbacks being called.
    activeLoadingOperations_.clear();
    queuedLoadingOperations_.clear();
    retiredWorkers_.clear();
}

}  // namespace huebook
