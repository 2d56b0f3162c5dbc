/*
 * Compiles and links short GLSL sources and checks that failures are logged in terms of the files
 * they came from. write() puts sources into a temporary folder, a Resources object rooted there
 * hands them to the shader loader by relative path, and the shipped shaders come from assets()
 * instead. The rewriting of driver messages is tested on fixed strings. The last test covers the
 * check for pending GL errors.
 */
#include "engine/gfx/shader.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log_capture.h"
#include "engine/gfx/gl_state.h"
#include "tests/support/gl_fixture.h"

namespace {
namespace fs = std::filesystem;
using namespace engine::gfx;
using namespace gfxtest;

class ShaderTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        // The base SetUp can fail fatally and still return here, so the rest is skipped in that
        // case.
        if (HasFatalFailure())
            return;
        folder_ = fs::temp_directory_path() / ("huebook-shaders-" + std::to_string(::getpid()));
        // Made here because an output stream creates the file but not the folder it lies in.
        fs::create_directories(folder_ / "shaders");
    }
    void TearDown() override {
        fs::remove_all(folder_);
        GfxTest::TearDown();
    }
    void write(const std::string& path, const std::string& text) {
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // shader is loaded from it.
        std::ofstream(folder_ / path) << text;
    }
    fs::path folder_;
};

TEST_F(ShaderTest, CompileErrorIsLoggedWithTheFileNameAndLine) {
    write("shaders/broken.frag",
          "#version 300 es\n"
          "precision highp float;\n"
          "out vec4 fragColor;\n"
          "void main() {\n"
          "    fragColor = vec4(1.0);\n"
          "    fragColor.x = undefinedThing;\n"
          "}\n");
    engine::Resources resources(folder_);
    engine::log::Capture log;
    EXPECT_FALSE(Shader::loadBlit(resources, "shaders/broken.frag"));
    EXPECT_TRUE(log.contains("shaders/broken.frag:6")) << log.lines().back().text;
    EXPECT_TRUE(log.contains("[Shader] shaders/broken.frag does not compile"));
}

TEST_F(ShaderTest, LinkErrorNamesBothFiles) {
    // Both sources compile on their own. vUv leaves here as a vec3 and is taken up in b.frag as a
    // vec2, a mismatch that shows when the two are linked, so the message has to name both.
    write("shaders/a.vert",
          "#version 300 es\nlayout(location = 0) in vec2 aPosition;\nout vec3 vUv;\n"
          "void main() { vUv = vec3(aPosition, 0.0); gl_Position = vec4(aPosition, 0, 1); }\n");
    write("shaders/b.frag",
          "#version 300 es\nprecision highp float;\nin vec2 vUv;\nout vec4 fragColor;\n"
          "void main() { fragColor = vec4(vUv, 0, 1); }\n");
    engine::Resources resources(folder_);
    engine::log::Capture log;
    EXPECT_FALSE(Shader::load(resources, "shaders/a.vert", "shaders/b.frag"));
    EXPECT_TRUE(log.contains("[Shader] shaders/a.vert and shaders/b.frag do not link"));
}

TEST_F(ShaderTest, MissingSourceGivesNullAndNamesThePath) {
    engine::Resources resources(folder_);
    engine::log::Capture log;
    EXPECT_FALSE(Shader::loadBlit(resources, "shaders/none.frag"));
    EXPECT_TRUE(log.contains("[Shader] Missing shader source shaders/none.frag"));
}

TEST_F(ShaderTest, ShippedShadersCompileAndListTheirUniforms) {
    auto copy = Shader::load(assets(), "shaders/blit.vert", "shaders/copy.frag");
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->hasUniform("_MainTex"));
    auto lookup = Shader::loadBlit(assets(), "shaders/index_lookup.frag");
    ASSERT_TRUE(lookup);
    // A shader loaded for blitting goes by the path of its fragment source.
    EXPECT_EQ(lookup->name(), "shaders/index_lookup.frag");
    EXPECT_TRUE(lookup->hasUniform("_LookupTex"));
    EXPECT_FALSE(lookup->hasUniform("_WeightTex"));
}

// glLog is a message as a driver words it, named the same text after its positions have been
// rewritten.
struct LogCase {
    const char* name;
    const char* glLog;
    const char* named;
    friend void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }
};

class ShaderLogPositions : public ::testing::TestWithParam<LogCase> {};

TEST_P(ShaderLogPositions, DriverFormatsOfSourceAndLineBecomeFileAndLine) {
    EXPECT_EQ(nameShaderLogPositions(GetParam().glLog, "lines.frag"), GetParam().named);
}

// Drivers write source and line as "0:12" or as "0(3)", and both become "lines.frag:" and the
// line. Brackets after a line already given, as in "0:12(5)", stay as they are. The 1 in "ERROR: 1
// compilation errors." belongs to no position and must not change, nor must a message without any
// position.
INSTANTIATE_TEST_SUITE_P(
    Shader, ShaderLogPositions,
    ::testing::Values(
        LogCase{"Mesa", "0:12(5): error: `x' undeclared",
                "lines.frag:12(5): error: `x' undeclared"},
        LogCase{"Angle", "ERROR: 0:7: 'x' : undeclared identifier\nERROR: 1 compilation errors.",
                "ERROR: lines.frag:7: 'x' : undeclared identifier\nERROR: 1 compilation errors."},
        LogCase{"Nvidia", "0(3) : error C0000: syntax error",
                "lines.frag:3 : error C0000: syntax error"},
        LogCase{"NoPosition", "error: no position here\n", "error: no position here\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShaderTest, GlErrorCheckReportsAndClearsAPendingError) {
    engine::log::Capture log;
    // GL records an invalid enum and goes on, so the error waits until somebody asks for it.
    glEnable(0x1234);  // no such capability
    EXPECT_FALSE(checkGlErrors("enabling nonsense"));
    EXPECT_TRUE(log.contains("[Gfx] GL error GL_INVALID_ENUM (0x500) after enabling nonsense"));
    // Asking for the error also clears it, so a second check with no GL call in between finds
    // nothing.
    EXPECT_TRUE(checkGlErrors("nothing"));
}

}  // namespace
