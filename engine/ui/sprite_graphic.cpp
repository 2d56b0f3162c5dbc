/*
 * Builds the quads and triangles for a sprite drawn whole, in nine slices, as repeated tiles or
 * partly filled, and for a plain texture. populateMesh() first has resolve() bring the sprite's
 * rectangle and borders inside the texture, then passes the resulting Frame to the builder for the
 * style's draw mode. Vertices are emitted white. Setters mark the graphic dirty, and reported_ is
 * shared by the clamping and tiling warnings, so a sprite logs at most one of them until
 * setSprite() clears it.
 */
#include "engine/ui/sprite_graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/gfx/texture.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

namespace {

// More quads than this in one tiled graphic means a sprite far too small for
// its element; tiles grow instead so a bad asset cannot stall the frame.
constexpr int kMaxTiles = 16384;

// The sprite's rectangle in texels and in uv, clamped to its texture.
struct Frame {
    // Lies inside the texture after resolve(), and may have zero width or height when the sprite's
    // rectangle is wholly outside, so divisions by it need a guard.
    Box texels;
    Box uv;
    SpriteBorders borders;
    bool clamped = false;
};

// Without a texture the size counts as 1 by 1, which makes an empty rectangle come out as uv 0..1.
Frame resolve(const SpriteFrame& sprite) {
    Frame frame;
    float width = 1.0f, height = 1.0f;
    if (sprite.texture) {
        width = static_cast<float>(std::max(sprite.texture->width(), 1));
        height = static_cast<float>(std::max(sprite.texture->height(), 1));
    }
    Box t = sprite.texels;
    // An empty rectangle means the whole texture. The check for clamping below compares with t, so
    // this substitution raises no warning.
    if (t.width <= 0.0f || t.height <= 0.0f)
        t = {0.0f, 0.0f, width, height};
    const Box inside{std::clamp(t.x, 0.0f, width), std::clamp(t.y, 0.0f, height), 0.0f, 0.0f};
    Box clamped = inside;
    // Clamps the far edge, not the width, so the part inside the texture stays in place. In a 64
    // texel wide texture, x = -8 with width 32 ends at 24 and becomes x = 0 with width 24, or uv 0
    // to 0.375.
    clamped.width = std::clamp(t.xMax(), inside.x, width) - inside.x;
    clamped.height = std::clamp(t.yMax(), inside.y, height) - inside.y;
    frame.clamped = !(clamped == t);
    frame.texels = clamped;
    frame.uv = {clamped.x / width, clamped.y / height, clamped.width / width,
                clamped.height / height};
    SpriteBorders b = sprite.borders;
    // The left border is served first and the right gets what remains: 20 and 20 in a width of 32
    // become 20 and 12. Bottom and top work the same way, so opposite borders cannot overlap.
    b.left = std::clamp(b.left, 0.0f, clamped.width);
    b.right = std::clamp(b.right, 0.0f, clamped.width - b.left);
    b.bottom = std::clamp(b.bottom, 0.0f, clamped.height);
    b.top = std::clamp(b.top, 0.0f, clamped.height - b.bottom);
    if (b.left != sprite.borders.left || b.right != sprite.borders.right ||
        b.bottom != sprite.borders.bottom || b.top != sprite.borders.top)
        frame.clamped = true;
    frame.borders = b;
    return frame;
}

void quad(UiMesh& mesh, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
          float v1) {
    // Callers rely on this to drop empty pieces, such as a slice whose border is 0.
    if (x1 <= x0 || y1 <= y0)
        return;
    appendQuad(mesh, x0, y0, x1, y1, u0, v0, u1, v1, 255, 255, 255, 255);
}

// Borders in reference pixels, shrunk together when the rectangle is smaller.
void fitBorders(float size, float& lo, float& hi) {
    // Both shrink by one factor, keeping their proportion: 20 and 40 in a size of 30 become 10 and
    // 20, which leaves no middle. The test for both above 0 keeps the division valid.
    const float both = lo + hi;
    if (both > size && both > 0.0f) {
        lo *= size / both;
        hi *= size / both;
    }
}

void sliced(UiMesh& mesh, const Box& rect, const Frame& f, const SpriteStyle& style) {
    float l = f.borders.left * style.borderScale, r = f.borders.right * style.borderScale;
    float b = f.borders.bottom * style.borderScale, t = f.borders.top * style.borderScale;
    fitBorders(rect.width, l, r);
    fitBorders(rect.height, b, t);
    const float uvPerTexelX = f.texels.width > 0.0f ? f.uv.width / f.texels.width : 0.0f;
    const float uvPerTexelY = f.texels.height > 0.0f ? f.uv.height / f.texels.height : 0.0f;
    // Positions use the fitted borders while the uvs below use the full ones, so a squeezed corner
    // is scaled down, not cropped. For a rectangle from 0 to 100 and a 32 texel wide sprite
    // filling its texture, with borders of 10 at scale 1, xs is 0, 10, 90, 100 and us is 0,
    // 0.3125, 0.6875, 1.
    const float xs[4] = {rect.x, rect.x + l, rect.xMax() - r, rect.xMax()};
    const float ys[4] = {rect.y, rect.y + b, rect.yMax() - t, rect.yMax()};
    const float us[4] = {f.uv.x, f.uv.x + f.borders.left * uvPerTexelX,
                         f.uv.xMax() - f.borders.right * uvPerTexelX, f.uv.xMax()};
    const float vs[4] = {f.uv.y, f.uv.y + f.borders.bottom * uvPerTexelY,
                         f.uv.yMax() - f.borders.top * uvPerTexelY, f.uv.yMax()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !style.fillCenter)
                continue;
            quad(mesh, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
        }
    }
}

