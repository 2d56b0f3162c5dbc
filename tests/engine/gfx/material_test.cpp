/*
 * Paints a small index image through a lookup table and checks how a material carries its shader,
 * textures and numbers into a blit. The blit supplies its source as _MainTex, and the material
 * supplies the rest by name. The fixture builds the image, table, target and lookup shader afresh
 * for each test, and expectedLookup() holds the picture they should give. Properties belong to the
 * material and not to the shader, so they outlast a change of shader.
 */
#include "engine/gfx/material.h"

#include <gtest/gtest.h>

#include "engine/gfx/blit.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/shader.h"
#include "tests/support/gl_fixture.h"

namespace {
using namespace engine::gfx;
using namespace gfxtest;

class MaterialTest : public GfxTest {
protected:
    // An index image whose red picks a lookup row and green a column, and
    // the 256 x 256 table those pixels name.
    void SetUp() override {
        GfxTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked before anything here uses GL.
        if (HasFatalFailure())
            return;
        // Point filtering matters for the image and the table: a blend of two indices would name
        // an unrelated entry.
        index_ = Texture::fromBitmap(
            bitmapFromRowsTopFirst(
                {{{1, 0, 0, 255}, {1, 1, 0, 255}, {2, 0, 0, 255}, {0, 0, 0, 255}},
                 {{255, 255, 0, 255}, {1, 200, 0, 255}, {2, 0, 0, 255}, {1, 1, 0, 255}}}),
            Filter::Point);
        // White is the colour of unused entries and appears nowhere in the expected picture, so a
        // lookup that misses shows at once. Entries are addressed as (column, row): the index
        // pixel {1, 200, 0, 255} has red 1 and green 200 and therefore reads at(200, 1).
        auto table = Bitmap::filled(256, 256, kWhite);
        table.at(0, 0) = kBlack;
        table.at(0, 1) = kRed;
        table.at(1, 1) = kGreen;
        table.at(0, 2) = kBlue;
        table.at(255, 255) = {7, 8, 9, 255};
        // Colour with alpha 0 must arrive unchanged, which it would not if the result were blended
        // or multiplied by its alpha.
        table.at(200, 1) = {10, 20, 30, 0};
        lookup_ = Texture::fromBitmap(table, Filter::Point);
        target_ = RenderTarget::create({.width = 4, .height = 2});
        lookupShader_ = Shader::loadBlit(assets(), "shaders/index_lookup.frag");
        ASSERT_TRUE(index_ && lookup_ && target_ && lookupShader_);
    }
    Bitmap expectedLookup() const {
        return bitmapFromRowsTopFirst(
            {{kRed, kGreen, kBlue, kBlack}, {{7, 8, 9, 255}, {10, 20, 30, 0}, kBlue, kGreen}});
    }
    std::shared_ptr<Texture> index_, lookup_;
    std::shared_ptr<RenderTarget> target_;
    std::shared_ptr<Shader> lookupShader_;
};

TEST_F(MaterialTest, IndexImageThroughANamedLookupTablePaintsEachPixelWithItsEntry) {
    Material material(lookupShader_);
    material.setTexture("_LookupTex", lookup_);
    ASSERT_TRUE(blit(*index_, *target_, material));
    EXPECT_EQ(target_->readPixels(), expectedLookup());
}

TEST_F(MaterialTest, SwitchingTheShaderKeepsTheProperties) {
    Material material(lookupShader_);
    material.setTexture("_LookupTex", lookup_);
    material.setShader(Shader::load(assets(), "shaders/blit.vert", "shaders/copy.frag"));
    ASSERT_TRUE(blit(*index_, *target_, material));
    EXPECT_EQ(target_->readPixels(), index_->readPixels()) << "the copy shader ignores the table";

    material.setShader(lookupShader_);
    // The table was not set again: the material kept it while a shader without that texture was in
    // use.
    EXPECT_EQ(material.getTexture("_LookupTex"), lookup_);
    ASSERT_TRUE(blit(*index_, *target_, material));
    EXPECT_EQ(target_->readPixels(), expectedLookup());
}

TEST_F(MaterialTest, TableChangesShowOnTheNextBlitAndAMaterialKeepsItsTexturesAlive) {
    Material material(lookupShader_);
    material.setTexture("_LookupTex", lookup_);
    auto table = lookup_->readPixels();
    table.at(0, 1) = {1, 2, 3, 255};
    // Uploads into the existing texture object, the one the material refers to, so no second
    // setTexture is needed.
    ASSERT_TRUE(lookup_->uploadBitmap(table));
    lookup_.reset();  // the material still holds it
    ASSERT_TRUE(blit(*index_, *target_, material));
    // Row 1 is the top row of this target. Its left index pixel {1, 0, 0, 255} names table column
    // 0, row 1, so the target and table coordinates agree here by coincidence.
    EXPECT_EQ(target_->readPixels().at(0, 1), (Rgba8{1, 2, 3, 255}));
}

TEST_F(MaterialTest, FloatVectorAndColourPropertiesReachTheirUniforms) {
    // Puts one component of each property into a channel of its own, so a single pixel shows them
    // all. The sample multiplied by 0.0 adds nothing to the colour and merely refers to _MainTex.
    auto shader = Shader::compile(
        Shader::blitVertexSource(),
        {"test/properties.frag",
         "#version 300 es\nprecision highp float;\n"
         "uniform sampler2D _MainTex;\nuniform float _Amount;\nuniform vec4 _Offset;\n"
         "uniform vec4 _Tint;\nin vec2 vUv;\nout vec4 fragColor;\n"
         "void main() { fragColor = vec4(_Amount, _Offset.y, _Tint.b, _Tint.a)"
         " + 0.0 * texture(_MainTex, vUv); }\n"});
    ASSERT_TRUE(shader);
    Material material(shader);
    material.setFloat("_Amount", 0.5f);
    material.setVector("_Offset", {0.0f, 0.25f, 0.0f, 0.0f});
    material.setColor("_Tint", {0, 0, 204, 102});
    // A property that the shader lacks must not make the blit below fail.
    material.setFloat("_NotInThisShader", 1.0f);
    EXPECT_EQ(material.getFloat("_Amount"), 0.5f);
    EXPECT_FALSE(material.getFloat("_Missing"));
    ASSERT_TRUE(blit(*index_, *target_, material));
    // 0.5 x 255 = 127.5 and 0.25 x 255 = 63.75 give 128 and 64, while the colour's 204 and 102
    // return as they were set. The tolerance of 1 covers the rounding.
    EXPECT_TRUE(near(target_->readPixels().at(2, 1), {128, 64, 204, 102}, 1));
}

TEST_F(MaterialTest, ClearedTextureIsGoneAndAMaterialWithoutShaderDrawsNothing) {
    Material material(lookupShader_);
    material.setTexture("_LookupTex", lookup_);
    // Setting null removes the entry.
    material.setTexture("_LookupTex", nullptr);
    EXPECT_FALSE(material.getTexture("_LookupTex"));
    EXPECT_FALSE(blit(*index_, *target_, Material{}));
}

}  // namespace
