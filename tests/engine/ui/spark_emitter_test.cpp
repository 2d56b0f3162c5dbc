/*
 * Checks a spark emitter by stepping an engine with a fixed frame time and reading back its live
 * sparks, its mesh and its corrected settings. Most tests build a small headless scene, add an
 * emitter from a description, step a known number of frames and compare with numbers worked out by
 * hand. The last test draws through the GL fixture and looks at pixels and batch statistics
 * instead. A spark is born with age 0 in the step that emits it, so its age is always one frame
 * behind the steps taken since.
 */
#include "engine/ui/spark_emitter.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "tests/support/ui_gl_fixture.h"

namespace {

using namespace engine::ui;
using engine::Engine;
using engine::Node;

// An eighth of a second: exact in binary, so counts come out exact.
constexpr double kFrame = 0.125;

// A headless engine with a 64 x 64 canvas and one element at its centre.
struct Scene {
    Engine engine{{}};
    // Points at a node created through the engine, so it is of use only while this scene lives.
    Node* element = nullptr;

    Scene() {
        // The screen equals the canvas reference size, so a canvas unit is one pixel.
        engine.setScreen({64, 64});
        Node& canvas = engine.createNode("canvas");
        canvas.addComponent<Canvas>(CanvasDesc{.referenceSize = {64, 64}});
        element = &canvas.createChild("sparks");
        element->addComponent<UiRect>();
    }
    SparkEmitter& emitter(SparkDesc desc) { return element->addComponent<SparkEmitter>(desc); }
};

TEST(SparkEmitter, RateBurstsLifetimeAndCapDecideHowManyLive) {
    struct Case {
        const char* what;
        SparkDesc desc;
        int frames;
        std::size_t live;
    };
    // At 8 a second and 0.125 s a frame, one spark is born per frame: 4 frames give 4, and lives
    // of 0.25 s leave 2. A burst at 0.3 s falls in the third frame, which ends at 0.375 s, so both
    // bursts then make 7 + 5 = 12. After 10 frames, 1.25 s, only the later 7 remain. The first
    // burst case lists its times out of order on purpose, as the order must not matter.
    const Case cases[] = {
        {"rate, before the first dies", {.rate = 8.0f}, 4, 4},
        {"rate, steady once they die", {.rate = 8.0f}, 20, 8},
        {"rate, capped", {.rate = 8.0f, .maxSparks = 5}, 20, 5},
        {"rate for a duration", {.rate = 8.0f, .duration = 0.5f}, 6, 4},
        {"bursts, both fired", {.rate = 0.0f, .bursts = {{0.3f, 7}, {0.0f, 5}}}, 3, 12},
        {"bursts, the first died", {.rate = 0.0f, .bursts = {{0.0f, 5}, {0.3f, 7}}}, 10, 7},
        {"short lives", {.rate = 8.0f, .lifetime = {0.25f, 0.25f}}, 20, 2},
    };
    for (const Case& c : cases) {
        Scene scene;
        auto& emitter = scene.emitter(c.desc);
        scene.engine.step(c.frames, kFrame);
        EXPECT_EQ(emitter.sparks().size(), c.live) << c.what;
    }
}

TEST(SparkEmitter, EndsWhenItsDurationAndLastSparkAreOver) {
    Scene scene;
    // The duration is shorter than one frame, so emission ends within the first step while the
    // burst at time 0 must still fire.
    auto& emitter = scene.emitter({.rate = 0.0f, .duration = 0.1f, .bursts = {{0.0f, 3}}});
    scene.engine.step(1, kFrame);
    EXPECT_FALSE(emitter.isEmitting());
    EXPECT_TRUE(emitter.isAlive());
    // Eight more frames make the three sparks a full second old, and the mesh must empty together
    // with them.
    scene.engine.step(8, kFrame);
    EXPECT_FALSE(emitter.isAlive());
    EXPECT_TRUE(emitter.mesh().empty());
}

TEST(SparkEmitter, SameSeedGivesTheSameSparksAndAnotherSeedOthers) {
    auto run = [](std::uint32_t seed) {
        Scene scene;
        auto& emitter = scene.emitter({.rate = 40.0f,
                                       .lifetime = {0.5f, 1.5f},
                                       .speed = {50.0f, 150.0f},
                                       .spread = 360.0f,
                                       .emitRadius = 5.0f,
                                       .gravity = {0.0f, -300.0f},
                                       .seed = seed});
        scene.engine.step(12, kFrame);
        std::vector<float> state;
        // Flattens the random outcome into plain floats, so that two runs compare with one exact
        // equality. Position reflects the drawn speed, angle and start point; lifetime is drawn
        // separately.
        for (const Spark& spark : emitter.sparks())
            state.insert(state.end(), {spark.position.x, spark.position.y, spark.lifetime});
        return state;
    };
    const auto first = run(7);
    // Two empty runs would also be equal, so this keeps the next check meaningful.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

TEST(SparkEmitter, SparksFlyAlongTheirDirectionAndFallWithGravity) {
    Scene scene;
    auto& emitter = scene.emitter({.rate = 0.0f,
                                   .bursts = {{0.0f, 4}},
                                   .lifetime = {5.0f, 5.0f},
                                   .speed = {100.0f, 100.0f},
                                   .direction = 0.0f,
                                   .gravity = {0.0f, -80.0f}});
    scene.engine.step(5, kFrame);  // born in the first frame, then four more: half a second
    // Stops here on a wrong count, since the loop below would pass without checking anything if
    // there were no sparks.
    ASSERT_EQ(emitter.sparks().size(), 4u);
    // Half a second at 100 gives x 50, and gravity of -80 gives a vertical speed of -40. The bound
    // on y depends on the order of integration: velocity first gives (-10 - 20 - 30 - 40) x 0.125
    // = -12.5 and passes, while position first gives -7.5 and fails.
    for (const Spark& spark : emitter.sparks()) {
        EXPECT_FLOAT_EQ(spark.age, 0.5f);
        EXPECT_NEAR(spark.position.x, 50.0f, 1e-3f);
        EXPECT_NEAR(spark.velocity.y, -40.0f, 1e-3f);
        EXPECT_LT(spark.position.y, -10.0f);  // fell; about 80 / 2 x 0.5^2
    }
}

TEST(SparkEmitter, SizeAndColourGoFromStartToEndOverTheLifetime) {
    struct Case {
        int framesAfterBirth;
        float size;
        engine::gfx::Rgba8 color;
    };
    // Four frames are half of a one-second life: size 10 + 0.5 x 20 = 20. At six frames, three
    // quarters, red is 255 x 0.25 = 63.75, rounded to 64.
    const Case cases[] = {
        {0, 10.0f, {255, 0, 0, 255}}, {4, 20.0f, {128, 0, 128, 128}}, {6, 25.0f, {64, 0, 191, 64}}};
    for (const Case& c : cases) {
        Scene scene;
        auto& emitter = scene.emitter({.rate = 0.0f,
                                       .bursts = {{0.0f, 1}},
                                       .speed = {0.0f, 0.0f},
                                       .startSize = 10.0f,
                                       .endSize = 30.0f,
                                       .startColor = {255, 0, 0, 255},
                                       .endColor = {0, 0, 255, 0}});
        // The extra step is the one in which the spark is born, still at age 0.
        scene.engine.step(1 + c.framesAfterBirth, kFrame);
        const UiMesh& mesh = emitter.mesh();
        // One spark is a square of two triangles, six vertices; vertices 0 and 2 are opposite
        // corners, so their difference gives the size on both axes.
        ASSERT_EQ(mesh.size(), 6u);
        EXPECT_NEAR(mesh[2].x - mesh[0].x, c.size, 1e-4f);
        EXPECT_NEAR(mesh[2].y - mesh[0].y, c.size, 1e-4f);
        EXPECT_TRUE(uitest::near({mesh[0].r, mesh[0].g, mesh[0].b, mesh[0].a}, c.color, 1))
            << c.framesAfterBirth << " frames";
    }
}

TEST(SparkEmitter, CanvasSpaceSparksStayBehindWhenTheElementMoves) {
    struct Case {
        SparkSpace space;
        float localShift;
    };
    // Mesh positions are relative to the element. A local spark moves with it and shows no shift,
    // while a canvas spark keeps its place and so falls 20 back when the element goes 20 right.
    for (const Case c : {Case{SparkSpace::Local, 0.0f}, Case{SparkSpace::Canvas, -20.0f}}) {
        Scene scene;
        auto& emitter = scene.emitter(
            {.rate = 0.0f, .bursts = {{0.0f, 1}}, .speed = {0.0f, 0.0f}, .space = c.space});
        scene.engine.step(1, kFrame);
        const float before = emitter.mesh()[0].x;
        auto& rect = *scene.element->getComponent<UiRect>();
        rect.setAnchoredPosition(rect.anchoredPosition() + Vec2{20.0f, 0.0f});
        scene.engine.step(1, kFrame);
        EXPECT_NEAR(emitter.mesh()[0].x - before, c.localShift, 1e-3f)
            << (c.space == SparkSpace::Local ? "local" : "canvas");
    }
}

TEST(SparkEmitter, BadSettingsAreLoggedAndMadeSafe) {
    // Has to exist before the emitter does, or messages logged while it is being added would be
    // missed.
    engine::log::Capture capture;
    Scene scene;
    auto& emitter = scene.emitter(
        {.rate = -5.0f, .bursts = {{0.0f, -3}}, .maxSparks = -1, .lifetime = {0.0f, 0.0f}});
    scene.engine.step(3, kFrame);
    EXPECT_TRUE(emitter.sparks().empty());
    EXPECT_EQ(emitter.desc().rate, 0.0f);
    EXPECT_EQ(emitter.desc().lifetime.min, 1.0f);
    // One message for each bad setting: rate, burst count, spark cap and lifetime.
    EXPECT_EQ(capture.count("[SparkEmitter]"), 4);
}

using SparkRender = uitest::UiGlTest;

TEST_F(SparkRender, SparksDrawAsOneBatchWhereTheyAre) {
    Node& node = element(canvas->node(), 16, 24, 32, 32);  // pivot at its lower-left corner
    node.addComponent<SparkEmitter>(SparkDesc{.rate = 0.0f,
                                              .bursts = {{0.0f, 3}},
                                              .speed = {40.0f, 40.0f},
                                              .direction = 0.0f,
                                              .startSize = 6.0f,
                                              .endSize = 6.0f,
                                              .startColor = {255, 0, 0, 255},
                                              .endColor = {255, 0, 0, 255}});
    engine->step(5, kFrame);  // half a second at 40 per second: 20 to the right
    const auto pixels = draw();
    // The three sparks lie on top of each other as 6 pixel squares centred on (36, 24): 3 x 6
    // vertices in a single draw. The second pixel is the point they left, which must be background
    // again.
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.vertices, 18);
    EXPECT_TRUE(uitest::near(pixels.at(36, 24), {255, 0, 0, 255}));
    EXPECT_TRUE(uitest::near(pixels.at(16, 24), {0, 0, 0, 255}));
}

}  // namespace
