/*
 * Turns one image file into a kept picture in two steps, converting it and then storing it, and
 * stops at the first step that fails. A failure is told in the log and on standard error; success
 * goes to the log and standard output.
 */
#include "app/import_command.h"

#include <cstdio>

#include "engine/core/log.h"
#include "game/picture_importer.h"

namespace huebook {

int runImportCommand(const std::filesystem::path& file, const std::filesystem::path& dataFolder) {
    const authoring::ImportedPicture picture =
        authoring::importPicture(file, authoring::kDefaultDetail);
    if (!picture.ok()) {
        engine::log::error("[Import] " + file.string() + " was refused: " + picture.error);
        std::fprintf(stderr, "huebook: %s cannot become a picture: %s\n", file.c_str(),
                     picture.error.c_str());
        return 1;
    }
    // stem() drops the folders and the last extension, so "art/cat.png" is offered under the name
    // "cat".
    const KeptPicture kept = PictureImporter::keepIn(dataFolder, picture, file.stem().string());
    if (!kept.ok()) {
        engine::log::error("[Import] " + kept.error);
        std::fprintf(stderr, "huebook: %s\n", kept.error.c_str());
        return 1;
    }
    engine::log::info("[Import] " + file.string() + " became " + kept.name);
    std::printf("huebook: %s is now the picture %s in My pictures (%d regions in %d colours)\n",
                file.c_str(), kept.name.c_str(), picture.regions, picture.colors);
    return 0;
}

}  // namespace huebook
