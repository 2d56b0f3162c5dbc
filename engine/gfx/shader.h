#pragma once
// GPU programs from GLSL ES 3.00 sources: a vertex and a fragment shader.
//
// Sources live in the assets folder ("shaders/copy.frag") and are read
// through engine::Resources, or come as strings. A compile or link failure
// logs "[Shader]" lines in which GL's "0:LINE" positions are rewritten as
// "FILE:LINE" of the source that failed, and gives null.
//
// Blit shaders share the built-in vertex shader (assets "shaders/blit.vert"):
// attribute 0 "aPosition" is the clip-space corner, and it hands the fragment
// shader "vUv", 0 to 1 across the target with (0, 0) at the lower-left. The
// fragment shader samples the blit source as "_MainTex"; "_MainTexSize", when
// declared, receives (width, height, 1 / width, 1 / height) of that source.

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Resources;
}

namespace engine::gfx {

// One shader stage's text and the name its errors are reported under.
struct ShaderSource {
    std::string name;
    std::string text;
};

class Shader {
public:
    // Compiles and links the pair; null and a log line on failure.
    static std::shared_ptr<Shader> compile(const ShaderSource& vertex,
                                           const ShaderSource& fragment);
    // Reads both stages from the assets by resource path, then compiles.
    static std::shared_ptr<Shader> load(const Resources& resources, std::string_view vertexPath,
                                        std::string_view fragmentPath);
    // A blit shader: the built-in vertex stage with the fragment stage at fragmentPath.
    static std::shared_ptr<Shader> loadBlit(const Resources& resources,
                                            std::string_view fragmentPath);
    // The built-in vertex stage of blit shaders, for compile().
    static ShaderSource blitVertexSource();
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // The fragment stage's name, which identifies the shader in log lines.
    const std::string& name() const { return name_; }
    bool hasUniform(std::string_view uniform) const { return uniforms_.contains(uniform); }

    // One active uniform: its location, GL type and array size.
    struct Uniform {
        int location = -1;
        unsigned type = 0;
        int size = 1;
    };
    const std::map<std::string, Uniform, std::less<>>& uniforms() const { return uniforms_; }
    // The GL program, for the engine's draw code.
    unsigned program() const { return program_; }

    // Makes this the program draws use.
    void use() const;
    // Set a uniform of the program in use (after use()); false, setting
    // nothing, when the shader does not declare it.
    bool setInt(std::string_view uniform, int value) const;
    bool setFloat(std::string_view uniform, float value) const;

private:
    Shader(std::string name, unsigned program);
    std::string name_;
    unsigned program_ = 0;
    std::map<std::string, Uniform, std::less<>> uniforms_;
};

// GL's info log with every "0:LINE" position rewritten as "sourceName:LINE".
std::string nameShaderLogPositions(std::string_view log, std::string_view sourceName);

}  // namespace engine::gfx
