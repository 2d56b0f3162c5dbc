// Sections: names and paths, files, addresses, the downloads of an opening,
// thumbnails.

#include "game/content_store.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <optional>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/routines.h"
#include "engine/core/text.h"
#include "engine/gfx/bitmap.h"
#include "engine/gfx/png_codec.h"
#include "engine/gfx/texture.h"
#include "engine/net/web_client.h"
#include "engine/net/web_request.h"
#include "game/tesmar_playfab.h"
#include "model/gzip.h"
#include "model/level_file.h"
#include "services/account_service.h"

namespace huebook {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "[ContentStore] ";
constexpr std::string_view kAssetsScheme = "assets://";

// Thumbnails show smaller than their pixels: mip levels keep them crisp.
constexpr auto kThumbnailMips = engine::gfx::Mipmaps::Yes;

// The data folder, or empty (and a log line) when the engine keeps none, so
// that nothing is ever written into the working directory.
fs::path folderToWrite() {
    const fs::path& folder = engine::Engine::current().dataFolder();
    if (folder.empty())
        engine::log::warning(std::string(kTag) + "There is no data folder; nothing is stored");
    return folder;
}

// An empty file counts as missing. The error check matters because file_size returns the largest
// possible value on failure, which would pass the test for more than 0.
bool isNonEmptyFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && fs::file_size(path, error) > 0 && !error;
}

// Null for an empty path, so callers can pass a refused name's path straight in.
std::shared_ptr<engine::gfx::Texture> textureOfFile(
    const fs::path& path, engine::gfx::Mipmaps mipmaps = engine::gfx::Mipmaps::No) {
    if (path.empty() || !isNonEmptyFile(path))
        return nullptr;
    return engine::gfx::loadPngTexture(path, engine::gfx::Filter::Bilinear, mipmaps);
}

// The thumbnail packed with the game's resources, used when the data folder has none for the
// picture.
std::shared_ptr<engine::gfx::Texture> shippedThumbnail(const std::string& name) {
    engine::Resources& resources = engine::Engine::current().resources();
    if (!resources.exists("Thumbnail/" + name))
        return nullptr;
    return engine::gfx::loadPngTextureResource(resources, "Thumbnail/" + name,
                                               engine::gfx::Filter::Bilinear, kThumbnailMips);
}

// Returns the written path, or an empty one on failure. A missing data folder and a refused name
// both end in the same empty path, and each has been logged by then.
fs::path saveTexture(engine::gfx::TextureSource& texture, ContentKind kind, std::string_view name,
                     const char* what) {
    const fs::path folder = folderToWrite();
    const fs::path path = ContentStore::pathIn(folder, kind, name);
    if (path.empty())
        return {};
    if (!engine::gfx::saveTexturePng(path, texture)) {
        engine::log::error(engine::str(kTag, "Could not write the ", what, " of \"", name, "\""));
        return {};
    }
    return path;
}

TesmarPlayfab* activeClient() {
    return TesmarPlayfab::Instance();
}

// Having no client at all counts as logged out.
bool isPlayerLoggedIn() {
    TesmarPlayfab* client = activeClient();
    return client && client->accountService().IsClientLoggedIn();
}

// Keeps ASCII letters, digits and the four marks below and turns each other byte into a percent
// sign and two hex digits: "red fox" becomes "red%20fox". Bytes are read as unsigned because
// isalnum does not accept negative values, and so that a byte such as 0xC3 prints as %C3.
std::string percentEncoded(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

}  // namespace

// Parameters of a coroutine are avoided here: clang 14 cannot build one that
// takes a std::function under the fuzzing build's instrumentation.
void ContentStore::answerNextFrame(std::function<void()> answer) {
    nextFrameAnswers_.push_back(std::move(answer));
    // Only the answer that finds the queue empty starts the routine; later ones in the same frame
    // join the queue and are delivered by it.
    if (nextFrameAnswers_.size() == 1)
        engine::Engine::current().routines().start(*this, deliverNextFrameAnswers());
}

