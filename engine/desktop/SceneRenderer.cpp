#include "engine/desktop/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/desktop/GlProgram.h"
#include "engine/desktop/Pixels.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Vignette.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

namespace engine::desktop {

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform float uGrow;  // world units to push the surface out along its normals (outlines)
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vNormal = normalize(mat3(transpose(inverse(uModel))) * aNormal);
  vUv = aUv;
  vColor = aColor;
  vec4 world = uModel * vec4(aPosition, 1.0);
  world.xyz += vNormal * uGrow;
  gl_Position = uViewProj * world;
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uLight;
uniform float uAmbient;
uniform bool uFlat;
out vec4 fragColor;
void main() {
  if (uFlat) {
    fragColor = uColor;
    return;
  }
  vec3 n = normalize(vNormal);
  // Faces are lit from either side: meshes built in code do not agree on their winding.
  float lit = uAmbient + (1.0 - uAmbient) * abs(dot(n, -uLight));
  vec4 base = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y)) * uColor * vColor;
  fragColor = vec4(base.rgb * lit, base.a);
}
)";

// The vignette: a screen-filling triangle darkening towards the edges.
const char* const kVignetteVertex = R"(#version 330 core
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kVignetteFragment = R"(#version 330 core
uniform vec2 uScreen;
uniform vec2 uCenter;
uniform vec4 uColor;
uniform float uIntensity;
uniform float uSmoothness;
uniform float uRoundness;
uniform bool uRounded;
uniform float uWeight;
out vec4 fragColor;
void main() {
  vec2 uv = gl_FragCoord.xy / uScreen;
  vec2 d = abs(uv - uCenter) * uIntensity;
  if (uRounded) d.x *= uScreen.x / uScreen.y;
  d = pow(clamp(d, 0.0, 1.0), vec2(mix(2.0, 1.0, uRoundness)));
  float keep = pow(clamp(1.0 - dot(d, d), 0.0, 1.0), uSmoothness * 5.0);
  fragColor = vec4(uColor.rgb, (1.0 - keep) * uWeight);
}
)";

struct Vertex {
  glm::vec3 Position;
  glm::vec3 Normal;
  glm::vec2 Uv;
  glm::vec4 Color;
};

unsigned CompileProgram(std::string& error, const char* vertexSource = kVertexShader,
                        const char* fragmentSource = kFragmentShader) {
  return CompileGlProgram(vertexSource, fragmentSource, "scene", error);
}

/// The mesh as a flat list of triangles. Faces of a mesh without normals get their own, turned
/// away from the mesh's middle: meshes made in code do not agree on a winding.
std::vector<Vertex> Flatten(const Mesh& mesh) {
  std::vector<Vertex> out;
  out.reserve(mesh.Triangles.size());
  const bool normals = !mesh.Normals.empty();
  glm::vec3 middle(0.0f);
  for (const glm::vec3& v : mesh.Vertices) middle += v;
  if (!mesh.Vertices.empty()) middle /= static_cast<float>(mesh.Vertices.size());
  for (size_t t = 0; t + 2 < mesh.Triangles.size(); t += 3) {
    const int idx[3] = {mesh.Triangles[t], mesh.Triangles[t + 1], mesh.Triangles[t + 2]};
    const glm::vec3 a = mesh.Vertices[static_cast<size_t>(idx[0])];
    const glm::vec3 b = mesh.Vertices[static_cast<size_t>(idx[1])];
    const glm::vec3 c = mesh.Vertices[static_cast<size_t>(idx[2])];
    glm::vec3 face = glm::cross(b - a, c - a);
    face = glm::length(face) > 0.0f ? glm::normalize(face) : glm::vec3(0.0f, 1.0f, 0.0f);
    if (glm::dot(face, (a + b + c) / 3.0f - middle) < 0.0f) face = -face;
    for (const int i : idx) {
      const auto k = static_cast<size_t>(i);
      Vertex v;
      v.Position = mesh.Vertices[k];
      v.Normal = normals ? mesh.Normals[k] : face;
      v.Uv = mesh.Uv.empty() ? glm::vec2(0.0f) : mesh.Uv[k];
      v.Color = mesh.Colors.empty() ? glm::vec4(1.0f) : mesh.Colors[k];
      out.push_back(v);
    }
  }
  return out;
}

}  // namespace

