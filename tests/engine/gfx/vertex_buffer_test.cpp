/*
 * Draws small coloured rectangles through a vertex buffer into an offscreen target and compares
 * the pixels that come out. Each test makes a target, keeps it active for its scope, uploads the
 * vertices of a band, then draws with the shared pass-through shader inside a draw-state scope.
 * Blending, stencil and colour writes are set through that scope, and two tests ask GL directly
 * whether it switched them off again. Targets are only a few pixels wide, so a band edge at clip x
 * = 0 falls exactly between two pixels.
 */
#include "engine/gfx/vertex_buffer.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/gfx/draw_state.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/shader.h"
#include "tests/support/gl_fixture.h"

namespace {
using namespace engine::gfx;
using namespace gfxtest;

// The layout of this struct is what the buffer sends to GL, so a change here has to agree with
// colourLayout() and the shader inputs.
struct ColourVertex {
    float x, y;
    Rgba8 colour;
};

const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition, 0.0, 1.0);
})";

const char* const kFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

VertexLayout colourLayout() {
    // The first number of each attribute is its location in kVertex, the second its component
    // count. The colour is stored as bytes but reaches the shader as fractions, so 255 arrives as
    // 1.0 and needs no scaling there.
    return {.stride = sizeof(ColourVertex),
            .attributes = {
                {0, 2, AttributeType::Float, offsetof(ColourVertex, x)},
                {1, 4, AttributeType::UnsignedByteFraction, offsetof(ColourVertex, colour)}}};
}

// The clip-space rectangle x0..x1 across the whole height, as two triangles.
std::vector<ColourVertex> band(float x0, float x1, Rgba8 colour) {
    // Both triangles wind the same way and share the diagonal from (x0, -1) to (x1, 1), so they
    // fill the rectangle without a gap.
    return {{x0, -1, colour}, {x0, 1, colour},  {x1, 1, colour},
            {x1, 1, colour},  {x1, -1, colour}, {x0, -1, colour}};
}

class VertexBufferTest : public GfxTest {
protected:
    void SetUp() override {
        // The base set-up comes first because compiling a shader needs a current GL context.
        GfxTest::SetUp();
        shader_ = Shader::compile({"test.vert", kVertex}, {"test.frag", kFragment});
        // A fatal failure during set-up makes gtest skip the test body, so the tests can use
        // shader_ without checking it.
        ASSERT_TRUE(shader_);
    }
    // Replaces the buffer's content and draws all of it with blending off, so the vertex colours
    // land unchanged. The draw state ends with the function, leaving nothing set for the next
    // call.
    void draw(VertexBuffer& buffer, const std::vector<ColourVertex>& vertices) {
        buffer.uploadVertices(std::span<const ColourVertex>(vertices));
        ScopedDrawState state(Blend::Off);
        shader_->use();
        buffer.drawTriangles(0, buffer.vertexCount());
    }
    std::shared_ptr<Shader> shader_;
};

TEST_F(VertexBufferTest, UploadedTrianglesDrawTheirByteColoursAndALaterUploadReplacesThem) {
    auto target = RenderTarget::create({.width = 4, .height = 2});
    ASSERT_TRUE(target);
    // Declared after the target, so it is destroyed first and the target is no longer in use when
    // it goes away. The other tests keep the same order.
    ScopedActiveTarget use(target.get());
    VertexBuffer buffer(colourLayout());
    draw(buffer, band(-1, 1, {255, 0, 0, 255}));
    EXPECT_EQ(buffer.vertexCount(), 6);
    EXPECT_EQ(target->readPixels(), Bitmap::filled(4, 2, kRed));

    // The target is not cleared in between, so the right half keeps the red of the first draw. The
    // band ends at clip x = 0, the middle of four pixels, and turns pixels 0 and 1 blue.
    draw(buffer, band(-1, 0, kBlue));
    EXPECT_EQ(target->readPixels(),
              bitmapFromRowsTopFirst({{kBlue, kBlue, kRed, kRed}, {kBlue, kBlue, kRed, kRed}}));
}

