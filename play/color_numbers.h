#pragma once
// The colour numbers overlay: every region's number (colour index + 1) printed
// at its NumberPosition, shown only where the region is not coloured yet and
// big enough for the current zoom.
//
// The digits of all regions are built once per picture as text geometry,
// spread over a 2 x 2 grid of text elements so no single mesh grows too large.
// Which of them show is decided per pixel on the GPU: the manager's own image
// is a mask (picture size) blitted from a weight image (each pixel names its
// region and its number size) through the numbers mask shader, which reads
// the renderer's lookup table and the size threshold. The manager's node
// carries a ClipMask that hides its graphic, so the texts under it draw only
// where the mask is opaque. Colouring a region or zooming therefore costs one
// blit, never a mesh rebuild.
//
// Layout: the manager's rectangle spans the picture at one unit per picture
// pixel (lower-left corner = picture pixel (0, 0)); the texts are stretched
// over it with their pivot at the lower-left corner, so a NumberPosition is a
// position in their local space.
//
// The weight image and the mask are shared by every instance of the process,
// made on the first picture at its size (again for a picture of another size);
// call releaseSharedSet() before the GL context goes. Main thread only, with
// the GL context current. Bad input logs a "[ColorNumbersManager]" line and
// shows no numbers; nothing throws.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/bitmap.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite_graphic.h"
#include "framework/callback.h"
#include "model/geometry.h"

namespace engine {
class Resources;
}
namespace engine::gfx {
class Material;
class RenderTarget;
class Shader;
class Texture;
}  // namespace engine::gfx

namespace huebook {

class LevelData;
struct PictureData;
struct Region;

// The numbers mask shader (assets/shaders/picture/colorNumbersMask.frag), a blit
// shader taking "_LookupTex" and "_MinSizeToShow"; null (logged) when it fails.
std::shared_ptr<engine::gfx::Shader> loadColorNumbersMaskShader(const engine::Resources& resources);

// The size threshold for a zoom: 32 at the smallest zoom, 0 at the largest, in
// the units of the weight image's size channel, falling along the range or as
// 32 x minZoom / zoom, whichever is lower (a number shows once it is as large
// on screen as one of size 32 at the smallest zoom). An empty zoom range gives 0.
float colorNumbersThreshold(float zoom, float minZoom, float maxZoom);

// Draws the numbers of the regions whose NumberPosition lies in CullingRect.
// It sits on the node of a TextGraphic showing "0123456789" and replaces that
// text's laid-out mesh with copies of the digit quads, one number per region.
// The mesh is rebuilt only when the text is marked dirty (Setup does).
class ColorNumbersText : public engine::ui::UiMeshModifier {
public:
    // The picture whose numbers it draws; not owned, must outlive its use.
    huebook::LevelData* LevelData = nullptr;
    // Space between digits and round the number, in the text's units (font size 300).
    float LetterSpacing = 0.0f;
    float Padding = 0.0f;
    // Bounds of the number size, in picture pixels.
    float MaxNumberSize = 100.0f;
    float MinNumberSize = 3.0f;
    // The drawn size times this, past the bounds (the larger-numbers option).
    float NumberScale = 1.0f;
    // The part of the picture whose numbers this element draws (max edges excluded).
    Rect CullingRect;

    void modifyMesh(engine::ui::UiMesh& mesh) override { OnPopulateMesh(mesh); }
    // Asks the text to rebuild its mesh before the next draw.
    void markDirty() {
        rebuild_ = true;
        markGraphicDirty();
    }

    // Times the digit geometry was built, for tests and profiling.
    int meshBuilds() const { return meshBuilds_; }

    // Digits of n, least significant first; n <= 0 gives the single digit 0.
    static std::vector<int> GetDigits(std::int32_t n);

private:
    // The laid-out glyph quad of one digit: where its six vertices start and its size.
    struct DigitGlyph {
        int firstVertex = -1;
        float width = 0.0f;
        float height = 0.0f;
    };

    void OnPopulateMesh(engine::ui::UiMesh& mesh);
    void AddNumber(const engine::ui::UiMesh& glyphMesh, const Region& region,
                   engine::ui::UiMesh& out);
    void AddVerticies(const engine::ui::UiMesh& glyphMesh, int digit, float x, float y, float a,
                      float b, bool blank, engine::ui::UiMesh& out) const;

