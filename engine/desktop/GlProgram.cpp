#include "engine/desktop/GlProgram.h"

#include <epoxy/gl.h>

namespace engine::desktop {

namespace {

GLuint CompileShader(GLenum kind, const char* source, std::string_view what, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[1024] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(what) + " shader does not compile: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

unsigned CompileGlProgram(const char* vertexSource, const char* fragmentSource, std::string_view what,
                          std::string& error) {
  const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, what, error);
  if (vs == 0) return 0;
  const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, what, error);
  if (fs == 0) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    char log[1024] = "";
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string(what) + " shaders do not link: " + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace engine::desktop
