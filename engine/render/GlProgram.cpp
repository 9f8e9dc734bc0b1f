/*
 * Compiles a vertex and a fragment shader, links them into one program and reports GL's log when
 * either step fails. Build goes through Compile for each stage and links only when both succeed;
 * Use and Uniform then work on the id it stored. GL objects made on the way are deleted on each
 * failing path.
 */
#include "engine/render/GlProgram.hpp"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace engine {

namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the terminating zero and is 0 when there is no log; at least one zeroed
    // char keeps text.data() a valid empty string.
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return std::string(text.data());
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return std::string(text.data());
}

GLuint Compile(GLenum stage, const char* source, const std::string& program, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = fmt::format("shader \"{}\" ({} stage) does not compile: {}", program,
                            stage == GL_VERTEX_SHADER ? "vertex" : "fragment", ShaderLog(shader));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release() {
    if (id_ != 0) glDeleteProgram(id_);
    // Zeroed so that a second Release, or the destructor after it, deletes nothing.
    id_ = 0;
}

bool GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
                      std::string& error) {
    // The old program goes first, so a failed build leaves id_ at 0.
    Release();
    name_ = name;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name, error);
    if (vs == 0) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them once the program that
    // holds them is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = fmt::format("shader \"{}\" does not link: {}", name, ProgramLog(program));
        glDeleteProgram(program);
        return false;
    }
    id_ = program;
    return true;
}

void GlProgram::Use() const { glUseProgram(id_); }

int GlProgram::Uniform(const char* uniformName) const { return glGetUniformLocation(id_, uniformName); }

}  // namespace engine
