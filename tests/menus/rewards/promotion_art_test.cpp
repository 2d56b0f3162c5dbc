/*
 * Checks the promotion banners as drawn bitmaps and as shared textures. The first tests sample
 * pixels and titles straight from the drawing functions; the later ones ask PromotionManager for
 * sprites. Textures are kept per promotion and not per manager, so asking again, even from a new
 * manager after a scene reload, must return the same one.
 */
#include "menus/rewards/promotion_art.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/gfx/texture.h"
#include "menus/rewards/promotion_manager.h"
#include "tests/support/ui_gl_fixture.h"

namespace {
using namespace huebook;
using P = PromotionID;

const P kWithArt[] = {P::Daily,         P::Halloween,      P::Green_Revolution,
                      P::Tomorrow_Land, P::Forest_Calling, P::Zombie_Land};

class PromotionArtTest : public uitest::UiGlTest {};

TEST_F(PromotionArtTest, EveryBannerIsAWideRoundedCardOfItsOwnColours) {
    // A set drops duplicates, so its final size equals the number of banners only if the sampled
    // colours all differ.
    std::set<std::tuple<int, int, int>> middles;
    for (P id : kWithArt) {
        SCOPED_TRACE(promotionTitle(id));
        const engine::gfx::Bitmap banner = drawPromotionBanner(id, engine->resources());
        ASSERT_EQ(banner.width, kPromotionArtWidth);
        ASSERT_EQ(banner.height, kPromotionArtHeight);
        // The casts keep this from being an integer division, which would give 1.
        EXPECT_NEAR(float(banner.width) / float(banner.height), 1.8f, 0.001f);
        // Alpha 0 in opposite corners shows the rounding, while the sample near the top centre
        // must be fully opaque.
        EXPECT_EQ(banner.at(0, 0).a, 0) << "the corners are cut round";
        EXPECT_EQ(banner.at(banner.width - 1, banner.height - 1).a, 0);
        EXPECT_EQ(banner.at(banner.width / 2, 4).a, 255) << "the edges between them are solid";
        const auto left = banner.at(20, banner.height / 2);
        middles.insert({left.r, left.g, left.b});
    }
    EXPECT_EQ(middles.size(), std::size(kWithArt)) << "no two banners share a gradient";
}

TEST_F(PromotionArtTest, TheStoryBannersCarryTheirNames) {
    EXPECT_EQ(promotionTitle(P::Green_Revolution), "Green Revolution");
    EXPECT_EQ(promotionTitle(P::Tomorrow_Land), "Tomorrow Land");
    EXPECT_EQ(promotionTitle(P::Forest_Calling), "Forest Calling");
    EXPECT_EQ(promotionTitle(P::Zombie_Land), "Zombie Land");
    EXPECT_EQ(promotionTitle(P::Starter_Offer), "");
    EXPECT_FALSE(hasPromotionArt(P::Starter_Offer));
    // An id without artwork yields an empty bitmap, not an error, so callers can test for it.
    EXPECT_TRUE(drawPromotionBanner(P::None, engine->resources()).empty());
}

TEST_F(PromotionArtTest, TheManagerHandsOutOneTexturePerBannerAndNoneWithoutArt) {
    engine::Preferences preferences;
    PromotionManager manager({.preferences = &preferences, .utcNowSeconds = 1});
    // Promotions without art give a sprite with a null texture, which a caller has to check before
    // use.
    EXPECT_EQ(manager.GetPromotionSpr(P::Starter_Offer).texture, nullptr);
    EXPECT_EQ(manager.GetPromotionSpr(P::None).texture, nullptr);
    const engine::ui::SpriteFrame halloween = manager.GetPromotionSpr(P::Halloween);
    ASSERT_NE(halloween.texture, nullptr) << "it has artwork though it is never listed";
    EXPECT_EQ(halloween.texture->width(), kPromotionArtWidth);
    EXPECT_EQ(halloween.texture->height(), kPromotionArtHeight);
    // Equal pointers prove that the second request reused the texture instead of drawing it again.
    EXPECT_EQ(manager.GetPromotionSpr(P::Halloween).texture, halloween.texture);
}

TEST_F(PromotionArtTest, ABannerIsDrawnOncePerRunAndOutlivesASceneReload) {
    // The scene is registered and loaded by name so that reloadScene has something to rebuild.
    engine->registerScene("menu", [](engine::Node& root) { root.createChild("Menu"); });
    ASSERT_TRUE(engine->loadSceneNow("menu"));
    const engine::ui::SpriteFrame first = promotionBanner(P::Forest_Calling);
    ASSERT_NE(first.texture, nullptr);
    const std::weak_ptr<engine::gfx::TextureSource> drawn = first.texture;
    engine->reloadScene();
    engine->step();
    engine::Preferences preferences;
    // The sprite in first still holds its texture here, so a newly drawn one could not land on the
    // same address and pass by chance.
    PromotionManager rebuilt({.preferences = &preferences, .utcNowSeconds = 2});
    EXPECT_EQ(rebuilt.GetPromotionSpr(P::Forest_Calling).texture, drawn.lock());
    // A different promotion must not receive the cached texture of this one.
    EXPECT_NE(promotionBanner(P::Zombie_Land).texture, drawn.lock());
}

}  // namespace