SceneRenderer::SceneRenderer() {
  program_ = CompileProgram(error_);
  if (program_ == 0) return;
  vignette_ = CompileProgram(error_, kVignetteVertex, kVignetteFragment);
  if (vignette_ == 0) {
    glDeleteProgram(program_);
    program_ = 0;
    return;
  }
  glGenVertexArrays(1, &emptyVao_);
  model_ = glGetUniformLocation(program_, "uModel");
  viewProj_ = glGetUniformLocation(program_, "uViewProj");
  color_ = glGetUniformLocation(program_, "uColor");
  light_ = glGetUniformLocation(program_, "uLight");
  ambient_ = glGetUniformLocation(program_, "uAmbient");
  grow_ = glGetUniformLocation(program_, "uGrow");
  flat_ = glGetUniformLocation(program_, "uFlat");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

SceneRenderer::~SceneRenderer() {
  for (auto& [key, mesh] : meshes_) {
    glDeleteBuffers(1, &mesh.Vbo);
    glDeleteVertexArrays(1, &mesh.Vao);
  }
  for (auto& [key, tex] : textures_) {
    if (tex.Id != white_) glDeleteTextures(1, &tex.Id);
  }
  if (white_ != 0) glDeleteTextures(1, &white_);
  if (emptyVao_ != 0) glDeleteVertexArrays(1, &emptyVao_);
  if (vignette_ != 0) glDeleteProgram(vignette_);
  if (program_ != 0) glDeleteProgram(program_);
}

const SceneRenderer::GpuMesh* SceneRenderer::MeshFor(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return nullptr;
  auto it = meshes_.find(mesh.get());
  // A mesh freed and another made at the same address is a different mesh.
  if (it != meshes_.end() && it->second.Source.lock() != mesh) {
    glDeleteBuffers(1, &it->second.Vbo);
    glDeleteVertexArrays(1, &it->second.Vao);
    meshes_.erase(it);
    it = meshes_.end();
  }
  if (it == meshes_.end()) {
    if (!mesh->IsValid()) return nullptr;
    const std::vector<Vertex> vertices = Flatten(*mesh);
    GpuMesh gpu;
    gpu.Source = mesh;
    gpu.Count = static_cast<int>(vertices.size());
    glGenVertexArrays(1, &gpu.Vao);
    glGenBuffers(1, &gpu.Vbo);
    glBindVertexArray(gpu.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, Normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, Uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, Color)));
    glBindVertexArray(0);
    it = meshes_.emplace(mesh.get(), gpu).first;
  }
  it->second.LastUsed = frame_;
  return &it->second;
}

