/*
 * Wraps the OpenGL calls that build shader programs, vertex arrays and textures. The functions
 * work through GL's current bindings and leave some of them set for the next step:
 * MakeVertexBuffer leaves its buffer bound, and UploadVertices writes to whichever buffer is bound
 * at the time. GL names go back to the caller, who has to delete them; only the vertex array and
 * its buffer have a helper for that here.
 */
#include "engine/desktop/GlProgram.h"

#include <epoxy/gl.h>

namespace engine::desktop {

namespace {

// Returns 0 on failure, a name GL never gives to a real shader, so callers can test for it. GL
// cuts its message to fit `log`, ending zero included.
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
  // An attached shader is only marked for deletion by this and lives on until the program goes, so
  // deleting the program after a failed link frees the shaders too.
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

void UseSamplerUnitZero(unsigned program, const char* name) {
  // glUniform1i sets a uniform of the current program, so this must come first.
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, name), 0);
}

GlVertexBuffer MakeVertexBuffer(size_t stride, std::initializer_list<FloatAttribute> attributes) {
  GlVertexBuffer buffer;
  glGenVertexArrays(1, &buffer.Vao);
  glGenBuffers(1, &buffer.Vbo);
  glBindVertexArray(buffer.Vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer.Vbo);
  for (const FloatAttribute& attribute : attributes) {
    glEnableVertexAttribArray(attribute.Location);
    // GL takes a buffer offset in the place of a pointer.
    glVertexAttribPointer(attribute.Location, attribute.Floats, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(attribute.Offset));
  }
  // The GL_ARRAY_BUFFER binding is not part of the vertex array's state, so the buffer stays bound
  // after this.
  glBindVertexArray(0);
  return buffer;
}

void DeleteVertexBuffer(GlVertexBuffer& buffer) {
  if (buffer.Vbo != 0) glDeleteBuffers(1, &buffer.Vbo);
  if (buffer.Vao != 0) glDeleteVertexArrays(1, &buffer.Vao);
  buffer = {};
}

void UploadVertices(const void* data, size_t bytes, VertexUse use) {
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data,
               use == VertexUse::Static ? GL_STATIC_DRAW : GL_STREAM_DRAW);
}

unsigned UploadTexture(const unsigned char* rgba, int width, int height, TextureSampling sampling) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  switch (sampling) {
    case TextureSampling::Smooth:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      break;
    case TextureSampling::Nearest:
      // GL's default minifying filter reads mip levels, and without this setting a texture with a
      // single level would be incomplete.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      break;
    case TextureSampling::Mipmapped:
      // Must follow the upload, since the smaller levels are built from the base image.
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      break;
  }
  return id;
}

}  // namespace engine::desktop