void tiled(UiMesh& mesh, const Box& rect, const Frame& f, const SpriteStyle& style,
           bool& reported) {
    // Borders play no part in tiling; borderScale sets the size of a whole tile here.
    float tileW = f.texels.width * style.borderScale;
    float tileH = f.texels.height * style.borderScale;
    if (tileW <= 0.0f || tileH <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f)
        return;
    double count = std::ceil(rect.width / tileW) * std::ceil(rect.height / tileH);
    if (count > kMaxTiles) {
        // Both sides grow by the square root of the excess, so tiles keep their proportions. A
        // need of 65536 is 4 times the limit, so each side grows by 2 * 1.01 = 2.02.
        const float grow = static_cast<float>(std::sqrt(count / kMaxTiles)) * 1.01f;
        tileW *= grow;
        tileH *= grow;
        if (!reported) {
            log::warning(str("[SpriteGraphic] Tiling needs ", count, " tiles; drawn with ",
                             kMaxTiles, " larger ones"));
            reported = true;
        }
    }
    for (float y = rect.y; y < rect.yMax(); y += tileH) {
        // Tiles start at the bottom left, and the last row and column are cut at the edge with
        // their uv cut alike. Tiles 32 wide in a width of 80 cover 0..32, 32..64 and 64..80, the
        // last showing half the sprite.
        const float y1 = std::min(y + tileH, rect.yMax());
        const float v1 = f.uv.y + f.uv.height * (y1 - y) / tileH;
        for (float x = rect.x; x < rect.xMax(); x += tileW) {
            const float x1 = std::min(x + tileW, rect.xMax());
            const float u1 = f.uv.x + f.uv.width * (x1 - x) / tileW;
            quad(mesh, x, y, x1, y1, f.uv.x, f.uv.y, u1, v1);
        }
    }
}

// A point of the rectangle with the uv that a simple draw gives it.
UiVertex pointAt(const Box& rect, const Box& uv, Vec2 p) {
    const float fx = rect.width > 0.0f ? (p.x - rect.x) / rect.width : 0.0f;
    const float fy = rect.height > 0.0f ? (p.y - rect.y) / rect.height : 0.0f;
    return {p.x, p.y, uv.x + fx * uv.width, uv.y + fy * uv.height, 255, 255, 255, 255};
}

// Radial fill: a fan round the centre through the rectangle's edge, worked out
// in the rectangle's normalised square so a quarter is always one quadrant.
void radial(UiMesh& mesh, const Box& rect, const Box& uv, const SpriteStyle& style) {
    // Degrees counter-clockwise from +x, so bottom, right, top, left. The index is the numeric
    // value of fillOrigin, so the two orders must agree.
    static constexpr float kStart[] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float start = kStart[static_cast<int>(style.fillOrigin)];
    const float sweep = style.fillAmount * 360.0f;
    const float dir = style.fillDirection == FillDirection::Clockwise ? -1.0f : 1.0f;
    const Vec2 c = rect.center();
    auto edge = [&](float degrees) {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float x = std::cos(r), y = std::sin(r);
        // Dividing by the larger component moves the point from the unit circle to the edge of the
        // unit square, which is then stretched to the rectangle. At 45 degrees both become 1, a
        // corner; m cannot be 0, as sine and cosine are never both 0.
        const float m = std::max(std::fabs(x), std::fabs(y));
        return Vec2{c.x + x / m * rect.width * 0.5f, c.y + y / m * rect.height * 0.5f};
    };
    std::vector<Vec2> rim{edge(start)};
    // Angle from the start to the first corner in the fill direction. The corners must be rim
    // points, or a triangle would cut straight across them. fmod keeps the sign, hence the
    // correction: a counter-clockwise start at 90 gives -45, then 45.
    float first = std::fmod(dir < 0.0f ? start - 45.0f : 45.0f - start, 90.0f);
    if (first <= 0.0f)
        first += 90.0f;
    // For an amount of 0.6 the sweep is 216, so corners are added at 45 and 135 and the end point
    // at 216: four rim points, three triangles. The strict test avoids doubling a corner that is
    // also the end.
    for (float d = first; d < sweep; d += 90.0f)
        rim.push_back(edge(start + dir * d));
    rim.push_back(edge(start + dir * sweep));
    const UiVertex centre = pointAt(rect, uv, c);
    for (std::size_t i = 0; i + 1 < rim.size(); ++i) {
        // Keep every triangle counter-clockwise; culling is off, but tests compare.
        UiVertex a = pointAt(rect, uv, rim[i]), b = pointAt(rect, uv, rim[i + 1]);
        if (dir < 0.0f)
            std::swap(a, b);
        mesh.insert(mesh.end(), {centre, a, b});
    }
}