unsigned SceneRenderer::TextureFor(const Texture* texture, const std::filesystem::path& root) {
  if (texture == nullptr || texture->Address.empty()) return white_;
  auto it = textures_.find(texture->Address);
  if (it == textures_.end()) {
    GpuTexture gpu;
    gpu.Id = white_;
    Pixels pixels;
    std::string error;
    for (const char* ext : {"", ".png", ".jpg", ".jpeg"}) {
      const std::filesystem::path file = root / (texture->Address + ext);
      if (!std::filesystem::is_regular_file(file)) continue;
      pixels = Pixels::ReadFile(file.string(), error);
      if (!pixels.Empty()) break;
    }
    if (pixels.Empty()) {
      Log::Warning("Window: texture '" + texture->Address + "' not found; drawn in its colour alone");
    } else {
      glGenTextures(1, &gpu.Id);
      glBindTexture(GL_TEXTURE_2D, gpu.Id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.Width, pixels.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   pixels.Rgba.data());
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    it = textures_.emplace(texture->Address, gpu).first;
  }
  it->second.LastUsed = frame_;
  return it->second.Id;
}

int SceneRenderer::Draw(const World& world, int width, int height) {
  ++frame_;
  if (!Ok() || width <= 0 || height <= 0) return 0;
  const Camera* camera = Camera::Main();
  if (camera == nullptr) return 0;
  const glm::mat4 viewProj = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
  const std::filesystem::path root = AssetRegistry::Of(const_cast<World&>(world)).Root();

  glViewport(0, 0, width, height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  const glm::vec3 light = glm::normalize(kLightDirection);
  glUniform3f(light_, light.x, light.y, light.z);
  glUniform1f(ambient_, kAmbient);
  glActiveTexture(GL_TEXTURE0);

  int drawn = 0;
  int outlined = 0;
  const glm::vec3 camPos = camera->GetTransform().Position();
  const glm::vec3 camForward = camera->GetTransform().Forward();
  glUniform1f(grow_, 0.0f);
  glUniform1i(flat_, 0);
  auto drawOne = [&](const Renderer& renderer, const std::shared_ptr<Mesh>& mesh) {
    const GpuMesh* gpu = MeshFor(mesh);
    if (gpu == nullptr || gpu->Count == 0) return;
    const std::shared_ptr<Material> material = renderer.SharedMaterial();
    const glm::vec4 color = material ? material->Color() : glm::vec4(1.0f);
    const std::shared_ptr<const Texture> texture = material ? material->MainTexture() : nullptr;
    const glm::mat4 model = renderer.Owner().GetTransform().LocalToWorldMatrix();
    glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(model));
    glBindVertexArray(gpu->Vao);
    // An outline (on the object or a part above it) is the surface pushed out by its width in
    // pixels at the object's distance, drawn flat behind the object itself.
    const Outline* outline = renderer.Owner().GetComponentInParent<Outline>();
    if (outline != nullptr && outline->IsActiveAndEnabled() && outline->OutlineWidth() > 0.0f) {
      const glm::vec3 at(model[3]);
      const float depth = std::max(camera->NearClipPlane(), glm::dot(at - camPos, camForward));
      const float worldPerPixel = camera->Orthographic()
                                      ? 2.0f * camera->OrthographicSize() / static_cast<float>(height)
                                      : 2.0f * depth * std::tan(glm::radians(camera->FieldOfView()) * 0.5f) /
                                            static_cast<float>(height);
      const glm::vec4 line = outline->OutlineColor();
      glUniform1f(grow_, outline->OutlineWidth() * worldPerPixel);
      glUniform1i(flat_, 1);
      glUniform4f(color_, line.r, line.g, line.b, line.a);
      glDepthMask(GL_FALSE);
      glDrawArrays(GL_TRIANGLES, 0, gpu->Count);
      glDepthMask(GL_TRUE);
      glUniform1f(grow_, 0.0f);
      glUniform1i(flat_, 0);
      ++outlined;
    }
    glUniform4f(color_, color.r, color.g, color.b, color.a);
    glBindTexture(GL_TEXTURE_2D, TextureFor(texture.get(), root));
    glDrawArrays(GL_TRIANGLES, 0, gpu->Count);
    ++drawn;
  };
  for (const MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>()) {
    if (!renderer->IsActiveAndEnabled()) continue;
    const MeshFilter* filter = renderer->Owner().GetComponent<MeshFilter>();
    if (filter != nullptr) drawOne(*renderer, filter->SharedMesh);
  }
  for (const SkinnedMeshRenderer* renderer : world.FindObjectsOfType<SkinnedMeshRenderer>()) {
    if (renderer->IsActiveAndEnabled()) drawOne(*renderer, renderer->SharedMesh);
  }
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
  Trim();
  outlined_ = outlined;
  DrawVignette(world, width, height);
  return drawn;
}

void SceneRenderer::DrawVignette(const World& world, int width, int height) {
  // The global volume of the highest priority whose profile has an enabled vignette.
  const Vignette* vignette = nullptr;
  float weight = 0.0f;
  float priority = 0.0f;
  for (const PostProcessVolume* volume : world.FindObjectsOfType<PostProcessVolume>()) {
    if (!volume->IsActiveAndEnabled() || !volume->IsGlobal || !volume->Profile) continue;
    const Vignette* v = volume->Profile->GetSetting<Vignette>();
    if (v == nullptr || !v->Enabled || v->Intensity() <= 0.0f || volume->Weight() <= 0.0f) continue;
    if (vignette == nullptr || volume->Priority > priority) {
      vignette = v;
      weight = volume->Weight();
      priority = volume->Priority;
    }
  }
  vignetteDrawn_ = vignette != nullptr;
  if (vignette == nullptr) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(vignette_);
  glUniform2f(glGetUniformLocation(vignette_, "uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform2f(glGetUniformLocation(vignette_, "uCenter"), vignette->Center.x, vignette->Center.y);
  glUniform4f(glGetUniformLocation(vignette_, "uColor"), vignette->Color.r, vignette->Color.g, vignette->Color.b,
              vignette->Color.a);
  glUniform1f(glGetUniformLocation(vignette_, "uIntensity"), vignette->Intensity());
  glUniform1f(glGetUniformLocation(vignette_, "uSmoothness"), vignette->Smoothness());
  glUniform1f(glGetUniformLocation(vignette_, "uRoundness"), vignette->Roundness());
  glUniform1i(glGetUniformLocation(vignette_, "uRounded"), vignette->Rounded ? 1 : 0);
  glUniform1f(glGetUniformLocation(vignette_, "uWeight"), weight);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

void SceneRenderer::Trim() {
  constexpr uint64_t kKeepFrames = 600;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.LastUsed > kKeepFrames || it->second.Source.expired()) {
      glDeleteBuffers(1, &it->second.Vbo);
      glDeleteVertexArrays(1, &it->second.Vao);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::desktop
