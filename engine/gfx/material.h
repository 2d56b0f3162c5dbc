#pragma once
// A shader with named properties: textures, floats, vectors and colours, set
// by the uniform's name ("_LookupTex", "_WeightTex", "_MinSizeToShow").
//
// Properties belong to the material, not the shader: switching the shader
// keeps them, and each draw applies those the current shader declares and
// ignores the rest. Textures set here stay alive while the material holds
// them. A material is a plain value; copies share shader and textures.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gfx/bitmap.h"

namespace engine::gfx {

class Shader;
class TextureSource;

// Four floats for vector properties; a float property is (value, 0, 0, 0).
struct Float4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    bool operator==(const Float4&) const = default;
};

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader = nullptr) : shader_(std::move(shader)) {}

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    // Changes the shader and keeps every property.
    void setShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

    // Null clears the property.
    void setTexture(std::string_view name, std::shared_ptr<TextureSource> texture);
    void setFloat(std::string_view name, float value);
    void setVector(std::string_view name, Float4 value);
    // A colour reaches the shader as fractions 0 to 1 per channel.
    void setColor(std::string_view name, Rgba8 colour);

    std::shared_ptr<TextureSource> getTexture(std::string_view name) const;
    std::optional<float> getFloat(std::string_view name) const;
    std::optional<Float4> getVector(std::string_view name) const;

    // Uses the shader and sets its uniforms, textures from unit firstUnit on;
    // for blit and the engine's draw code. False when there is no shader.
    bool apply(int firstUnit = 0) const;

private:
    std::shared_ptr<Shader> shader_;
    std::map<std::string, std::shared_ptr<TextureSource>, std::less<>> textures_;
    std::map<std::string, Float4, std::less<>> values_;
};

}  // namespace engine::gfx