engine::Routine ContentStore::deliverNextFrameAnswers() {
    co_await engine::waitFrame();
    // The queue is emptied before the first answer runs. An answer that queues another one
    // therefore finds it empty, starts a new routine and is served a frame later, and the loop
    // never walks a vector that is growing.
    for (std::function<void()>& answer : std::exchange(nextFrameAnswers_, {}))
        answer();
}

// --- Names and paths -------------------------------------------------------------------------

bool ContentStore::isSafeName(std::string_view name) {
    const bool safe = isSafePictureName(name);
    if (!safe)
        engine::log::error(engine::str(kTag, "The picture name \"", name, "\" cannot name a file"));
    return safe;
}

// An empty result means there is no usable place for the file, either for lack of a folder or
// because the name was refused. Callers must test for it before touching the disk.
fs::path ContentStore::pathIn(const fs::path& folder, ContentKind kind, std::string_view name) {
    if (folder.empty() || !isSafeName(name))
        return {};
    return contentPath(folder, kind, name);
}

// Used by the lookups that only read. Unlike folderToWrite, it gives no warning when there is no
// data folder.
fs::path ContentStore::dataPath(ContentKind kind, std::string_view name) {
    return pathIn(engine::Engine::current().dataFolder(), kind, name);
}

// --- Files -----------------------------------------------------------------------------------

bool ContentStore::hasPictureData(std::string_view name) {
    // Checked here and not left to pathIn, because the resource lookup at the end builds its path
    // from the raw name.
    if (!isSafeName(name))
        return false;
    engine::Engine& running = engine::Engine::current();
    std::error_code error;
    // The stored copy is looked for first, then the shipped one. Only its presence is tested, not
    // whether it loads; setAsidePictureData moves a copy that does not load out of the way.
    if (const fs::path path = pathIn(running.dataFolder(), ContentKind::PictureData, name);
        !path.empty() && fs::is_regular_file(path, error))
        return true;
    return running.resources().exists("Data/" + std::string(name));
}

// An empty file does not count, which agrees with loadLineImage returning null for it.
bool ContentStore::hasLineImage(std::string_view name) {
    const fs::path path = dataPath(ContentKind::LineImage, name);
    return !path.empty() && isNonEmptyFile(path);
}

std::shared_ptr<engine::gfx::Texture> ContentStore::loadLineImage(std::string_view name) {
    return textureOfFile(dataPath(ContentKind::LineImage, name));
}

// Reads only the data folder; the shipped thumbnail is a separate fallback that callers try next.
std::shared_ptr<engine::gfx::Texture> ContentStore::loadThumbnailFile(std::string_view name) {
    return textureOfFile(dataPath(ContentKind::Thumbnail, name), kThumbnailMips);
}

fs::path ContentStore::saveLineImage(engine::gfx::TextureSource& texture, std::string_view name) {
    return saveTexture(texture, ContentKind::LineImage, name, "line image");
}

fs::path ContentStore::saveThumbnail(engine::gfx::TextureSource& texture, std::string_view name) {
    return saveTexture(texture, ContentKind::Thumbnail, name, "thumbnail");
}

