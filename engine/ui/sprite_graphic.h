#pragma once
// A graphic showing a sprite: a rectangle of a texture, optionally with
// borders that stay their size when the element grows (nine-slice).
//
// Sprite rectangles and borders are in texels, counted from the texture's
// lower-left corner. A border texel is drawn as borderScale reference pixels;
// when the element is smaller than its two borders together, both shrink in
// proportion. A sprite rectangle reaching outside its texture, or borders
// wider than the rectangle, are clamped with a "[SpriteGraphic]" log line.
//
// Draw types: Simple stretches the sprite over the rectangle; Sliced keeps the
// borders and stretches the middle (fillCenter false leaves the middle
// empty); Tiled repeats the whole sprite at its size (borders ignored), the
// last row and column cut; Filled shows the fraction fillAmount of the
// rectangle, swept horizontally, vertically or round its centre.

#include <memory>

#include "engine/ui/graphic.h"

namespace engine::ui {

struct SpriteBorders {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
};

struct SpriteFrame {
    std::shared_ptr<gfx::TextureSource> texture;
    Box texels{};  // empty: the whole texture
    SpriteBorders borders{};
};

enum class SpriteDraw { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where a fill starts: a horizontal fill from Left (Right), a vertical one from
// Bottom (Top), a radial one at the middle of that edge.
enum class FillOrigin { Bottom, Right, Top, Left };
enum class FillDirection { Clockwise, CounterClockwise };

struct SpriteStyle {
    SpriteDraw draw = SpriteDraw::Simple;
    bool fillCenter = true;
    float borderScale = 1.0f;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = FillOrigin::Bottom;
    FillDirection fillDirection = FillDirection::Clockwise;
    float fillAmount = 1.0f;  // 0..1
};

class SpriteGraphic : public UiGraphic {
public:
    SpriteGraphic() = default;
    explicit SpriteGraphic(SpriteFrame sprite, const SpriteStyle& style = {})
        : sprite_(std::move(sprite)), style_(style) {}

    const SpriteFrame& sprite() const { return sprite_; }
    void setSprite(SpriteFrame sprite);
    const SpriteStyle& style() const { return style_; }
    void setStyle(const SpriteStyle& style);
    float fillAmount() const { return style_.fillAmount; }
    // Clamped to 0..1; the fill animations' one setter.
    void setFillAmount(float amount);

    // Sizes the element to the sprite's texel size (times borderScale).
    void setNativeSize();

    std::shared_ptr<gfx::TextureSource> mainTexture() const override { return sprite_.texture; }

protected:
    void populateMesh(UiMesh& mesh, const Box& rect) override;

private:
    SpriteFrame sprite_;
    SpriteStyle style_;
    bool reported_ = false;
};

// A graphic showing a whole texture or render target, or a part of it given
// as a uv rectangle (0..1, v up).
class TextureGraphic : public UiGraphic {
public:
    TextureGraphic() = default;
    explicit TextureGraphic(std::shared_ptr<gfx::TextureSource> texture)
        : texture_(std::move(texture)) {}

    void setTexture(std::shared_ptr<gfx::TextureSource> texture) { texture_ = std::move(texture); }
    const Box& uvRect() const { return uvRect_; }
    void setUvRect(const Box& uv);
    std::shared_ptr<gfx::TextureSource> mainTexture() const override { return texture_; }

protected:
    void populateMesh(UiMesh& mesh, const Box& rect) override;

private:
    std::shared_ptr<gfx::TextureSource> texture_;
    Box uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine::ui
