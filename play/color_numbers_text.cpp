#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/text_graphic.h"
#include "model/level_data.h"
#include "model/picture_data.h"
#include "play/color_numbers.h"

namespace huebook {

using engine::ui::UiMesh;
using engine::ui::UiVertex;

namespace {

// Number size from a region's label size: a little inside the label, then bounded.
float numberSize(std::int32_t labelSize, float minSize, float maxSize) {
    return std::min(maxSize, std::max(minSize, static_cast<float>(labelSize) * 0.8f));
}

}  // namespace

std::vector<int> ColorNumbersText::GetDigits(std::int32_t n) {
    if (n <= 0)
        return {0};
    std::vector<int> digits;
    for (; n > 0; n /= 10)
        digits.push_back(n % 10);
    return digits;
}

void ColorNumbersText::OnPopulateMesh(UiMesh& mesh) {
    // Shown again after being culled, the same picture's digits come from the copy kept.
    if (!rebuild_ && mesh.size() == builtFromVertices_) {
        mesh = builtMesh_;
        return;
    }
    rebuild_ = false;
    builtFromVertices_ = mesh.size();
    ++meshBuilds_;
    const auto* text = node().getComponent<engine::ui::TextGraphic>();
    const PictureData* picture = LevelData && LevelData->LevelFileData()
                                     ? &LevelData->LevelFileData()->PictureData
                                     : nullptr;
    if (mesh.empty() || !picture || !text)
        return;

    // Find each digit's quad by its character rather than by its place in the
    // text, and measure it from the laid-out quad: the first two vertices of a
    // quad share x, so they cannot give its width.
    digits_ = {};
    for (const engine::ui::LaidOutGlyph& glyph : text->glyphs()) {
        if (glyph.character < U'0' || glyph.character > U'9' || glyph.firstVertex < 0 ||
            static_cast<std::size_t>(glyph.firstVertex) + 6 > mesh.size())
            continue;
        digits_[glyph.character - U'0'] = {.firstVertex = glyph.firstVertex,
                                           .width = glyph.x1 - glyph.x0 + 1.0f,
                                           .height = glyph.y1 - glyph.y0 + 1.0f};
    }

    UiMesh numbers;
    for (const ColorData& colorData : picture->ColorDatas) {
        for (const Region& region : colorData.Regions)
            AddNumber(mesh, region, numbers);
    }
    mesh = std::move(numbers);
    builtMesh_ = mesh;
}

void ColorNumbersText::AddNumber(const UiMesh& glyphMesh, const Region& region, UiMesh& out) {
    const Vector2 p = region.NumberPosition;
    if (!CullingRect.Contains(p))
        return;
    const std::int32_t n = region.ColorIndex + 1;
    const std::vector<int> digits = GetDigits(n);

    float width = 0.0f;
    float height = 0.0f;
    for (int d : digits) {
        if (digits_[d].firstVertex < 0) {
            if (!reportedMissingGlyph_)
                engine::log::warning("[ColorNumbersManager] the font drew no glyph for digit " +
                                     std::to_string(d) + "; numbers using it are left out");
            reportedMissingGlyph_ = true;
            return;
        }
        width += digits_[d].width;
        height = std::max(height, digits_[d].height);
    }
    width += LetterSpacing * static_cast<float>(digits.size() - 1) + 2.0f * Padding;
    height += 2.0f * Padding;
    const float extent = std::max(width, height);
    if (!(extent > 0.0f))
        return;

    // The number with its padding fits a square of side size, centred on p.
    const float k =
        numberSize(region.NumberSize, MinNumberSize, MaxNumberSize) * NumberScale / extent;
    float x = p.x + (Padding - width / 2.0f) * k;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        const float a = k * digits_[*it].width / 2.0f;
        const float b = k * digits_[*it].height / 2.0f;
        x += a;
        AddVerticies(glyphMesh, *it, x, p.y, a, b, n == 0, out);
        x += a + k * LetterSpacing;
    }
}

void ColorNumbersText::AddVerticies(const UiMesh& glyphMesh, int digit, float x, float y, float a,
                                    float b, bool blank, UiMesh& out) const {
    // Each copy goes to the corner its source vertex holds (bottom-left,
    // top-left, top-right, top-right, bottom-right, bottom-left), so the glyph's
    // texture stays upright.
    static constexpr float kCornerX[6] = {-1, -1, 1, 1, 1, -1};
    static constexpr float kCornerY[6] = {-1, 1, 1, 1, -1, -1};
    const int first = digits_[digit].firstVertex;
    for (int i = 0; i < 6; ++i) {
        UiVertex v = blank ? UiVertex{} : glyphMesh[static_cast<std::size_t>(first + i)];
        v.x = x + kCornerX[i] * a;
        v.y = y + kCornerY[i] * b;
        out.push_back(v);
    }
}

}  // namespace huebook
