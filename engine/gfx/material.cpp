/*
 * Collects named textures and four-float values in two maps and touches no GL state until apply
 * runs. Floats and colours are both stored through setVector, so the kind of value set is
 * forgotten and the shader's declared uniform type decides how many components are sent. apply
 * makes the program current, gives a unit to each texture the shader declares, then sends the
 * values. Nothing is remembered between calls, so a changed property reaches GL with the next
 * apply.
 */
#include "engine/gfx/material.h"

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"

namespace engine::gfx {

void Material::setTexture(std::string_view name, std::shared_ptr<TextureSource> texture) {
    if (!texture) {
        if (auto it = textures_.find(name); it != textures_.end())
            textures_.erase(it);
        return;
    }
    textures_.insert_or_assign(std::string(name), std::move(texture));
}

void Material::setFloat(std::string_view name, float value) {
    setVector(name, {value, 0.0f, 0.0f, 0.0f});
}

void Material::setVector(std::string_view name, Float4 value) {
    values_.insert_or_assign(std::string(name), value);
}

void Material::setColor(std::string_view name, Rgba8 colour) {
    setVector(name, {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f});
}

std::shared_ptr<TextureSource> Material::getTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

// Gives the x component, so a property set as a vector or colour answers with its first channel.
std::optional<float> Material::getFloat(std::string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? std::nullopt : std::optional<float>(it->second.x);
}

std::optional<Float4> Material::getVector(std::string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? std::nullopt : std::optional<Float4>(it->second);
}

bool Material::apply(int firstUnit) const {
    if (!shader_)
        return false;
    glUseProgram(shader_->program());
    GLint maxUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &maxUnits);
    int unit = firstUnit;
    for (const auto& [name, texture] : textures_) {
        // A name the shader lacks is skipped before it takes a unit: with firstUnit 2 and only the
        // second of two textures declared, that one gets unit 2.
        auto uniform = shader_->uniforms().find(name);
        if (uniform == shader_->uniforms().end())
            continue;
        if (unit >= maxUnits) {
            log::error(str("[Material] ", shader_->name(), " samples more than ", maxUnits,
                           " textures; ", name, " left unbound"));
            continue;
        }
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        // Evaluating textureForSampling may make a released render target again, which binds
        // textures itself; as an argument it runs first, so the wanted texture is bound last.
        glBindTexture(GL_TEXTURE_2D, texture->textureForSampling());
        // Sampler object 0 lets the texture's own filter settings apply; one left on this unit
        // would override them.
        glBindSampler(static_cast<GLuint>(unit), 0);
        glUniform1i(uniform->second.location, unit);
        ++unit;
    }
    glActiveTexture(GL_TEXTURE0);
    for (const auto& [name, value] : values_) {
        auto uniform = shader_->uniforms().find(name);
        if (uniform == shader_->uniforms().end())
            continue;
        int location = uniform->second.location;
        switch (uniform->second.type) {
            case GL_FLOAT:
                glUniform1f(location, value.x);
                break;
            case GL_FLOAT_VEC2:
                glUniform2f(location, value.x, value.y);
                break;
            case GL_FLOAT_VEC3:
                glUniform3f(location, value.x, value.y, value.z);
                break;
            case GL_FLOAT_VEC4:
                glUniform4f(location, value.x, value.y, value.z, value.w);
                break;
            case GL_INT:
            case GL_BOOL:
                // The cast truncates: 1.9 is sent as 1, and 0.5 turns a bool off.
                glUniform1i(location, static_cast<GLint>(value.x));
                break;
            default:
                log::warning(str("[Material] ", shader_->name(), "'s ", name,
                                 " is no float, vector or colour; left unset"));
                break;
        }
    }
    detail::debugCheck("Material::apply");
    return true;
}

}  // namespace engine::gfx