void filled(UiMesh& mesh, const Box& rect, const Frame& f, const SpriteStyle& style) {
    const float amount = std::clamp(style.fillAmount, 0.0f, 1.0f);
    const Box& uv = f.uv;
    if (amount <= 0.0f)
        return;
    // A full amount is one quad for every method, so radial() sees amounts strictly between 0 and
    // 1.
    if (amount >= 1.0f || style.fillMethod == FillMethod::Radial360) {
        if (amount >= 1.0f)
            quad(mesh, rect.x, rect.y, rect.xMax(), rect.yMax(), uv.x, uv.y, uv.xMax(), uv.yMax());
        else
            radial(mesh, rect, uv, style);
        return;
    }
    if (style.fillMethod == FillMethod::Horizontal) {
        // Cutting the uv by the same share uncovers the picture instead of squashing it: 0.25 of a
        // width of 200 shows the first 50 pixels with a quarter of the uv. Origins other than
        // Right fill from the left.
        const float w = rect.width * amount, du = uv.width * amount;
        if (style.fillOrigin == FillOrigin::Right)
            quad(mesh, rect.xMax() - w, rect.y, rect.xMax(), rect.yMax(), uv.xMax() - du, uv.y,
                 uv.xMax(), uv.yMax());
        else
            quad(mesh, rect.x, rect.y, rect.x + w, rect.yMax(), uv.x, uv.y, uv.x + du, uv.yMax());
        return;
    }
    // Remaining methods fill vertically, from the bottom unless the origin is Top.
    const float h = rect.height * amount, dv = uv.height * amount;
    if (style.fillOrigin == FillOrigin::Top)
        quad(mesh, rect.x, rect.yMax() - h, rect.xMax(), rect.yMax(), uv.x, uv.yMax() - dv,
             uv.xMax(), uv.yMax());
    else
        quad(mesh, rect.x, rect.y, rect.xMax(), rect.y + h, uv.x, uv.y, uv.xMax(), uv.y + dv);
}

}  // namespace

void SpriteGraphic::setSprite(SpriteFrame sprite) {
    sprite_ = std::move(sprite);
    reported_ = false;
    markDirty();
}

void SpriteGraphic::setStyle(const SpriteStyle& style) {
    style_ = style;
    style_.fillAmount = std::clamp(style_.fillAmount, 0.0f, 1.0f);
    markDirty();
}

void SpriteGraphic::setFillAmount(float amount) {
    // Clamping before the comparison means that 1.5 on an already full graphic counts as no change
    // and costs no rebuild.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == style_.fillAmount)
        return;
    style_.fillAmount = amount;
    markDirty();
}

void SpriteGraphic::setNativeSize() {
    // Uses the resolved size, so an empty rectangle gives the whole texture's size. Without a
    // UiRect on the node nothing happens.
    const Frame frame = resolve(sprite_);
    if (auto* rect = node().getComponent<UiRect>())
        rect->setSize(frame.texels.size() * style_.borderScale);
}

void SpriteGraphic::populateMesh(UiMesh& mesh, const Box& rect) {
    const Frame frame = resolve(sprite_);
    // The mesh may be rebuilt many times, for instance while a fill moves, so the warning is given
    // once per sprite.
    if (frame.clamped && !reported_) {
        log::warning(str("[SpriteGraphic] The sprite of \"", node().name(),
                         "\" reaches outside its texture or its borders overlap; clamped"));
        reported_ = true;
    }
    switch (style_.draw) {
        case SpriteDraw::Simple:
            quad(mesh, rect.x, rect.y, rect.xMax(), rect.yMax(), frame.uv.x, frame.uv.y,
                 frame.uv.xMax(), frame.uv.yMax());
            break;
        case SpriteDraw::Sliced:
            sliced(mesh, rect, frame, style_);
            break;
        case SpriteDraw::Tiled:
            tiled(mesh, rect, frame, style_, reported_);
            break;
        case SpriteDraw::Filled:
            filled(mesh, rect, frame, style_);
            break;
    }
}

void TextureGraphic::setUvRect(const Box& uv) {
    uvRect_ = uv;
    markDirty();
}

void TextureGraphic::populateMesh(UiMesh& mesh, const Box& rect) {
    // The uv rectangle is used as given, without the clamping that sprites get from resolve().
    quad(mesh, rect.x, rect.y, rect.xMax(), rect.yMax(), uvRect_.x, uvRect_.y, uvRect_.xMax(),
         uvRect_.yMax());
}

}  // namespace engine::ui
