#pragma once
// The files the game keeps for each picture in the data folder, their
// downloads and the thumbnails shown for them. The menus, the play screen and
// the share code ask here; nothing else builds these paths.
//
// The paths and the name rule themselves are model/content_paths.h, which the
// level loader reads the downloaded data through.
//
// Names come from downloaded catalogues: every path is made only after
// isSafeName accepted the name, and a refused name is logged once, here.
// Every file is written to a temporary name and renamed into place, so a
// failed transfer never leaves a file that would count as present.
//
// Downloads belong to one opening at a time (beginOpening): those of an
// earlier opening still finish and keep their files but report nothing, so an
// earlier tap never opens a picture. Nothing is reported once the store is gone.
//
// Thumbnails for views that outlive one call: a view calls loadThumbnail for
// what exists now and bindThumbnailView to be told when a download brings a
// new one. A view binds one picture at a time (binding another replaces its
// old binding, as recycled list cells need), and a destroyed view is dropped.
//
// Main thread only; textures need the GL context.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "model/catalogue.h"
#include "model/content_paths.h"

namespace engine::gfx {
class Texture;
class TextureSource;
}  // namespace engine::gfx

namespace huebook {

class ContentStore : public engine::Object {
public:
    // Whether the name can become one file in these folders (isSafePictureName);
    // logs a refusal.
    static bool isSafeName(std::string_view name);
    // The file of that kind for the name under folder; empty when the folder is
    // empty or the name refused.
    static std::filesystem::path pathIn(const std::filesystem::path& folder, ContentKind kind,
                                        std::string_view name);
    // pathIn the running engine's data folder.
    static std::filesystem::path dataPath(ContentKind kind, std::string_view name);

    // Whether pictures/{name}.txt exists or the game ships "Data/" + name.
    static bool hasPictureData(std::string_view name);
    // Whether lines/{name}_line.png exists and is not empty.
    static bool hasLineImage(std::string_view name);
    // New textures of the line image and the thumbnail file; null when the
    // file is missing, empty, unreadable or the name refused.
    static std::shared_ptr<engine::gfx::Texture> loadLineImage(std::string_view name);
    static std::shared_ptr<engine::gfx::Texture> loadThumbnailFile(std::string_view name);
    // Writes the texture as the line image or the thumbnail; the path, or
    // empty (logged) on failure.
    static std::filesystem::path saveLineImage(engine::gfx::TextureSource& texture,
                                               std::string_view name);
    static std::filesystem::path saveThumbnail(engine::gfx::TextureSource& texture,
                                               std::string_view name);

    // The content-storage key: "Pictures/" + category without blanks + "/" + name + extension.
    static std::string contentKey(const JsonLevelData& data, std::string_view extension);
    // The line image's address for a base (trailing '/' ignored; "assets://"
    // resolved into the assets folder); empty when there is no usable base.
    static std::string lineImageUrl(std::string_view baseUrl, std::string_view name);

    // Why the stored or downloaded data file at path cannot be played (unreadable, not a
    // sound gzip stream, or a level file the reader refuses); empty when it loads.
    static std::string pictureDataProblem(const std::filesystem::path& path);
    // Moves the stored data file of a picture that failed to load out of the
    // loader's way, to pictures/{name}.txt.broken (.broken-2, -3... when taken):
    // kept for a report, never deleted, and a fresh download can take its place.
    // False (and nothing moved) when there is no stored file or it cannot move.
    static bool setAsidePictureData(std::string_view name);

    // Starts a new opening; the downloads of earlier ones report nothing from now on.
    void beginOpening();
    // Downloads the entry's data file through the account service's content
    // address, and keeps it only when it unpacks and loads as a picture: it is
    // checked whole under a temporary name before it is renamed into place.
    // done(ok): false on an HTTP error, no logged-in player, or a file that
    // does not load (then removed). Runs later, or at once when there is no
    // player to fetch for.
    void fetchPictureData(const JsonLevelData& entry, std::function<void(bool ok)> done);
    // Fetches the line image from the public storage at baseUrl and keeps it
    // when it is a PNG. done runs later, whether it came or not.
    void fetchLineImage(std::string_view baseUrl, std::string_view name,
                        std::function<void()> done);

    using ThumbnailView = std::function<void(const std::shared_ptr<engine::gfx::Texture>&)>;
    // The thumbnail to show now: this store's cache, the data folder, the
    // shipped resource; null otherwise, and a download starts (once per name,
    // while a player is logged in) that reaches the bound views when it brings
    // one. A thumbnail the player made meanwhile is neither overwritten by
    // the download nor hidden behind it.
    std::shared_ptr<engine::gfx::Texture> loadThumbnail(const JsonLevelData& entry);
    // Tells view about later thumbnails of the name while owner lives; an
    // owner has one binding, so this replaces its earlier one.
    void bindThumbnailView(const std::string& name, engine::Object& owner, ThumbnailView view);
    void unbindThumbnailView(engine::Object& owner);
    // Drops the cached thumbnail (the player's copy changed) and tells the bound views.
    void resetThumbnail(const std::string& name);

private:
    struct CachedThumbnail {
        std::shared_ptr<engine::gfx::Texture> texture;
        bool fileChecked = false;
    };
    struct BoundView {
        std::string name;
        engine::Ref<engine::Object> owner;
        const engine::Object* key = nullptr;  // the owner's identity, alive or not
        ThumbnailView view;
    };

    // Runs answer on the next frame, as a transfer's answer would arrive.
    void answerNextFrame(std::function<void()> answer);
    engine::Routine deliverNextFrameAnswers();
    void startThumbnailDownload(const JsonLevelData& entry);
    void deliverThumbnail(const std::string& name,
                          const std::shared_ptr<engine::gfx::Texture>& texture);

    std::uint64_t opening_ = 0;
    std::vector<std::function<void()>> nextFrameAnswers_;
    std::map<std::string, CachedThumbnail> thumbnails_;
    std::set<std::string> thumbnailDownloads_;  // started by this store, finished or not
    std::vector<BoundView> views_;
};

}  // namespace huebook