// Returns an empty string for a file that opens as a picture, else a phrase starting with "it"
// that completes a log line. The checks run from cheap to costly: size, reading, gzip marker,
// unpacking, then a full parse whose picture is thrown away.
std::string ContentStore::pictureDataProblem(const fs::path& path) {
    // A packed file is never much larger than what it unpacks to.
    constexpr std::uintmax_t kMaxPackedBytes = kMaxLevelFileBytes + (1u << 20);
    std::error_code error;
    // A failed size query is let through, since the read just below reports the same file as
    // unreadable.
    if (const std::uintmax_t size = fs::file_size(path, error); !error && size > kMaxPackedBytes)
        return "it is larger than any picture (" + std::to_string(size) + " bytes)";
    const std::optional<std::vector<std::uint8_t>> packed = engine::files::readBytes(path);
    if (!packed)
        return "it cannot be read";
    // Picture data travels gzip-compressed: anything else (an error page served
    // with a success status) is no picture.
    if (!looksGzipped(*packed))
        return "it is no gzip file";
    std::string why;
    // The limit applies to the unpacked size, so a small file that would expand past it is refused
    // too.
    const std::optional<std::vector<std::uint8_t>> bytes =
        gunzip(*packed, kMaxLevelFileBytes, &why);
    if (!bytes)
        return "it " + why;
    BinaryReader reader(*bytes);
    const PictureReadResult read = PictureData::Deserialize(reader);
    return read.ok() ? std::string() : read.error;
}

// Renames the stored file so that its name is free again, keeping the contents. After that
// hasPictureData can only find a shipped copy until a new one is stored. Returns false when
// nothing was stored or the rename failed, in which case the old file is still in place.
bool ContentStore::setAsidePictureData(std::string_view name) {
    const fs::path stored = dataPath(ContentKind::PictureData, name);
    std::error_code error;
    if (stored.empty() || !fs::is_regular_file(stored, error))
        return false;
    fs::path aside = stored;
    aside += ".broken";
    // Earlier kept copies are not overwritten: the first is ".broken", the next ".broken-2", then
    // ".broken-3".
    for (int n = 2; fs::exists(aside, error); ++n) {
        aside = stored;
        aside += ".broken-" + std::to_string(n);
    }
    fs::rename(stored, aside, error);
    if (error) {
        engine::log::error(engine::str(kTag, "Could not set aside the data of \"", name,
                                       "\" that does not load: ", error.message()));
        return false;
    }
    engine::log::warning(engine::str(kTag, "The stored data of \"", name,
                                     "\" does not load; kept as ", aside.filename().string()));
    return true;
}

// --- Addresses -------------------------------------------------------------------------------

std::string ContentStore::contentKey(const JsonLevelData& data, std::string_view extension) {
    // Whitespace is dropped from the category but not from the picture's name: category "Wild
    // Animals", name "fox" and extension ".txt" give "Pictures/WildAnimals/fox.txt".
    std::string category;
    for (char c : data.category) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            category += c;
    }
    return engine::str("Pictures/", category, "/", data.name, extension);
}

// Builds the address in one of two ways. An assets base names a folder inside the game's resources
// and becomes a file address; any other base is used as a web address. An empty result means there
// is nothing to fetch, and fetchLineImage treats it so.
std::string ContentStore::lineImageUrl(std::string_view baseUrl, std::string_view name) {
    // Trailing slashes go first, so that joining with "/" below does not double them.
    while (!baseUrl.empty() && baseUrl.back() == '/')
        baseUrl.remove_suffix(1);
    if (baseUrl.empty() || !isSafeName(name))
        return {};
    const std::string file = std::string(name) + "_line.png";
    if (baseUrl.starts_with(kAssetsScheme)) {
        std::string_view folder = baseUrl.substr(kAssetsScheme.size());
        // The folder comes from the base address, so it must pass the resource path check before
        // it is joined to the resources folder.
        if (folder.empty() || !engine::Resources::isSafePath(folder)) {
            engine::log::error(
                engine::str(kTag, "Refused the line image address \"", baseUrl, "\""));
            return {};
        }
        return engine::fileUrl(engine::Engine::current().resources().folder() / folder / file);
    }
    // Only the file name is encoded; the base is taken as already being a valid address.
    return engine::str(baseUrl, "/", percentEncoded(file));
}

// --- The downloads of an opening -------------------------------------------------------------

void ContentStore::beginOpening() {
    // Makes earlier fetches stale. A fetch begun in opening 3 compares 3 with 4 after this call
    // and no longer answers its caller, though its transfer runs on and may still store its file.
    // Call it before the fetches of a new opening, not between them.
    ++opening_;
}

