#pragma once
// The small pieces of GL set-up the scene and the UI renderers share: a shader program from GLSL
// sources, a vertex array over one buffer of interleaved float vertices, vertex and texture
// uploads. Everything here needs a current GL context.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine::desktop {

/// Compiles and links a vertex and a fragment shader. Returns the program, or 0 with `error`
/// naming `what` and GL's own message; nothing is left behind then.
unsigned CompileGlProgram(const char* vertexSource, const char* fragmentSource, std::string_view what,
                          std::string& error);

/// Makes `program` current and points its sampler `name` at texture unit 0.
void UseSamplerUnitZero(unsigned program, const char* name);

/// One attribute of an interleaved vertex: the shader's location, its number of floats and its
/// byte offset in the vertex (offsetof).
struct FloatAttribute {
  unsigned Location;
  int Floats;
  size_t Offset;
};

/// A vertex array and the one buffer it reads.
struct GlVertexBuffer {
  unsigned Vao = 0;
  unsigned Vbo = 0;
};

/// Makes a vertex array and its buffer for vertices of `stride` bytes laid out as `attributes`.
/// Leaves the buffer bound to GL_ARRAY_BUFFER and no vertex array bound.
GlVertexBuffer MakeVertexBuffer(size_t stride, std::initializer_list<FloatAttribute> attributes);
/// Frees both (zeros are skipped) and zeroes them.
void DeleteVertexBuffer(GlVertexBuffer& buffer);

/// Static for vertices written once (a mesh), Stream for those written again every draw.
enum class VertexUse { Static, Stream };
/// Replaces the contents of the buffer bound to GL_ARRAY_BUFFER with `bytes` bytes at `data`.
void UploadVertices(const void* data, size_t bytes, VertexUse use);
template <class Vertex>
void UploadVertices(const std::vector<Vertex>& vertices, VertexUse use) {
  UploadVertices(vertices.data(), vertices.size() * sizeof(Vertex), use);
}

/// How a texture is sampled: Smooth (linear, clamped at the edges: sprites, labels, pictures),
/// Nearest (a 1 x 1 colour), Mipmapped (linear between mip levels, repeating: mesh textures).
enum class TextureSampling { Smooth, Nearest, Mipmapped };
/// A new RGBA8 texture of `width` x `height` tightly packed pixels, first row first; it is left
/// bound to GL_TEXTURE_2D.
unsigned UploadTexture(const unsigned char* rgba, int width, int height, TextureSampling sampling);

}  // namespace engine::desktop
