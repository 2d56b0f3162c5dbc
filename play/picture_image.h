#pragma once
// Draws one picture and its colouring state on the GPU.
//
// The picture becomes an index texture once (each pixel names its region; it is
// the numbers' weight image too, see ColorNumbersManager) and a 256 x 256 lookup
// table holds every region's display colour, so colouring any number of regions,
// or highlighting the selected colour, costs one upload of the table's rows in
// use and one blit on the next frame. Two layers show the result: the colour
// layer (the whole picture in full colour, smooth region edges, from the weights
// and one colour per table row; it never reads the table, so it is drawn once
// per picture, on the frame after the set-up when nothing is coloured yet and it
// lies hidden) and, over it, the line layer (outlines on white over uncoloured
// regions, a highlight over those of the selected colour, transparent over
// coloured ones).
//
// Every texture, render target and material is shared by all instances of the
// process and made on the first picture loaded, at that picture's size and the
// loading instance's upscale factor; a picture of another size makes the set
// again. Only one picture shows at a time. The app must call releaseSharedSet()
// before the GL context goes (after the scene is torn down, before the window
// closes). Main thread only, with the GL context current.
//
// Failures (missing shader, oversized picture, runs outside the picture, missing
// line image) log a "[PictureImage]" line and draw what can be drawn; nothing throws.

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/gfx/texture.h"
#include "framework/callback.h"
#include "model/picture_data.h"
#include "play/picture_lookup.h"

namespace engine {
class Resources;
}
namespace engine::gfx {
class Material;
class RenderTarget;
class Shader;
}  // namespace engine::gfx
namespace engine::ui {
class TextureGraphic;
}

namespace huebook {

// The six shaders of the renderer (see assets/shaders/picture/).
struct PictureShaders {
    std::shared_ptr<engine::gfx::Shader> colorLookupShader;
    std::shared_ptr<engine::gfx::Shader> lineLookupShader;
    std::shared_ptr<engine::gfx::Shader> upscaleShader;
    std::shared_ptr<engine::gfx::Shader> maskUpscaleShader;
    std::shared_ptr<engine::gfx::Shader> colorMaskShader;
    std::shared_ptr<engine::gfx::Shader> lineMaskShader;
};
// Loads the six shaders from the assets; a shader that fails stays null (logged).
PictureShaders loadPictureShaders(const engine::Resources& resources);

class PictureImage : public engine::Component {
public:
    // Layer elements, set by whoever builds the picture; not owned.
    engine::ui::TextureGraphic* colorImage = nullptr;
    engine::ui::TextureGraphic* lineImage = nullptr;
    // Shows the high-resolution line image over the picture; may stay null.
    engine::ui::TextureGraphic* smoothLineImage = nullptr;
    PictureShaders shaders;
    std::int32_t upscaleFactor = 2;
    // Full mode; false in preview mode (the colour layer is drawn once, at load).
    bool upscale = true;
    // Data folder whose line image of the picture (ContentStore's LineImage) is
    // shown; empty: the engine's data folder.
    std::filesystem::path lineImageFolder;
    // Colour to highlight on the next frame; -1 for no change.
    std::int32_t pendingSelectedColorIndex = -1;

    // Shows a new picture, which must outlive the instance's use of it.
    void Setup(PictureData* pictureData, bool isPreview, std::string_view pictureName);
    // Starts decoding the line image of a picture about to be set up (as its load starts),
    // on a worker; the next Setup of that picture from that folder (empty: the engine's data
    // folder) takes it instead of decoding it then. Main thread only.
    static void prefetchLineImage(const std::filesystem::path& folder,
                                  std::string_view pictureName);
    // Marks the region coloured and queues it; false when it already was.
    bool ColorRegion(Region& region);
    // Queues the region without touching IsColored (replays).
    void ColorRegionPreview(Region& region);
    // ColorRegion on AllRegions[index] for each index in order; others are skipped.
    void ColorRegionsByIndex(std::span<const std::int32_t> indexes);
    void SetSelectedColor(std::int32_t colorIndex) { pendingSelectedColorIndex = colorIndex; }
    // Uncolours every region and redraws.
    void ClearColors();
    // Uncolours every region, hides both layers and forgets the selection; the layers are
    // drawn again by the next update or set-up.
    void Clear();
    // Brings the layers up to date at once: draws the colour layer if it is still to be
    // drawn, then applies queued colourings and a new selection (each frame does this).
    void UpdateColors();
    // Applies the colourings and the selection queued since the last frame now, as the next
    // frame would. In full mode Setup leaves the line layer to this (or to the next frame):
    // the play view, which queues the saved colourings and the first selection right after
    // Setup, calls it in the same frame, so the line layer is drawn once, with them in.
    void applyQueuedNow();
    // The current picture as a new texture (512 x 512 thumbnail, else 2048 x 2048),
    // outlines black, uncoloured regions white, with the line image laid over it.
    // Null when nothing is set up. The caller owns it.
    std::shared_ptr<engine::gfx::Texture> GetColoredTexture2D(bool isThumbnail);
    // The same at side x side (a timelapse's frames).
    std::shared_ptr<engine::gfx::Texture> coloredTexture(int side);
    // Loads a texture from the app's resources into the line-image element; false
    // when either is missing.
    bool LoadSmoothLine(std::string_view path);
    void ShowSmoothLine(bool show);
    // Stops drawing and frees the layers' targets before the screen is torn down.
    void ReleaseRenderTexture();