// Works in three steps: asks the account service for a download address, downloads to a temporary
// file, then checks that file and moves it into place. done gets true only after the move
// succeeded. When the fetch cannot start, done(false) runs before this call returns, so the caller
// must be ready for an immediate answer.
void ContentStore::fetchPictureData(const JsonLevelData& entry, std::function<void(bool)> done) {
    // A copy, because the callbacks below run after entry may be gone.
    const std::string name = entry.name;
    TesmarPlayfab* client = activeClient();
    const fs::path destination = pathIn(folderToWrite(), ContentKind::PictureData, name);
    if (!client || !client->accountService().IsClientLoggedIn() || destination.empty()) {
        engine::log::error(engine::str(kTag, "No player is logged in; the data of \"", name,
                                       "\" cannot be fetched"));
        done(false);
        return;
    }
    // Reports only while this store lives and this opening is the latest.
    auto report = [self = engine::Ref<ContentStore>(this), opening = opening_,
                   done = std::move(done)](bool ok) {
        if (self && self->opening_ == opening)
            done(ok);
    };
    client->accountService().GetContentDownloadUrl(
        {.Key = contentKey(entry, ".txt"), .ThruCDN = true},
        [report, name, destination](const services::GetContentDownloadUrlResult& result) {
            engine::log::info("Downloading data: " + result.URL);
            // Looked up when the address arrives, not when the fetch began, since the client may
            // have gone in between.
            engine::WebClient* web = engine::WebClient::currentOrNull();
            if (!web) {
                engine::log::error(std::string(kTag) + "There is no web client to download with");
                report(false);
                return;
            }
            // Fetched beside its place and checked whole there, so the loader
            // never finds a file that would fail to open for ever.
            fs::path arriving = destination;
            arriving += ".download";
            web->download(
                result.URL, arriving,
                [report, name, destination, arriving](engine::WebRequest& request) {
                    bool ok = request.succeeded();
                    std::error_code error;
                    if (!ok) {
                        engine::log::error(
                            engine::str(kTag, "The data of \"", name,
                                        "\" did not download: ", request.errorText()));
                    } else if (const std::string problem = pictureDataProblem(arriving);
                               !problem.empty()) {
                        engine::log::error(engine::str(kTag, "The data of \"", name,
                                                       "\" is no picture file: ", problem));
                        ok = false;
                    } else {
                        // Both names are in the same folder, so this is a plain rename: the loader
                        // sees either the old state or the complete, checked file.
                        fs::rename(arriving, destination, error);
                        if (error) {
                            engine::log::error(
                                engine::str(kTag, "The data of \"", name,
                                            "\" could not be kept: ", error.message()));
                            ok = false;
                        }
                    }
                    // Runs on each path to clear a failed or rejected download. After a successful
                    // rename there is nothing left to remove, which is not an error, and the error
                    // value is not read again.
                    fs::remove(arriving, error);
                    report(ok);
                });
        },
        [report](const services::AccountError& error) {
            engine::log::error(std::string(kTag) + error.GenerateErrorReport());
            report(false);
        });
}

