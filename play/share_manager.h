#pragma once
// The finished picture as files: the share image handed to the platform's
// share sheet or gallery, the thumbnail the gallery shows and the line image.
// Every file lives in the data folder; the platform bridge (NativePlugin)
// takes it from there. Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/native_plugin.h"

namespace engine::gfx {
class Texture;
class TextureSource;
}  // namespace engine::gfx

namespace huebook {

class LevelData;
struct JsonLevelData;

class ShareManager {
public:
    // Whether a save reached the gallery; problem says why not when it is no
    // missing permission (a folder that cannot be written), empty otherwise.
    using SaveCallback = std::function<void(bool saved, const std::string& problem)>;

    static ShareManager& Instance();

    // The name and description the gallery shows for a saved picture.
    std::string androidGallaryImageName;
    std::string androidGallaryImageDescription;

    // Writes the texture as {data}/images/share_image.png; the path, or empty
    // (and a log line) when it cannot be written.
    std::filesystem::path SaveImageForSharing(engine::gfx::TextureSource& texture);
    bool ShareToTwitter(engine::gfx::TextureSource& texture);
    bool ShareToInstagram(engine::gfx::TextureSource& texture);
    // Hands the image to the share sheet; on a desktop, where its copy went.
    engine::NativePlugin::Copy ShareToOther(engine::gfx::TextureSource& texture);
    // Saves into the gallery when the platform grants storage; else keeps the
    // save pending for OnPhotosPermissionGranted and answers nothing yet.
    void SaveImageToPhotos(std::shared_ptr<engine::gfx::Texture> texture, SaveCallback callback);
    // "true" retries the pending save; anything else answers it false. The
    // pending save is forgotten either way.
    void OnPhotosPermissionGranted(const std::string& message);

    // Writes the texture as the level's thumbnail (name, else the level's
    // catalogue name); the path, or empty.
    std::filesystem::path SaveImageForThumbnail(engine::gfx::TextureSource& texture,
                                                const std::string& name,
                                                const std::shared_ptr<LevelData>& levelData);
    // The stored thumbnail of the record as a new texture; null when there is none.
    std::shared_ptr<engine::gfx::Texture> GenerationSpriteFromJson(const JsonLevelData& record);
    // Removes the stored thumbnail of the record, if any; a failure is ignored.
    void DeleteSpriteFromJson(const JsonLevelData& record);
    std::filesystem::path SaveImageForLine(engine::gfx::TextureSource& texture,
                                           const std::string& name,
                                           const std::shared_ptr<LevelData>& levelData);

    // {data}/images/share_image.png of the running engine.
    static std::filesystem::path shareImagePath();

private:
    void saveToPhotos(engine::gfx::TextureSource& texture, const SaveCallback& callback);

    std::shared_ptr<engine::gfx::Texture> saveToPhotosTexture;
    SaveCallback saveToPhotosCallback;
};

}  // namespace huebook
