/*
 * Follows off-screen targets through creation, release and renewal, and checks which one is active
 * while others are drawn or read. Targets are cleared to different colours, so the colour read
 * back tells which of them was bound. ScopedActiveTarget makes a target active for a C++ scope and
 * restores the previous one at its end; an active target of nullptr means the screen. Later tests
 * cover the depth formats and refused sizes.
 */
#include "engine/gfx/render_target.h"

#include <gtest/gtest.h>

#include "engine/core/log_capture.h"
#include "engine/gfx/blit.h"
#include "tests/support/gl_fixture.h"

namespace {
using namespace engine::gfx;
using namespace gfxtest;

class RenderTargetTest : public GfxTest {};

TEST_F(RenderTargetTest, ReleasedTargetKeepsItsDescriptionAndIsMadeAgainOnNextUse) {
    auto target = RenderTarget::create({.width = 3, .height = 2, .filter = Filter::Bilinear});
    auto source = Texture::fromBitmap(Bitmap::filled(3, 2, kRed));
    ASSERT_TRUE(target && source);
    ASSERT_TRUE(blit(*source, *target));

    // Gives up the pixels but not the size and filter, which is all that is needed to make the
    // target again.
    target->release();
    EXPECT_FALSE(target->isCreated());
    EXPECT_EQ(target->width(), 3);
    EXPECT_EQ(target->height(), 2);
    EXPECT_EQ(target->filter(), Filter::Bilinear);

    // Drawing into it makes it again.
    ASSERT_TRUE(blit(*source, *target));
    EXPECT_TRUE(target->isCreated());
    EXPECT_EQ(target->readPixels(), Bitmap::filled(3, 2, kRed));

    // So does sampling it through a material: it comes back cleared.
    target->release();
    auto copy = RenderTarget::create({.width = 3, .height = 2});
    ASSERT_TRUE(copy);
    // Blue beforehand, so the clear pixels expected below can only have come from the blit. They
    // also show that the red drawn earlier was lost with the release.
    copy->clear(kBlue);
    ASSERT_TRUE(blit(*target, *copy));
    EXPECT_TRUE(target->isCreated());
    EXPECT_EQ(copy->readPixels(), Bitmap::filled(3, 2, kClear));
}

TEST_F(RenderTargetTest, ActiveTargetIsRememberedAndRestoredAndReadsComeFromIt) {
    auto outer = RenderTarget::create({.width = 2, .height = 2});
    auto inner = RenderTarget::create({.width = 1, .height = 1});
    ASSERT_TRUE(outer && inner);
    outer->clear(kGreen);
    // Inner is red and outer green, so a read from the wrong one of the two fails.
    inner->clear(kRed);
    {
        ScopedActiveTarget useOuter(outer.get());
        EXPECT_EQ(activeTarget(), outer.get());
        {
            ScopedActiveTarget useInner(inner.get());
            EXPECT_EQ(activeTarget(), inner.get());
            EXPECT_EQ(readActiveTarget({0, 0, 1, 1}), Bitmap::filled(1, 1, kRed));
        }
        EXPECT_EQ(activeTarget(), outer.get());
        // The right column of the 2 x 2 target, read after the inner scope has ended and so from
        // outer again.
        auto captured = captureActiveTarget({1, 0, 1, 2}, Filter::Point);
        ASSERT_TRUE(captured);
        EXPECT_EQ(captured->readPixels(), Bitmap::filled(1, 2, kGreen));
    }
    EXPECT_EQ(activeTarget(), nullptr);

    // A remembered target destroyed meanwhile leaves the screen active.
    {
        ScopedActiveTarget useOuter(outer.get());
        {
            ScopedActiveTarget useInner(inner.get());
            // The scopes were given bare pointers and do not keep a target alive, so this destroys
            // outer while useInner still remembers it. When useInner ends there is nothing left to
            // restore, and the screen becomes active.
            outer.reset();
        }
        EXPECT_EQ(activeTarget(), nullptr);
    }
}

TEST_F(RenderTargetTest, ReadsOfTexturesAndTargetsLeaveTheActiveTargetBound) {
    auto active = RenderTarget::create({.width = 1, .height = 1});
    auto other = RenderTarget::create({.width = 1, .height = 1});
    auto texture = Texture::fromBitmap(Bitmap::filled(1, 1, kBlue));
    ASSERT_TRUE(active && other && texture);
    active->clear(kGreen);
    other->clear(kRed);
    // Reading a texture or another target means binding something else for a moment. Each call has
    // to bind the active target again, or the last read would give red or blue instead of green.
    ScopedActiveTarget use(active.get());
    EXPECT_EQ(other->readPixels(), Bitmap::filled(1, 1, kRed));
    EXPECT_EQ(texture->readPixels(), Bitmap::filled(1, 1, kBlue));
    ASSERT_TRUE(blit(*texture, *other));
    EXPECT_EQ(readActiveTarget({0, 0, 1, 1}), Bitmap::filled(1, 1, kGreen));
}

// Supplies the suffix of each test's name, for which GoogleTest accepts letters, digits and
// underscores and wants no duplicates.
std::string depthName(DepthBuffer depth) {
    switch (depth) {
        case DepthBuffer::None:
            return "None";
        case DepthBuffer::Depth24:
            return "Depth24";
        case DepthBuffer::Depth24Stencil8:
            return "Depth24Stencil8";
    }
    // Reached for a value outside the three listed. A new format needs a case of its own, since
    // two tests named "Unknown" would clash.
    return "Unknown";
}

class DepthTargets : public RenderTargetTest, public ::testing::WithParamInterface<DepthBuffer> {};

// The colour result must be the same with or without a depth buffer. The sides differ, 4 by 3, so
// swapped dimensions would show.
TEST_P(DepthTargets, AreMadeClearedAndCopiedToATexture) {
    auto target = RenderTarget::create({.width = 4, .height = 3, .depth = GetParam()});
    ASSERT_TRUE(target);
    target->clear(kBlue);
    auto texture = target->copyToTexture(Filter::Point);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->readPixels(), Bitmap::filled(4, 3, kBlue));
}

INSTANTIATE_TEST_SUITE_P(RenderTarget, DepthTargets,
                         ::testing::Values(DepthBuffer::None, DepthBuffer::Depth24,
                                           DepthBuffer::Depth24Stencil8),
                         [](const auto& info) { return depthName(info.param); });

TEST_F(RenderTargetTest, BadSizeGivesNullAndAnEmptyRectangleReadsNothing) {
    engine::log::Capture log;
    EXPECT_FALSE(RenderTarget::create({.width = -1, .height = 4}));
    EXPECT_TRUE(log.contains("[RenderTarget]"));
    // One side of zero is enough to make the rectangle empty, whatever the other is.
    EXPECT_TRUE(readActiveTarget({0, 0, 0, 5}).empty());
    EXPECT_TRUE(log.contains("empty rectangle"));
}

}  // namespace