// done carries no result: it runs after success and failure alike, so that an opening can go on
// without the image. Whoever needs to know asks hasLineImage afterwards.
void ContentStore::fetchLineImage(std::string_view baseUrl, std::string_view name,
                                  std::function<void()> done) {
    auto report = [self = engine::Ref<ContentStore>(this), opening = opening_,
                   done = std::move(done)] {
        if (self && self->opening_ == opening)
            done();
    };
    const std::string url = lineImageUrl(baseUrl, name);
    engine::WebClient* web = engine::WebClient::currentOrNull();
    const fs::path destination = pathIn(folderToWrite(), ContentKind::LineImage, name);
    if (url.empty() || !web || destination.empty()) {
        engine::log::error(
            engine::str(kTag, "The line image of \"", name, "\" has nowhere to come from"));
        // Answered on the next frame, as a transfer would be.
        answerNextFrame(std::move(report));
        return;
    }
    // The name is copied into a string because the view passed in may not outlive the transfer.
    web->get(url, [report, name = std::string(name), destination](engine::WebRequest& request) {
        if (!request.succeeded()) {
            engine::log::error(engine::str(kTag, "The line image of \"", name,
                                           "\" did not download: ", request.errorText()));
        } else if (!engine::gfx::decodePng(request.bytes())) {
            engine::log::error(engine::str(kTag, "The line image of \"", name, "\" is no PNG"));
        } else {
            // Written before the picture opens, so its renderer finds it.
            engine::files::writeAtomically(destination, request.bytes());
        }
        // Reached from each branch above, so a failed download still lets the opening continue.
        report();
    });
}

// --- Thumbnails ------------------------------------------------------------------------------

std::shared_ptr<engine::gfx::Texture> ContentStore::loadThumbnail(const JsonLevelData& entry) {
    // Tries the cache, then the player's own file, then the shipped image, and last starts a
    // download. Null means there is no image yet; a download that succeeds later reaches the views
    // bound to this name through deliverThumbnail.
    const std::string& name = entry.name;
    if (!isSafeName(name))
        return nullptr;
    // Creates the entry on the first request, so the fact that the files were checked is
    // remembered even when no image was found.
    CachedThumbnail& cached = thumbnails_[name];
    if (cached.texture)
        return cached.texture;
    // The disk and the resources are searched once per name. Later calls without a texture go
    // straight to the download test, and a file saved afterwards is only noticed through
    // resetThumbnail.
    if (!cached.fileChecked) {
        cached.fileChecked = true;
        if (const fs::path own = dataPath(ContentKind::Thumbnail, name); !own.empty()) {
            engine::log::info("Image Path: " + own.string());
            cached.texture = textureOfFile(own, kThumbnailMips);
        }
        if (!cached.texture)
            cached.texture = shippedThumbnail(name);
        if (cached.texture)
            return cached.texture;
    }
    // The name is recorded before the request starts, so repeated calls while it is under way do
    // not start another. A call made while logged out records nothing, which lets a later call
    // after login begin the download.
    if (isPlayerLoggedIn() && !thumbnailDownloads_.contains(name)) {
        thumbnailDownloads_.insert(name);
        startThumbnailDownload(entry);
    }
    return nullptr;
}