TEST_F(VertexBufferTest, ARangePastTheUploadedVerticesIsCutAndAReleasedBufferDrawsNothing) {
    auto target = RenderTarget::create({.width = 2, .height = 2});
    ASSERT_TRUE(target);
    ScopedActiveTarget use(target.get());
    VertexBuffer buffer(colourLayout());
    const auto vertices = band(-1, 1, kGreen);
    buffer.uploadVertices(std::span<const ColourVertex>(vertices));
    {
        ScopedDrawState state(Blend::Off);
        shader_->use();
        // Only six vertices were uploaded. The count has to be cut to those, as GL would otherwise
        // be asked to read far past the end of the buffer.
        buffer.drawTriangles(0, 600);
    }
    EXPECT_EQ(target->readPixels(), Bitmap::filled(2, 2, kGreen));

    buffer.release();
    // Without this clear the green of the first draw would remain, and the check below could not
    // tell whether the released buffer drew anything.
    target->clear();
    EXPECT_EQ(buffer.vertexCount(), 0);
    {
        ScopedDrawState state(Blend::Off);
        shader_->use();
        // The same range that was valid before the release now lies wholly past the zero vertices
        // left.
        buffer.drawTriangles(0, 6);
    }
    EXPECT_EQ(target->readPixels(), Bitmap::filled(2, 2, kClear));
}

TEST_F(VertexBufferTest, AlphaBlendLaysStraightColourOverByItsAlpha) {
    auto target = RenderTarget::create({.width = 1, .height = 1});
    ASSERT_TRUE(target);
    ScopedActiveTarget use(target.get());
    target->clear(kBlue);
    VertexBuffer buffer(colourLayout());
    const auto vertices = band(-1, 1, {255, 0, 0, 128});
    buffer.uploadVertices(std::span<const ColourVertex>(vertices));
    {
        ScopedDrawState state(Blend::Alpha);
        shader_->use();
        buffer.drawTriangles(0, 6);
    }
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "blending is off after the scope";
    // Alpha 128 is 128/255, about 0.502, so red becomes 255 * 0.502 = 128 and the blue beneath
    // keeps 127. Alpha stays 255 because it adds up as 128 + 255 * 0.498; weighting the source
    // alpha by itself as well would give about 191 and leave the target translucent.
    EXPECT_TRUE(near(target->readPixels().at(0, 0), {128, 0, 127, 255}, 2));
}

TEST_F(VertexBufferTest, AStencilStepWrittenWithoutColourClipsTheDrawsThatTestIt) {
    auto target =
        RenderTarget::create({.width = 4, .height = 1, .depth = DepthBuffer::Depth24Stencil8});
    ASSERT_TRUE(target);
    ScopedActiveTarget use(target.get());
    EXPECT_EQ(boundStencilBits(), 8);
    // The mask counts up from what is stored, so the stencil has to start at zero for a masked
    // pixel to end at 1.
    clearStencil();
    VertexBuffer mask(colourLayout());
    VertexBuffer fill(colourLayout());
    const auto maskVertices = band(-1, 0, kWhite);
    const auto fillVertices = band(-1, 1, kRed);
    mask.uploadVertices(std::span<const ColourVertex>(maskVertices));
    fill.uploadVertices(std::span<const ColourVertex>(fillVertices));
    {
        ScopedDrawState state(Blend::Off);
        shader_->use();
        // Drawing the left half raises the stencil of pixels 0 and 1 from 0 to 1, while pixels 2
        // and 3 stay at 0.
        state.setStencil({StencilOp::Increment, 0});
        state.setColourWrite(ColourWrite::Off);
        mask.drawTriangles(0, 6);
        // The fill covers the whole width but passes only where the mask left a 1, and Keep leaves
        // those values as they are for further draws.
        state.setStencil({StencilOp::Keep, 1});
        // Colour writes have to be back on before the fill, or it would pass the stencil test and
        // still leave no red.
        state.setColourWrite(ColourWrite::On);
        fill.drawTriangles(0, 6);
    }
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST)) << "the stencil test is off after the scope";
    EXPECT_EQ(target->readPixels(), bitmapFromRowsTopFirst({{kRed, kRed, kClear, kClear}}));
}

TEST_F(VertexBufferTest, ATargetWithoutStencilHasNoStencilBitsAndAsksWithoutAGlError) {
    // A depth buffer alone must not be taken for a stencil, so both the bare target and the one
    // with depth only are asked.
    for (DepthBuffer depth : {DepthBuffer::None, DepthBuffer::Depth24}) {
        auto target = RenderTarget::create({.width = 2, .height = 2, .depth = depth});
        ASSERT_TRUE(target);
        ScopedActiveTarget use(target.get());
        EXPECT_EQ(boundStencilBits(), 0) << ::testing::PrintToString(depth);
    }
}

}  // namespace
