/*
 * Builds a linked GL program from two GLSL bodies, reusing a cached one when it can. Each body is
 * first completed with the version line, precision and defines, and those full texts are what
 * ProgramCache is given. When Load returns 0, the shaders are compiled, linked and handed to
 * Store. A GL context must be current throughout, since even the version line depends on it.
 */
#include "platform/render/ShaderProgram.h"

#include <fmt/format.h>

#include <stdexcept>
#include <vector>

#include "platform/render/ProgramCache.h"

namespace platform {
namespace {

// GLSL ES gives fragment shaders no default float precision, so they would not compile without
// this; desktop GLSL accepts the lines too.
constexpr const char* kPrecision =
    "precision highp float;\n"
    "precision highp int;\n";

// The same bodies run on a desktop GL 3.3 context and on an OpenGL ES 3.0 one (phones).
std::string VersionLine() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n";
}

// The version line has to come first in a shader, so nothing may be put before it.
std::string SourceOf(const std::string& defines, const std::string& body) {
    return VersionLine() + kPrecision + defines + body;
}

GLuint Compile(const char* name, GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The length can be 0 when the driver has no log; one zeroed char still gives the message
        // below a terminated string.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(fmt::format("ShaderProgram() - {} {} shader: {}", name,
                                             kind == GL_VERTEX_SHADER ? "vertex" : "fragment",
                                             log.data()));
    }
    return shader;
}

GLuint CompileAndLink(const char* name, const std::string& vertexSource,
                      const std::string& fragmentSource) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        // Nothing owns the vertex shader yet, so a failure here must delete it before the
        // exception goes on.
        fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    const GLuint program = glCreateProgram();
    // The hint takes effect at the next link, so it must be set before glLinkProgram.
    if (ProgramCache::Enabled())
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to fit, still zero-terminated.
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(fmt::format("ShaderProgram() - {} link: {}", name, log));
    }
    ProgramCache::Store(program, vertexSource, fragmentSource);
    return program;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* name, const std::string& vertexBody,
                             const std::string& fragmentBody, const std::string& defines) {
    // Both stages get the same defines, which keeps the outputs of one matched to the inputs of
    // the other.
    const std::string vertexSource = SourceOf(defines, vertexBody);
    const std::string fragmentSource = SourceOf(defines, fragmentBody);
    program_ = ProgramCache::Load(vertexSource, fragmentSource);
    if (program_ == 0)
        program_ = CompileAndLink(name, vertexSource, fragmentSource);
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(program_);
}

}  // namespace platform