    std::array<DigitGlyph, 10> digits_{};
    bool reportedMissingGlyph_ = false;
    int meshBuilds_ = 0;
    // The digits last built and the size of the glyph mesh they came from: a text culled and
    // shown again (which asks for its mesh anew) takes them instead of building them again.
    engine::ui::UiMesh builtMesh_;
    std::size_t builtFromVertices_ = 0;
    bool rebuild_ = true;
};

// Shows the numbers mask and parents the four number texts.
class ColorNumbersManager : public engine::ui::TextureGraphic {
public:
    struct GridSize {
        std::int32_t x = 2;
        std::int32_t y = 2;
    };
    static constexpr GridSize gridSize{2, 2};

    // Shared by every instance: the weight image (CPU copy and texture, one
    // pixel per picture pixel) and the mask it is blitted into. The renderer's
    // index image is the same texture (its shaders read only red and green), so
    // opening a picture fills and uploads one picture-sized image, not two.
    static bool initialized;
    static std::vector<engine::gfx::Rgba8> weightColors;
    static std::shared_ptr<engine::gfx::Texture> weightTexture;
    static std::shared_ptr<engine::gfx::RenderTarget> maskTexture;

    float minNumberSize = 3.0f;
    float maxNumberSize = 100.0f;
    // The numbers mask shader with "_LookupTex" = the renderer's lookup table.
    std::shared_ptr<engine::gfx::Material> maskMaterial;
    std::vector<ColorNumbersText*> colorNumbersTexts;

    // Makes the gridSize.x x gridSize.y texts under this node, once; font is a
    // typeface resource path.
    void CreateTexts(const std::string& font, engine::gfx::Rgba8 color, float minNumberSize,
                     float maxNumberSize, float spacing, float padding);
    // Shows the numbers of a new picture: weight image, material, and every
    // text's picture and quarter (rebuilt on the next draw). levelData must
    // hold a loaded picture and outlive its use.
    void Setup(huebook::LevelData* levelData, std::shared_ptr<engine::gfx::Material> material);
    // Shows or hides every text.
    void SetEnabled(bool enabled);
    // Draws every number scale times its size (1 as built); the texts rebuild.
    void SetNumberScale(float scale);
    // Draws only the texts whose part of the picture lies in the screen rectangle
    // [screenMin, screenMax] (a zoomed view shows a part); the others are neither
    // transformed nor drawn. Their digits are kept, so showing them again builds nothing.
    void CullToScreen(engine::ui::Vec2 screenMin, engine::ui::Vec2 screenMax);
    // Numbers of regions whose size is below minSizeToShow are hidden (see
    // colorNumbersThreshold); redraws the mask at once when the threshold or the
    // renderer's table changed since the last drawing, and draws nothing otherwise.
    void SetMinSizeToShow(float minSizeToShow);
    // Blits the weight image into the mask through maskMaterial when the table
    // (PictureImage::lookupVersion), the threshold or the picture changed since the
    // mask was last drawn; an idle frame draws nothing.
    void UpdateMask();
    // Times the mask was drawn, for tests and profiling.
    static int maskDraws();
    // Main-thread milliseconds the last SetupMask took (weight image and its upload), for
    // profiling the opening of a picture.
    static double lastSetupMaskMs();
    // Builds the weight image of a picture and shows the mask; false on failure. The
    // image PictureImage made for this picture just before is taken as it is.
    bool SetupMask(const PictureData& pictureData);
    // Fills the weight image of a picture and uploads it (made again for another size),
    // the sizes bounded as the texts made last bound them; the renderer calls it for its
    // index image, and the next SetupMask of the same picture and bounds takes it. Null
    // when it cannot be made (logged); clipped tells whether runs reached past the picture.
    static std::shared_ptr<engine::gfx::Texture> buildWeightImage(const PictureData& pictureData,
                                                                  bool& clipped);

    // The weight pixel of region index of colour colorIndex: red (colorIndex + 1)
    // mod 256, green index mod 256, blue the number size (numberSize x 0.8 within
    // the bounds, truncated, at most 255), alpha 255. Pixels of no region are 0.
    static engine::gfx::Rgba8 weightPixel(std::int32_t colorIndex, std::int32_t index,
                                          std::int32_t numberSize, float minNumberSize,
                                          float maxNumberSize);
    // Frees the shared images; the next picture makes them again.
    static void releaseSharedSet();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    static bool makeWeightImage(const PictureData& pictureData, float minNumberSize,
                                float maxNumberSize, bool& clipped);

    GameCore::Action updateMaskAction_{[this] { UpdateMask(); }};
    bool reportedNoShader_ = false;
    // What the mask was last drawn from; a new picture or material draws it again.
    bool maskStale_ = true;
    float drawnMinSizeToShow_ = -1.0f;
    float minSizeToShow_ = 0.0f;
    std::uint64_t drawnLookupVersion_ = 0;
};

}  // namespace huebook