// Asks for the address, downloads the bytes, checks that they decode, stores them and then tells
// the bound views. Failures are only logged; the views keep what they show.
void ContentStore::startThumbnailDownload(const JsonLevelData& entry) {
    TesmarPlayfab* client = activeClient();
    if (!client)
        return;
    const std::string name = entry.name;
    // The answers can arrive after this store is gone, so they hold this reference and test it
    // before using any member.
    engine::Ref<ContentStore> self(this);
    client->accountService().GetContentDownloadUrl(
        {.Key = contentKey(entry, "_thumb.png"), .ThruCDN = true},
        [self, name](const services::GetContentDownloadUrlResult& result) {
            engine::log::info("Downloading thumbnail: " + result.URL);
            engine::WebClient* web = engine::WebClient::currentOrNull();
            if (!web) {
                engine::log::error(std::string(kTag) + "There is no web client to download with");
                return;
            }
            web->get(result.URL, [self, name](engine::WebRequest& request) {
                if (!request.succeeded()) {
                    engine::log::error(engine::str(kTag, "The thumbnail of \"", name,
                                                   "\" did not download: ", request.errorText()));
                    return;
                }
                // Decoded before anything is written, so bytes that are no PNG do not reach the
                // data folder.
                std::optional<engine::gfx::Bitmap> bitmap = engine::gfx::decodePng(request.bytes());
                if (!bitmap) {
                    engine::log::error(
                        engine::str(kTag, "The thumbnail of \"", name, "\" is no PNG"));
                    return;
                }
                // The player's own coloured copy, when one appeared meanwhile,
                // stays and is what the views show.
                const fs::path own = dataPath(ContentKind::Thumbnail, name);
                // Looked up now and not at the request, because the player may have coloured the
                // picture while the download ran.
                const bool ownCopy = !own.empty() && fs::exists(own);
                if (!own.empty() && !ownCopy)
                    engine::files::writeAtomically(own, request.bytes());
                // The file above is stored even when the store has gone; from here on its members
                // are needed.
                if (!self)
                    return;
                std::shared_ptr<engine::gfx::Texture> texture =
                    ownCopy ? loadThumbnailFile(name) : nullptr;
                // Also covers an own copy that exists but does not load: the downloaded image is
                // shown, and the file on disk is left as it was.
                if (!texture)
                    texture = engine::gfx::Texture::fromBitmap(
                        *bitmap, engine::gfx::Filter::Bilinear, kThumbnailMips);
                // Looked up again by name, since resetThumbnail may have replaced the entry since
                // the request. Marking it checked records that the file question is settled.
                CachedThumbnail& cached = self->thumbnails_[name];
                cached.texture = texture;
                cached.fileChecked = true;
                self->deliverThumbnail(name, texture);
            });
        },
        [name](const services::AccountError& error) {
            engine::log::error(engine::str(kTag, "No thumbnail address for \"", name,
                                           "\": ", error.GenerateErrorReport()));
        });
}

// An owner has at most one view: binding again, say when a list cell is reused for another
// picture, replaces the earlier binding. The view is not called here, so the caller shows the
// result of loadThumbnail itself.
void ContentStore::bindThumbnailView(const std::string& name, engine::Object& owner,
                                     ThumbnailView view) {
    unbindThumbnailView(owner);
    views_.push_back({.name = name, .owner = &owner, .key = &owner, .view = std::move(view)});
}

// Matches by the stored address, which is only compared and not followed. Does nothing for an
// owner that was not bound.
void ContentStore::unbindThumbnailView(engine::Object& owner) {
    std::erase_if(views_, [&](const BoundView& bound) { return bound.key == &owner; });
}

void ContentStore::deliverThumbnail(const std::string& name,
                                    const std::shared_ptr<engine::gfx::Texture>& texture) {
    // Bindings whose owner has died are dropped here, so owners need not unbind before they go.
    std::erase_if(views_, [](const BoundView& bound) { return !bound.owner; });
    // A view may bind or unbind while being told.
    std::vector<BoundView> told;
    // The matching bindings are copied out because changing views_ during the calls would
    // invalidate a loop over it.
    for (const BoundView& bound : views_) {
        if (bound.name == name)
            told.push_back(bound);
    }
    for (const BoundView& bound : told) {
        // The owner is tested again because an earlier view in this round may have destroyed it. A
        // view that was unbound during the round is still called if its owner lives, as the copy
        // holds it.
        if (bound.owner && bound.view)
            bound.view(texture);
    }
}

// Reloads a picture's thumbnail after its file was saved or removed and tells the bound views at
// once. Unlike loadThumbnail it does not start a download.
void ContentStore::resetThumbnail(const std::string& name) {
    if (!isSafeName(name))
        return;
    // Drops only the cache's hold on the old texture; a view still sharing it keeps it alive until
    // it is told of the new one.
    thumbnails_.erase(name);
    CachedThumbnail& cached = thumbnails_[name];
    // The files are searched right below, so the next loadThumbnail need not repeat it.
    cached.fileChecked = true;
    cached.texture = loadThumbnailFile(name);
    if (!cached.texture)
        cached.texture = shippedThumbnail(name);
    // The texture is null when neither file exists, so views must accept null.
    deliverThumbnail(name, cached.texture);
}

}  // namespace huebook