    std::int32_t selectedColorIndex() const { return selectedColorIndex_; }
    const PictureData* pictureData() const { return pictureData_; }
    bool isWaitingForReleaseTextures() const { return waitingForReleaseTextures_; }

    // The class-wide lookup table (the numbers overlay samples it); null before any picture.
    static std::shared_ptr<engine::gfx::Texture> LookupTexture();
    // The CPU copy of the table (65536 entries), empty before any picture.
    static std::span<const engine::gfx::Rgba8> lookupColors();
    // Raised after every frame's update in full mode.
    static GameCore::Event<> OnUpdated;
    // Frees every shared texture, target and material (the numbers' weight image and mask
    // too: the index image is theirs); the next picture makes them again.
    static void releaseSharedSet();

    // GPU work done by the picture view since the last reset, for tests and profiling:
    // table uploads, every texture upload (the table's included) and every
    // picture-sized blit. The numbers overlay adds its own to the same counts.
    struct RenderCounts {
        int lookupUploads = 0;
        int uploads = 0;
        int blits = 0;
    };
    static RenderCounts& renderCounts();
    // Goes up by one with every table upload; whoever draws from the table redraws
    // only when it moved.
    static std::uint64_t lookupVersion();
    // Bytes of every texture and render target the renderer holds on the GPU now.
    static std::size_t gpuBytes();
    // Main-thread milliseconds of the last Setup's steps, for profiling the opening of a
    // picture: reading the line image, making the index texture (and the table), and
    // drawing the layers (GPU work is queued here and finishes later).
    struct SetupSteps {
        double lineImageMs = 0.0;
        double indexTextureMs = 0.0;
        double layersMs = 0.0;
    };
    static const SetupSteps& lastSetupSteps();

    // Resized copy through the GPU; null on failure.
    static std::shared_ptr<engine::gfx::Texture> ResizeTexture2D(
        engine::gfx::TextureSource& texture, int width, int height);
    // Lays watermark over background by its alpha (top rows aligned) and returns background.
    static std::shared_ptr<engine::gfx::Texture> AddWatermark(
        std::shared_ptr<engine::gfx::Texture> background, engine::gfx::TextureSource& watermark);

protected:
    void onFrame() override;

private:
    struct Shared;
    static Shared& shared();
    static bool countedBlit(engine::gfx::TextureSource& source,
                            engine::gfx::RenderTarget& destination,
                            const engine::gfx::Material& material);
    static bool uploadLookup();
    static double millisecondsSince(std::chrono::steady_clock::time_point start);
    bool Initialize(std::int32_t width, std::int32_t height);
    // lineImageReady finishes the line image; called before the line layer is drawn.
    void LoadPicture(PictureData& data, const std::function<void()>& lineImageReady);
    void UpdateMask();
    // Draws the colour layer when it is still to be drawn for the picture set up last.
    void drawColourLayer();
    void updateColors();
    // ClearColors without the redraw: the entries go white and the next update draws.
    void uncolourAll();
    void DisableUpScaleIfNeeded();
    void writeEntry(std::int32_t lookupIndex, engine::gfx::Rgba8 colour);
    void setSelectedAlpha(std::int32_t colorIndex, std::uint8_t alpha);

    PictureData* pictureData_ = nullptr;
    std::deque<Region*> pendingColoredRegions_;
    std::int32_t selectedColorIndex_ = -1;
    // Entries changed outside the queue (a new picture, ClearColors): redraw next update.
    bool masksStale_ = false;
    // The colour layer of a new picture with nothing coloured lies under an opaque line
    // layer: it is drawn on the frame after the set-up's (or before anything is coloured),
    // so the set-up frame carries one picture-sized blit less.
    bool colourLayerPending_ = false;
    std::uint64_t setupFrame_ = 0;
    bool alreadySetup_ = false;
    bool waitingForReleaseTextures_ = false;
};

}  // namespace huebook
