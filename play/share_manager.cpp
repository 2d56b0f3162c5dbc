/*
 * Turns a finished picture into files and hands them to the platform. Sharing and gallery saves
 * first write the texture to one share image path, then pass that path to NativePlugin, so a
 * failed write ends the request before the platform is asked. Thumbnails and line images go
 * through ContentStore under a catalogue name instead. The state kept between calls is the gallery
 * name and description and one pending gallery save, which SaveImageToPhotos stores when
 * permission is missing and OnPhotosPermissionGranted takes out again.
 */
#include "play/share_manager.h"

#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gfx/png_codec.h"
#include "engine/gfx/texture.h"
#include "game/content_store.h"
#include "model/catalogue.h"
#include "model/level_data.h"

namespace huebook {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "[ShareManager] ";

// An explicit name wins over the level's Id. With neither a name nor a level the result is empty,
// which the callers treat as a refusal to save.
std::string levelName(const std::string& name, const std::shared_ptr<LevelData>& levelData) {
    if (!name.empty())
        return name;
    return levelData ? levelData->Id() : std::string();
}

}  // namespace

ShareManager& ShareManager::Instance() {
    static ShareManager instance;
    return instance;
}

fs::path ShareManager::shareImagePath() {
    const fs::path& folder = engine::Engine::current().dataFolder();
    // Without a data folder the path stays empty; joining onto an empty folder would give a path
    // relative to the working directory.
    return folder.empty() ? fs::path() : folder / "images" / "share_image.png";
}

fs::path ShareManager::SaveImageForSharing(engine::gfx::TextureSource& texture) {
    const fs::path path = shareImagePath();
    if (path.empty()) {
        engine::log::error(std::string(kTag) + "There is no data folder for the share image");
        return {};
    }
    if (!engine::gfx::saveTexturePng(path, texture)) {
        engine::log::error(std::string(kTag) + "Could not write " + path.string());
        return {};
    }
    return path;
}

bool ShareManager::ShareToTwitter(engine::gfx::TextureSource& texture) {
    const fs::path path = SaveImageForSharing(texture);
    // An empty path stops the expression here, so the platform is not called without a file.
    return !path.empty() && engine::NativePlugin::TryShareToTwitter(path);
}

bool ShareManager::ShareToInstagram(engine::gfx::TextureSource& texture) {
    const fs::path path = SaveImageForSharing(texture);
    return !path.empty() && engine::NativePlugin::TryShareToInstagram(path);
}

engine::NativePlugin::Copy ShareManager::ShareToOther(engine::gfx::TextureSource& texture) {
    const fs::path path = SaveImageForSharing(texture);
    // Here the failure travels in the Copy's problem text, since the caller expects a Copy rather
    // than a bool.
    if (path.empty())
        return {.problem = "The picture could not be prepared for sharing"};
    return engine::NativePlugin::ShareToOther(path);
}

void ShareManager::SaveImageToPhotos(std::shared_ptr<engine::gfx::Texture> texture,
                                     SaveCallback callback) {
    if (!texture) {
        if (callback)
            callback(false, "The picture could not be prepared");
        return;
    }
    if (engine::NativePlugin::HasPhotosPermission()) {
        saveToPhotos(*texture, callback);
        return;
    }
    // Kept until the player answers the permission request.
    saveToPhotosTexture = std::move(texture);
    // There is room for one pending save: a later request without permission takes the place of
    // the earlier one.
    saveToPhotosCallback = std::move(callback);
}

void ShareManager::OnPhotosPermissionGranted(const std::string& message) {
    // The pending save moves into locals and the members are cleared before anything is called, so
    // a callback that starts another save cannot have its new pending entry wiped. A second
    // permission answer finds nothing and does nothing.
    std::shared_ptr<engine::gfx::Texture> texture = std::move(saveToPhotosTexture);
    SaveCallback callback = std::move(saveToPhotosCallback);
    saveToPhotosTexture.reset();
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    saveToPhotosCallback = nullptr;
    if (message == "true" && texture) {
        saveToPhotos(*texture, callback);
    } else if (callback) {
        // The empty problem text marks this as a missing permission rather than a file error.
        callback(false, std::string());
    }
}

// Runs at once or after the permission answer. The callback may be empty; when set, it is called
// once on either path.
void ShareManager::saveToPhotos(engine::gfx::TextureSource& texture, const SaveCallback& callback) {
    const fs::path path = SaveImageForSharing(texture);
    if (path.empty()) {
        if (callback)
            callback(false, "The picture could not be prepared");
        return;
    }
    const engine::NativePlugin::Copy copy =
        engine::NativePlugin::SaveImageToPhotos(path, androidGallaryImageName);
    if (callback)
        callback(copy.ok(), copy.problem);
}

fs::path ShareManager::SaveImageForThumbnail(engine::gfx::TextureSource& texture,
                                             const std::string& name,
                                             const std::shared_ptr<LevelData>& levelData) {
    const std::string catalogueName = levelName(name, levelData);
    if (catalogueName.empty()) {
        engine::log::error(std::string(kTag) + "A thumbnail needs a picture name");
        return {};
    }
    // The gallery reads the file when the menu is built again after the picture.
    return ContentStore::saveThumbnail(texture, catalogueName);
}

std::shared_ptr<engine::gfx::Texture> ShareManager::GenerationSpriteFromJson(
    const JsonLevelData& record) {
    // The record's name is the thumbnail key, so a picture is found here when it was saved under
    // that same name.
    const fs::path path = ContentStore::dataPath(ContentKind::Thumbnail, record.name);
    engine::log::info(std::string(kTag) + "Image Path: " + path.string());
    if (path.empty())
        return nullptr;
    return ContentStore::loadThumbnailFile(record.name);
}

void ShareManager::DeleteSpriteFromJson(const JsonLevelData& record) {
    const fs::path path = ContentStore::dataPath(ContentKind::Thumbnail, record.name);
    if (path.empty())
        return;
    // The error_code overload keeps remove from throwing on a file system error; a file that does
    // not exist is not an error for it.
    std::error_code ignored;
    fs::remove(path, ignored);
}

fs::path ShareManager::SaveImageForLine(engine::gfx::TextureSource& texture,
                                        const std::string& name,
                                        const std::shared_ptr<LevelData>& levelData) {
    // Uses the same name rule as the thumbnail, but a missing name returns an empty path without a
    // log line.
    const std::string catalogueName = levelName(name, levelData);
    if (catalogueName.empty())
        return {};
    return ContentStore::saveLineImage(texture, catalogueName);
}

}  // namespace huebook
