#include "platform/render/ShaderProgram.h"

#include <fmt/format.h>

#include <stdexcept>
#include <vector>

namespace platform {
namespace {

constexpr const char* kPrecision =
    "precision highp float;\n"
    "precision highp int;\n";

// The same bodies run on a desktop GL 3.3 context and on an OpenGL ES 3.0 one (phones).
std::string VersionLine() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n";
}

GLuint Compile(const char* name, GLenum kind, const std::string& defines, const std::string& body) {
    const GLuint shader = glCreateShader(kind);
    const std::string source = VersionLine() + kPrecision + defines + body;
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(fmt::format("ShaderProgram() - {} {} shader: {}", name,
                                             kind == GL_VERTEX_SHADER ? "vertex" : "fragment",
                                             log.data()));
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* name, const std::string& vertexBody,
                             const std::string& fragmentBody, const std::string& defines) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, defines, vertexBody);
    GLuint fragment = 0;
    try {
        fragment = Compile(name, GL_FRAGMENT_SHADER, defines, fragmentBody);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program_, sizeof(log), nullptr, log);
        glDeleteProgram(program_);
        throw std::runtime_error(fmt::format("ShaderProgram() - {} link: {}", name, log));
    }
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(program_);
}

}  // namespace platform
