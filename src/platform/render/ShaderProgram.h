#pragma once

#include <epoxy/gl.h>

#include <string>

namespace platform {

// A linked GLSL program. Sources are written for GLSL ES 3.00 and desktop GLSL 3.30 alike; the
// version line of the current context (desktop or ES) is added here. Throws std::runtime_error with
// the compiler log on failure.
class ShaderProgram {
public:
    // `defines`: "#define NAME VALUE" lines placed before both bodies.
    ShaderProgram(const char* name, const std::string& vertexBody, const std::string& fragmentBody,
                  const std::string& defines = "");
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

}  // namespace platform
