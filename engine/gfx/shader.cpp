/*
 * Turns a pair of GLSL sources into a linked GL program plus a table of its active uniforms. load
 * and loadBlit fetch the text and pass it to compile, which builds both stages, links them and
 * hands the program to the private constructor, where the table is filled once. The setters look a
 * name up in that table but write to whichever program GL has in use, so use() has to come first.
 * A failed stage or link logs GL's own text, passed through nameShaderLogPositions, and deletes
 * the GL objects made so far.
 */
#include "engine/gfx/shader.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/text.h"
#include "engine/gfx/gl.h"

namespace engine::gfx {

namespace {

// Gives 0 when at is at or past the end, because the size test comes first; callers may therefore
// pass separator + 1 unchecked. The cast keeps isdigit defined for bytes above 127.
std::size_t digitsAt(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    return end - at;
}

// One log line with a leading "0:LINE" or "0(LINE)" position (after an
// optional "ERROR: " or "WARNING: ") renamed.
std::string nameLinePosition(std::string_view line, std::string_view sourceName) {
    // Example: in "ERROR: 0:12: bad" start becomes 7, the separator is at 8, the line number is
    // "12" and rest is 11, so "copy.frag" as the source name gives "ERROR: copy.frag:12: bad".
    std::size_t start = 0;
    for (std::string_view prefix : {"ERROR: ", "WARNING: "}) {
        if (line.starts_with(prefix))
            start = prefix.size();
    }
    std::size_t sourceDigits = digitsAt(line, start);
    // At least one character must follow the digits, since line[separator] is read below; a line
    // that is nothing but a number goes back unchanged.
    if (sourceDigits == 0 || start + sourceDigits >= line.size())
        return std::string(line);
    std::size_t separator = start + sourceDigits;
    std::size_t lineDigits = digitsAt(line, separator + 1);
    if (lineDigits == 0)
        return std::string(line);
    std::string_view lineNumber = line.substr(separator + 1, lineDigits);
    std::size_t rest = separator + 1 + lineDigits;
    if (line[separator] == ':') {
        return str(line.substr(0, start), sourceName, ":", lineNumber, line.substr(rest));
    }
    // The closing parenthesis is dropped as well: "0(12) : bad" becomes "copy.frag:12 : bad". The
    // digits may end the line, hence the test of rest before indexing.
    if (line[separator] == '(' && rest < line.size() && line[rest] == ')') {
        return str(line.substr(0, start), sourceName, ":", lineNumber, line.substr(rest + 1));
    }
    // Digits around another separator are no position: "3.00 es" reaches this point and stays as
    // it is.
    return std::string(line);
}

// GL's length counts the terminating NUL and is 0 when there is no log. One byte is kept even
// then, and the final resize cuts the string at the first NUL.
std::string shaderInfoLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    log.resize(std::char_traits<char>::length(log.c_str()));
    return log;
}

std::string programInfoLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    log.resize(std::char_traits<char>::length(log.c_str()));
    return log;
}

// Returns 0, which GL never gives to a shader, once the failure has been logged. The log has to be
// read before the shader is deleted.
GLuint compileStage(GLenum stage, const ShaderSource& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.text.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log::error(str("[Shader] ", source.name, " does not compile:\n",
                       nameShaderLogPositions(shaderInfoLog(shader), source.name)));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::string nameShaderLogPositions(std::string_view log, std::string_view sourceName) {
    std::string named;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string_view::npos)
            end = log.size();
        named += nameLinePosition(log.substr(start, end - start), sourceName);
        if (end < log.size())
            named += '\n';
        // Without a final newline end is the log's size, so this steps past it and ends the loop;
        // the output gains no newline the input lacked.
        start = end + 1;
    }
    return named;
}

// Takes ownership of a program that is already linked; uniform locations exist only after linking.
Shader::Shader(std::string name, unsigned program) : name_(std::move(name)), program_(program) {
    GLint count = 0;
    glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
    GLint maxLength = 0;
    glGetProgramiv(program_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    // The reported maximum includes the terminator and is 0 for a program without uniforms, so the
    // buffer keeps at least one byte.
    std::vector<char> buffer(static_cast<std::size_t>(std::max(maxLength, 1)));
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program_, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()),
                           &length, &size, &type, buffer.data());
        std::string uniform(buffer.data(), static_cast<std::size_t>(length));
        // Arrays are reported as "name[0]"; properties address them by name.
        if (uniform.ends_with("[0]"))
            uniform.resize(uniform.size() - 3);
        uniforms_[uniform] = {glGetUniformLocation(program_, uniform.c_str()), type, size};
    }
}

Shader::~Shader() {
    if (program_)
        glDeleteProgram(program_);
}

void Shader::use() const {
    glUseProgram(program_);
}

// The location comes from this shader's table, while glUniform1i writes to the current program:
// with another shader in use, the value would land there or raise a GL error.
bool Shader::setInt(std::string_view uniform, int value) const {
    auto it = uniforms_.find(uniform);
    if (it == uniforms_.end())
        return false;
    glUniform1i(it->second.location, value);
    return true;
}

bool Shader::setFloat(std::string_view uniform, float value) const {
    auto it = uniforms_.find(uniform);
    if (it == uniforms_.end())
        return false;
    glUniform1f(it->second.location, value);
    return true;
}

std::shared_ptr<Shader> Shader::compile(const ShaderSource& vertex, const ShaderSource& fragment) {
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    // Deleting shader 0 below is a no-op in GL.
    GLuint vertexShader = compileStage(GL_VERTEX_SHADER, vertex);
    GLuint fragmentShader = compileStage(GL_FRAGMENT_SHADER, fragment);
    if (!vertexShader || !fragmentShader) {
        glDeleteShader(vertexShader);
        glDeleteShader(fragmentShader);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    // The quad's corners always arrive in attribute 0, whatever the shader calls them.
    glBindAttribLocation(program, 0, "aPosition");
    // Attribute bindings take effect only at link time, so the one above must precede this call.
    // The shaders stay attached after glDeleteShader and are freed with the program.
    glLinkProgram(program);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        log::error(str("[Shader] ", vertex.name, " and ", fragment.name, " do not link:\n",
                       nameShaderLogPositions(programInfoLog(program), fragment.name)));
        glDeleteProgram(program);
        return nullptr;
    }
    detail::debugCheck("Shader::compile");
    // The constructor is private, so make_shared could not call it.
    return std::shared_ptr<Shader>(new Shader(fragment.name, program));
}

std::shared_ptr<Shader> Shader::load(const Resources& resources, std::string_view vertexPath,
                                     std::string_view fragmentPath) {
    auto vertexText = resources.loadText(vertexPath);
    auto fragmentText = resources.loadText(fragmentPath);
    if (!vertexText || !fragmentText) {
        // When both texts are missing, only the vertex path is named.
        log::error(str("[Shader] Missing shader source ", !vertexText ? vertexPath : fragmentPath));
        return nullptr;
    }
    return compile({std::string(vertexPath), std::move(*vertexText)},
                   {std::string(fragmentPath), std::move(*fragmentText)});
}

std::shared_ptr<Shader> Shader::loadBlit(const Resources& resources,
                                         std::string_view fragmentPath) {
    auto fragmentText = resources.loadText(fragmentPath);
    if (!fragmentText) {
        log::error(str("[Shader] Missing shader source ", fragmentPath));
        return nullptr;
    }
    return compile(blitVertexSource(), {std::string(fragmentPath), std::move(*fragmentText)});
}

ShaderSource Shader::blitVertexSource() {
    return {"shaders/blit.vert", detail::kBlitVertexSource};
}

}  // namespace engine::gfx
