// The game screen's replay of the drawing, its notification banner and the
// sharing of the finished picture and the thumbnail written when the player leaves.
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/gfx/png_codec.h"
#include "engine/platform/native_plugin.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/text_graphic.h"
#include "game/content_store.h"
#include "game/game_ports.h"
#include "game/popup_ids.h"
#include "model/level_data.h"
#include "play/game_screen.h"
#include "play/picture_area.h"
#include "play/picture_image.h"
#include "play/share_manager.h"
#include "screens/ui_animation.h"

namespace huebook {

namespace {

// The recorded regions of a picture, skipping indexes the picture does not have.
std::vector<Region*> recordedRegions(LevelData& level) {
    // The order of the save record is kept, and the replay, the video and the thumbnail repair all
    // paint in it. A repeated index stays repeated. The pointers lead into the level's own region
    // list and own nothing, so they hold only while that level keeps its file data.
    std::vector<Region*> regions;
    LevelFileData* file = level.LevelFileData();
    if (!file)
        return regions;
    const auto& all = file->PictureData.AllRegions;
    for (std::int32_t index : level.LevelSaveData()->coloredRegions) {
        if (index >= 0 && static_cast<std::size_t>(index) < all.size())
            regions.push_back(all[static_cast<std::size_t>(index)]);
    }
    return regions;
}

}  // namespace

// --- The replay ------------------------------------------------------------------------

void GameScreen::LoopShowAutoDraw(std::shared_ptr<LevelData> level, std::function<void()> callback,
                                  float holdSeconds) {
    // A replay still running is stopped first and its callback is dropped with it, so just the
    // newest call gets to report its end. Without this, two replays would paint the same display
    // in turn.
    CleanAutoDrawProgress();
    autoDrawRunning_ = true;
    _loopShowAutoDraw =
        startRoutine(loopShowAutoDraw(std::move(level), std::move(callback), holdSeconds));
}

// Stops the replay where it stands. The callback does not run and regions not yet drawn stay blank
// on the display, so a caller that needs the whole picture has to repaint it, as
// OnSaveThumbnailToDevice does.
void GameScreen::CleanAutoDrawProgress() {
    stopRoutine(_loopShowAutoDraw);
    _loopShowAutoDraw = {};
    autoDrawRunning_ = false;
}

engine::Routine GameScreen::loopShowAutoDraw(std::shared_ptr<LevelData> level,
                                             std::function<void()> callback, float holdSeconds) {
    // The hold leaves the picture on screen for a while before the replay wipes it. Zero or less
    // skips this wait and also selects the kAutoDrawDelay pause further down.
    if (holdSeconds > 0.0f)
        co_await engine::waitSeconds(holdSeconds);
    PictureImage* image = pictureImage();
    if (image && level && level->LevelFileData()) {
        // The routine owns its shared pointer to the level, so the level behind these region
        // pointers outlives the waits below even if the screen moves on to another picture.
        const std::vector<Region*> regions = recordedRegions(*level);
        // Colourings still queued (the last region's) would land after the clear.
        image->UpdateColors();
        image->ClearColors();
        // Only the display starts from blank: the picture stays as coloured as
        // its record says, for the thumbnail, the save and the rules.
        for (Region* region : regions)
            region->IsColored = true;
        // After the finish's hold a short blank is enough to read as a new start.
        co_await engine::waitSeconds(holdSeconds > 0.0f ? kFinishBlank : kAutoDrawDelay);
        // The last batch may be short: with a batch of 4, ten regions go as 0 to 3, 4 to 7, then 8
        // and 9. A wait follows the last batch too, so the callback comes one step after the
        // picture is whole.
        for (std::size_t i = 0; i < regions.size(); i += kAutoDrawBatch) {
            const std::size_t end = std::min(regions.size(), i + kAutoDrawBatch);
            for (std::size_t k = i; k < end; ++k)
                image->ColorRegionPreview(*regions[k]);
            co_await engine::waitSeconds(kAutoDrawStep);
        }
    }
    // The flag and the handle are cleared before the callback, so a callback that starts another
    // replay does not have its new handle wiped. The callback also runs when there was no picture
    // or file to replay, so a caller waiting for it is not left hanging.
    autoDrawRunning_ = false;
    _loopShowAutoDraw = {};
    if (callback)
        callback();
}

// --- The banner -------------------------------------------------------------------------

void GameScreen::ShowNotification(const std::string& message) {
    // Without either part of the banner the message goes to the log instead, so the share and
    // video handlers can report without checking the wiring themselves.
    if (!notificationContainer || !notificationText) {
        engine::log::warning("[GameScreen] No banner for the notification \"" + message + "\"");
        return;
    }
    notificationText->setText(message);
    notificationContainer->node().setActive(true);
    UIAnimation& in = UIAnimation::Alpha(*notificationContainer, 1.0f, kNotificationFade);
    in.style = UIAnimation::Style::EaseOut;
    in.Play();
    startRoutine(hideNotificationLater());
}

engine::Routine GameScreen::hideNotificationLater() {
    co_await engine::waitSeconds(kNotificationShown);
    HideNotification();
}

// Fades the banner to alpha 0 and leaves the node active and its text unchanged, so the message
// stays readable while it fades out.
void GameScreen::HideNotification() {
    if (!notificationContainer)
        return;
    UIAnimation& out = UIAnimation::Alpha(*notificationContainer, 0.0f, kNotificationFade);
    out.style = UIAnimation::Style::EaseOut;
    out.Play();
}

// --- Sharing ------------------------------------------------------------------------------

namespace {

constexpr const char* kTwitterMissing = "Twitter is not installed";
constexpr const char* kInstagramMissing = "Instagram is not installed";
constexpr const char* kSavedToDevice = "Picture saved to device!";
constexpr const char* kStoragePermission = "Storage";

}  // namespace

// Common first step of the share and save handlers. Null means there is no picture, no active
// level or no image from the picture; the handlers then return without a banner, and the last case
// alone is logged.
std::shared_ptr<engine::gfx::Texture> GameScreen::exportPicture() {
    PictureImage* image = pictureImage();
    if (!image || !activeLevel())
        return nullptr;
    std::shared_ptr<engine::gfx::Texture> texture = image->GetColoredTexture2D(false);
    if (!texture)
        engine::log::error("[GameScreen] The picture gave no image to share");
    return texture;
}

void GameScreen::OnTwitterButtonClicked() {
    std::shared_ptr<engine::gfx::Texture> texture = exportPicture();
    if (!texture)
        return;
    // OnPictureShared fires on a true result alone, so its listeners do not count a failed attempt
    // as a share. The Instagram handler keeps the same rule.
    if (ShareManager::Instance().ShareToTwitter(*texture))
        OnPictureShared.invoke("GameScreen");
    else
        ShowNotification(kTwitterMissing);
}

void GameScreen::OnInstagramButtonClicked() {
    std::shared_ptr<engine::gfx::Texture> texture = exportPicture();
    if (!texture)
        return;
    if (ShareManager::Instance().ShareToInstagram(*texture))
        OnPictureShared.invoke("GameScreen");
    else
        ShowNotification(kInstagramMissing);
}

void GameScreen::OnShareOtherButtonClicked() {
    std::shared_ptr<engine::gfx::Texture> texture = exportPicture();
    if (!texture)
        return;
    const engine::NativePlugin::Copy copy = ShareManager::Instance().ShareToOther(*texture);
    if (!copy.ok()) {
        // Nothing went out: the player hears why, and nothing counts as shared.
        ShowNotification(copy.problem);
        return;
    }
    ShowNotification("Shared as " + copy.path.filename().string());
    OnPictureShared.invoke("GameScreen");
}

void GameScreen::OnSaveToDevice() {
    std::shared_ptr<engine::gfx::Texture> texture = exportPicture();
    if (!texture)
        return;
    // The gallery shows the picture under its own name.
    ShareManager::Instance().androidGallaryImageName = "huebook-" + activeLevel()->Id();
    // The answer may come after this screen is gone. The callback therefore holds a Ref and drops
    // the answer when it no longer leads to a screen, where a captured this would dangle.
    engine::Ref<GameScreen> self(this);
    ShareManager::Instance().SaveImageToPhotos(std::move(texture),
                                               [self](bool saved, const std::string& problem) {
                                                   if (GameScreen* game = self.get())
                                                       game->OnSaveToPhotosResponse(saved, problem);
                                               });
}

// The order of the tests matters: a refusal with a text shows that text, while a refusal with an
// empty one is taken as missing storage permission and leads to the permissions popup, or to a
// banner when no ScreensPort is set.
void GameScreen::OnSaveToPhotosResponse(bool saved, const std::string& problem) {
    if (saved) {
        ShowNotification(kSavedToDevice);
    } else if (!problem.empty()) {
        ShowNotification(problem);
    } else if (ScreensPort* screens = PortSlot<ScreensPort>::get()) {
        // The argument is wrapped as a std::string on purpose: std::any keeps the exact type, so
        // the bare constant would be stored as a const char* and a cast to std::string would fail.
        screens->showPopup(popup_ids::kPermissions,
                           std::vector<std::any>{std::string(kStoragePermission)}, nullptr);
    } else {
        ShowNotification("The picture could not be saved without storage permission");
    }
}

// --- The timelapse video --------------------------------------------------------------------

namespace {

constexpr const char* kSaveVideoCaption = "Save video";
// Frames drawn ahead of the encoder at most: a few seconds of memory, no more.
constexpr std::size_t kMaxQueuedFrames = 8;

}  // namespace

void GameScreen::OnSaveVideoClicked() {
    // videoEncoding_ doubles as the busy flag: it is set from a successful start until finishVideo
    // or stopVideo resets it, so a second tap cannot start another recording into the same file.
    if (videoEncoding_) {
        ShowNotification("The video is still being saved");
        return;
    }
    std::shared_ptr<LevelData> level = activeLevel();
    PictureImage* image = pictureImage();
    // A running replay refuses the recording because both clear and repaint the same PictureImage;
    // together they would put a mixed state into the frames.
    if (!level || !image || !level->LevelFileData() || autoDrawRunning_)
        return;
    const std::filesystem::path& data = engine().dataFolder();
    if (data.empty()) {
        ShowNotification("There is no data folder to make the video in");
        return;
    }
    std::string why;
    // The working file has a fixed name, and finishVideo builds the same path again to copy it.
    // Change both places together.
    videoEncoding_ = TimelapseEncoding::start(data / "images" / "timelapse.mp4", kVideoSide,
                                              engine::gfx::Bitmap{}, &why);
    if (!videoEncoding_) {
        ShowNotification(why);
        return;
    }
    videoRoutine_ = startRoutine(recordTimelapse());
}

engine::Routine GameScreen::recordTimelapse() {
    // The level and the image were checked by OnSaveVideoClicked just before it started this
    // routine, which is why they are used here without a test.
    std::shared_ptr<LevelData> level = activeLevel();
    PictureImage* image = pictureImage();
    const std::vector<Region*> regions = recordedRegions(*level);
    const TimelapsePlan plan =
        planTimelapse(regions.size(), TimelapseWriter::framesPerSecond(TimelapseFormat::Mp4));
    // The page is white wherever the picture is open, as on screen.
    auto frame = [image] {
        std::shared_ptr<engine::gfx::Texture> texture = image->coloredTexture(kVideoSide);
        engine::gfx::Bitmap bitmap = texture ? texture->readPixels() : engine::gfx::Bitmap{};
        for (engine::gfx::Rgba8& p : bitmap.pixels) {
            // Blends the pixel over white. Alpha 255 keeps the colour, alpha 0 gives 255, and a
            // channel of 100 at alpha 128 gives (100 * 128 + 255 * 127) / 255 = 177. The result
            // cannot exceed 255, so the cast loses nothing.
            const int a = p.a;
            auto over = [a](int c) {
                return static_cast<std::uint8_t>((c * a + 255 * (255 - a)) / 255);
            };
            p = {over(p.r), over(p.g), over(p.b), 255};
        }
        return bitmap;
    };
    auto caption = [this](const std::string& text) {
        if (saveVideoLabel)
            saveVideoLabel->setText(text);
    };
    // The display replays from blank; the record stays as coloured as it is.
    image->UpdateColors();
    image->ClearColors();
    for (Region* region : regions)
        region->IsColored = true;
    // The blank page is the first frame, ahead of the planned steps.
    videoEncoding_->push(frame());
    std::size_t shown = 0;
    // regionsShown holds running totals, not counts for one step: 2, 2, 5 paints two regions,
    // none, then three. A total above regions.size() would index past the list, so the plan has to
    // be made from that same size.
    for (std::size_t step = 0; step < plan.regionsShown.size(); ++step) {
        for (; shown < plan.regionsShown[step]; ++shown)
            image->ColorRegionPreview(*regions[shown]);
        // Applies the queued colourings before the frame is read back; otherwise the frame could
        // miss the regions just added.
        image->UpdateColors();
        videoEncoding_->push(frame());
        // Drawing takes the first 90 percent: of 40 steps the first shows 90 * 1 / 40 = 2% and the
        // last 90%. The rest is left for the encoder to finish.
        caption(std::to_string(90 * (step + 1) / plan.regionsShown.size()) + "%");
        // One frame drawn a game frame: the screen shows the replay and stays responsive.
        co_await engine::waitFrame();
        co_await engine::waitUntil(
            [this] { return !videoEncoding_ || videoEncoding_->pending() < kMaxQueuedFrames; });
        if (!videoEncoding_)
            co_return;
    }
    // The finished picture is pushed once with a count of holdFrames so the video rests on it. It
    // has to go in before close, which ends the input; the wait below then lasts until the encoder
    // is done.
    videoEncoding_->push(frame(), plan.holdFrames);
    videoEncoding_->close();
    caption("95%");
    co_await engine::waitUntil([this] { return !videoEncoding_ || videoEncoding_->done(); });
    if (videoEncoding_)
        finishVideo(videoEncoding_->error());
}

// The routine is stopped before the encoding is dropped, so it cannot resume to push another
// frame. This may be called with no video under way, and it leaves the display half drawn for the
// caller to repaint.
void GameScreen::stopVideo() {
    stopRoutine(videoRoutine_);
    videoRoutine_ = {};
    // Its worker stops and leaves no file.
    videoEncoding_.reset();
    if (saveVideoLabel)
        saveVideoLabel->setText(kSaveVideoCaption);
}

void GameScreen::finishVideo(const std::string& error) {
    videoEncoding_.reset();
    // This runs from inside the recording routine, which is about to end by itself, so the handle
    // is just cleared and not stopped as in stopVideo.
    videoRoutine_ = {};
    if (saveVideoLabel)
        saveVideoLabel->setText(kSaveVideoCaption);
    if (!error.empty()) {
        ShowNotification("The video could not be made: " + error);
        return;
    }
    std::shared_ptr<LevelData> level = activeLevel();
    const std::filesystem::path made = engine().dataFolder() / "images" / "timelapse.mp4";
    // The copy gets a free name instead of replacing an earlier video, which is why the banner
    // reads the name from copy.path. If the level has been left meanwhile, the word "picture"
    // stands in for its id.
    const engine::NativePlugin::Copy copy = engine::NativePlugin::copyWithoutOverwriting(
        made, engine::NativePlugin::picturesFolder(),
        "huebook-" + (level ? level->Id() : std::string("picture")) + "-timelapse");
    ShowNotification(copy.ok() ? "Video saved as " + copy.path.filename().string() : copy.problem);
}

// --- The thumbnail ------------------------------------------------------------------------

void GameScreen::OnSaveThumbnailToDevice() {
    _currentLevelData = activeLevel();
    PictureImage* image = pictureImage();
    if (!_currentLevelData || !image)
        return;
    const std::string name = _currentLevelData->Id();
    // Checked before the replay or the video is touched: a picture with no thumbnail path leaves
    // both running.
    if (ContentStore::dataPath(ContentKind::Thumbnail, name).empty()) {
        engine::log::error("[GameScreen] No thumbnail file for the picture \"" + name + "\"");
        _currentLevelData.reset();
        return;
    }
    // Leaving during the replay or a video's recording would save a half-drawn
    // (or blank) picture: stop it and show every recorded region first.
    if (autoDrawRunning_ || videoEncoding_) {
        // Both painters are stopped before the repaint. The repaint does not wait for a frame, so
        // the picture is whole again when the texture is taken below.
        CleanAutoDrawProgress();
        stopVideo();
        for (Region* region : recordedRegions(*_currentLevelData))
            image->ColorRegionPreview(*region);
        image->UpdateColors();
    }
    std::shared_ptr<engine::gfx::Texture> thumbnail = image->GetColoredTexture2D(true);
    if (!thumbnail) {
        engine::log::error("[GameScreen] The picture \"" + name + "\" gave no thumbnail");
    } else if (ShareManager::Instance()
                   .SaveImageForThumbnail(*thumbnail, std::string(), _currentLevelData)
                   .empty()) {
        engine::log::error("[GameScreen] Could not write the thumbnail of \"" + name + "\"");
    }
    _currentLevelData.reset();
}

}  // namespace huebook
