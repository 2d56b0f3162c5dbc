#pragma once
// Makes a picture from a player's own image on a worker thread, one at a time, and keeps it
// among the player's own pictures when they choose to.
//
// The frame loop polls: start a job, read progress() every frame, and once finished() take the
// result on the main thread. Starting another job or destroying the importer drops the earlier
// job's result (its thread is stopped after its current step and joined).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "model/my_pictures.h"
#include "model/picture_import.h"

namespace huebook {

class PictureImporter {
public:
    PictureImporter();
    ~PictureImporter();
    PictureImporter(const PictureImporter&) = delete;
    PictureImporter& operator=(const PictureImporter&) = delete;

    // Starts making a picture of the file at that detail (see authoring::kFewestDetail).
    void start(const std::filesystem::path& file, int detail);
    // Stops the job in hand; its result is dropped.
    void cancel();
    bool busy() const;
    // 0..1 of the job in hand.
    float progress() const;
    // The finished job's picture (an error in it when none could be made), once; nothing while
    // a job runs or when there is none.
    std::optional<authoring::ImportedPicture> takeResult();

    // Keeps the picture in the running engine's data folder under a name made from title, and
    // reloads the game manager's "My pictures".
    static KeptPicture keep(const authoring::ImportedPicture& picture, const std::string& title);
    // The same without a running game: for `huebook --import`.
    static KeptPicture keepIn(const std::filesystem::path& dataFolder,
                              const authoring::ImportedPicture& picture, const std::string& title);

private:
    class Job;
    std::unique_ptr<Job> job_;
};

}  // namespace huebook
