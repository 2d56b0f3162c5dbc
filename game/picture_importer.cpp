/*
 * Turns an image into a picture on a worker thread and stores the result when asked. start hands
 * the file and detail to a Job, busy and progress watch it, and takeResult moves the picture out
 * and frees the job; keep or keepIn then writes it through keepMyPicture. job_ is the only state:
 * null means there is neither a running job nor a result to collect.
 */
#include "game/picture_importer.h"

#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "framework/worker.h"
#include "game/game_manager.h"

namespace huebook {

// One import: the whole work happens in Begin, reporting progress and watching for a stop; the
// picture is written before the worker marks itself stopped, so the main thread reads it whole.
class PictureImporter::Job : public GameCore::Worker {
public:
    Job(std::filesystem::path file, int detail) : file_(std::move(file)), detail_(detail) {}
    // The join belongs in this destructor: the thread uses picture, file_ and detail_, which are
    // destroyed as soon as this body ends.
    ~Job() override { joinWorker(); }

    authoring::ImportedPicture picture;

protected:
    void Begin() override {
        picture = authoring::importPicture(
            file_, detail_, [this](float done) { Progress(done); }, [this] { return Stopping(); });
        Stop();
    }
    void DoWork() override { Stop(); }

private:
    std::filesystem::path file_;
    int detail_;
};

PictureImporter::PictureImporter() = default;
PictureImporter::~PictureImporter() = default;

void PictureImporter::start(const std::filesystem::path& file, int detail) {
    // The assignment destroys the previous job, joining its thread, before StartWorker runs, so
    // two imports never overlap. The caller waits for that join.
    job_ = std::make_unique<Job>(file, detail);
    job_->StartWorker();
}

void PictureImporter::cancel() {
    job_.reset();
}

bool PictureImporter::busy() const {
    // A finished job whose result has not been taken yet does not count as busy.
    return job_ && !job_->Stopped();
}

float PictureImporter::progress() const {
    return job_ ? job_->Progress() : 0.0f;
}

std::optional<authoring::ImportedPicture> PictureImporter::takeResult() {
    if (!job_ || !job_->Stopped())
        return std::nullopt;
    authoring::ImportedPicture picture = std::move(job_->picture);
    // The worker's own error is used only when the picture carries none, so an error reported by
    // the import is not overwritten.
    if (!job_->error().empty() && picture.ok())
        picture.error = job_->error();
    job_.reset();
    return picture;
}

namespace {

std::string dateNumber(const engine::Clock& clock) {
    const engine::CalendarDate utc = engine::calendarDate(clock.utcNow());
    char date[16];
    // Zero-padded UTC date: year 2024, month 3, day 7 gives 20240307.
    std::snprintf(date, sizeof date, "%04d%02d%02d", utc.year, utc.month, utc.day);
    return date;
}

}  // namespace

KeptPicture PictureImporter::keep(const authoring::ImportedPicture& picture,
                                  const std::string& title) {
    engine::Engine& running = engine::Engine::current();
    KeptPicture kept =
        keepMyPicture(running.dataFolder(), picture, title, dateNumber(running.clock()));
    if (!kept.ok()) {
        engine::log::error("[PictureImporter] " + kept.error);
        return kept;
    }
    engine::log::info("[PictureImporter] Made " + kept.name + " (" +
                      std::to_string(picture.regions) + " regions in " +
                      std::to_string(picture.colors) + " colours)");
    if (GameManager::Exists())
        GameManager::Instance()->ReloadMyPictures();
    return kept;
}

KeptPicture PictureImporter::keepIn(const std::filesystem::path& dataFolder,
                                    const authoring::ImportedPicture& picture,
                                    const std::string& title) {
    // Makes its own clock, so this path does not touch Engine::current().
    return keepMyPicture(dataFolder, picture, title, dateNumber(engine::Clock()));
}

}  // namespace huebook
