/*
 * Renders a world in a fixed sequence: meshes with their outlines, then blended effects, then an
 * optional lens pass, then a vignette. Draw runs that sequence and sets the GL state each pass
 * relies on, since the passes share one context and one depth buffer. Meshes and textures are
 * uploaded on first use and kept in maps, stamped with the current frame number. A 1x1 white
 * texture stands in for missing images, so a single shader serves textured and untextured items.
 * When a lens is active, meshes and effects go to an off-screen target that DrawLens then
 * resamples onto the screen.
 */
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
#include "engine/render/LensDistortion.h"
#include "engine/core/Time.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

namespace engine::desktop {

namespace {

// The inverse transpose keeps normals perpendicular to the surface under non-uniform scale. uGrow
// is added after uModel and along a unit normal, so an outline is equally thick in world units
// whatever the object's scale.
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

// uFlat returns before any texture or light is applied, which gives outlines one solid colour.
// Otherwise the light runs from uAmbient up to 1: with an ambient of 0.35, a face square to the
// light gets 1.0, one at 60 degrees gets 0.35 + 0.65 * 0.5 = 0.675, and one edge-on gets 0.35.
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

// Darkness grows with the distance from uCenter and leaves as alpha for the blend. At a corner
// with centre 0.5, intensity 0.5 and roundness 1, d is (0.25, 0.25), so dot(d, d) is 0.125;
// smoothness 0.2 makes the exponent 1, keep is 0.875 and alpha is 0.125 times the weight.
// Roundness 0 squares d first, which makes the contours boxier. uRounded stretches x by the aspect
// ratio, so distances count alike in pixels on both axes.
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

// See-through effects: unlit, textured, tinted per vertex.
const char* const kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// There is no light term, and the vertex colour's alpha multiplies the texture's, so either of
// them can fade an effect out.
const char* const kEffectFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y)) * vColor;
}
)";

// The lens: the scene drawn off screen, resampled along a radial curve. A point at distance r
// from the centre shows what lies at r * (1 - k r^2) (per axis amounts), so a positive intensity
// swells the middle and squeezes the edges (barrel) and a negative one pinches it (pincushion);
// the scale zooms in to hide what the bend brings in from outside the picture.
const char* const kLensVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Works backwards, from each screen pixel to the scene point it shows. At the middle of the right
// edge, with the centre at 0.5, axis 1 and scale 1, d.x is 0.5 and r2 is 1: strength 0.5 reads
// from x = 0.75, while strength -0.5 would read from 1.25, which lies outside the picture and
// becomes uOutside. Dividing by uScale shortens the offset, so 2 zooms in twofold.
const char* const kLensFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uCenter;
uniform vec2 uAxis;
uniform float uStrength;
uniform float uScale;
uniform vec4 uOutside;
out vec4 fragColor;
void main() {
  vec2 centre = 0.5 + 0.5 * uCenter;
  vec2 d = vUv - centre;
  float r2 = dot(d, d) * 4.0;  // 1 at the middle of an edge
  vec2 src = centre + d * (vec2(1.0) - uStrength * uAxis * r2) / uScale;
  if (any(lessThan(src, vec2(0.0))) || any(greaterThan(src, vec2(1.0)))) {
    fragColor = uOutside;
    return;
  }
  fragColor = texture(uScene, src);
}
)";

// One interleaved corner of a triangle. The field types have to agree with the component counts
// given to MakeVertexBuffer in MeshFor and with locations 0 to 3 of kVertexShader.
struct Vertex {
  glm::vec3 Position;
  glm::vec3 Normal;
  glm::vec2 Uv;
  glm::vec4 Color;
};

// Without explicit sources this builds the mesh program. Callers take a result of 0 as failure and
// read the reason from error.
unsigned CompileProgram(std::string& error, const char* vertexSource = kVertexShader,
                        const char* fragmentSource = kFragmentShader) {
  return CompileGlProgram(vertexSource, fragmentSource, "scene", error);
}

/// The mesh as a flat list of triangles. Faces of a mesh without normals get their own, turned
/// away from the mesh's middle: meshes made in code do not agree on a winding.
std::vector<Vertex> Flatten(const Mesh& mesh) {
  // Corners are not shared between triangles: a vertex used by two faces is written twice, so each
  // copy can carry its own face's normal.
  std::vector<Vertex> out;
  out.reserve(mesh.Triangles.size());
  // Normals, Uv and Colors may each be empty. One that is not is read with the same index as
  // Vertices, so it needs an entry for every vertex the triangles use.
  const bool normals = !mesh.Normals.empty();
  glm::vec3 middle(0.0f);
  for (const glm::vec3& v : mesh.Vertices) middle += v;
  // The middle is the plain average of the vertices; the test avoids dividing by zero for a mesh
  // that has none.
  if (!mesh.Vertices.empty()) middle /= static_cast<float>(mesh.Vertices.size());
  // Adding to t, rather than subtracting from the unsigned size, avoids wrapping when there are
  // fewer than two indices. Leftover indices are dropped: 7 of them give two triangles.
  for (size_t t = 0; t + 2 < mesh.Triangles.size(); t += 3) {
    const int idx[3] = {mesh.Triangles[t], mesh.Triangles[t + 1], mesh.Triangles[t + 2]};
    const glm::vec3 a = mesh.Vertices[static_cast<size_t>(idx[0])];
    const glm::vec3 b = mesh.Vertices[static_cast<size_t>(idx[1])];
    const glm::vec3 c = mesh.Vertices[static_cast<size_t>(idx[2])];
    glm::vec3 face = glm::cross(b - a, c - a);
    // A triangle with no area has a zero cross product, and normalizing that would give NaN, so it
    // gets an upward normal.
    face = glm::length(face) > 0.0f ? glm::normalize(face) : glm::vec3(0.0f, 1.0f, 0.0f);
    // Compares the normal with the direction from the mesh's middle to the face's centre. With the
    // middle at the origin and the face's centre at (0, 0, 1), a normal of (0, 0, -1) gives -1 and
    // is flipped.
    if (glm::dot(face, (a + b + c) / 3.0f - middle) < 0.0f) face = -face;
    for (const int i : idx) {
      const auto k = static_cast<size_t>(i);
      Vertex v;
      v.Position = mesh.Vertices[k];
      v.Normal = normals ? mesh.Normals[k] : face;
      v.Uv = mesh.Uv.empty() ? glm::vec2(0.0f) : mesh.Uv[k];
      // White is neutral here, because the fragment shader multiplies by the vertex colour.
      v.Color = mesh.Colors.empty() ? glm::vec4(1.0f) : mesh.Colors[k];
      out.push_back(v);
    }
  }
  return out;
}

/// The lens distortion of the highest-priority enabled global volume that bends anything, and
/// that volume's weight.
const LensDistortion* ActiveLens(const World& world, float* weightOut = nullptr) {
  const LensDistortion* lens = nullptr;
  float weight = 0.0f;
  float priority = 0.0f;
  for (const PostProcessVolume* volume : world.FindObjectsOfType<PostProcessVolume>()) {
    if (!volume->IsActiveAndEnabled() || !volume->IsGlobal || !volume->Profile) continue;
    const LensDistortion* l = volume->Profile->GetSetting<LensDistortion>();
    // Only an intensity of exactly 0 is skipped, since negative values are the pincushion case.
    if (l == nullptr || !l->Enabled || l->Intensity() == 0.0f || volume->Weight() <= 0.0f) continue;
    // With no bend on either axis the lens still matters if its scale zooms; at scale 1 it would
    // only copy the picture.
    if (l->IntensityX() <= 0.0f && l->IntensityY() <= 0.0f && l->Scale() == 1.0f) continue;
    // The strict comparison keeps the first volume found among equals: priorities 1, 3, 3 select
    // the second. The null test lets a first candidate with a negative priority in.
    if (lens == nullptr || volume->Priority > priority) {
      lens = l;
      weight = volume->Weight();
      priority = volume->Priority;
    }
  }
  if (weightOut != nullptr) *weightOut = weight;
  return lens;
}

}  // namespace

// Needs a current GL context. A failure is not thrown: program_ stays 0, Ok() turns false and
// error_ holds the reason.
SceneRenderer::SceneRenderer() {
  program_ = CompileProgram(error_);
  if (program_ == 0) return;
  vignette_ = CompileProgram(error_, kVignetteVertex, kVignetteFragment);
  // Dropping the mesh program as well keeps Ok() a test of program_ alone: when it is nonzero, the
  // vignette program exists too.
  if (vignette_ == 0) {
    glDeleteProgram(program_);
    program_ = 0;
    return;
  }
  // A core profile draws only with a vertex array bound, even when the shader reads no attributes.
  // The vignette and lens triangles take their corners from gl_VertexID, (-1, -1), (3, -1) and
  // (-1, 3), so an array without attributes is enough.
  glGenVertexArrays(1, &emptyVao_);
  model_ = glGetUniformLocation(program_, "uModel");
  viewProj_ = glGetUniformLocation(program_, "uViewProj");
  color_ = glGetUniformLocation(program_, "uColor");
  light_ = glGetUniformLocation(program_, "uLight");
  ambient_ = glGetUniformLocation(program_, "uAmbient");
  grow_ = glGetUniformLocation(program_, "uGrow");
  flat_ = glGetUniformLocation(program_, "uFlat");
  UseSamplerUnitZero(program_, "uTexture");
  // Sampling this texel multiplies by 1, which leaves the material and vertex colours as they are.
  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = UploadTexture(white, 1, 1, TextureSampling::Nearest);
}

bool SceneRenderer::EffectProgramsReady() {
  // Built on first need: a scene without effects or a lens never pays for their shaders, and
  // the window opens sooner.
  if (effectsTried_) return effects_ != 0 && lens_ != 0;
  // Set before compiling, so a failure is logged once and later calls return false without trying
  // again.
  effectsTried_ = true;
  std::string error;
  effects_ = CompileProgram(error, kEffectVertex, kEffectFragment);
  // Both programs are needed for success: if the effect shader fails, the lens is not attempted
  // and the error text still describes the first failure.
  lens_ = effects_ != 0 ? CompileProgram(error, kLensVertex, kLensFragment) : 0;
  if (effects_ == 0 || lens_ == 0) {
    Log::Warning("Window: effects and the lens are not drawn: " + error);
    return false;
  }
  effectsViewProj_ = glGetUniformLocation(effects_, "uViewProj");
  UseSamplerUnitZero(effects_, "uTexture");
  // Each entry is a shader location, a number of floats and a byte offset, matching the inputs of
  // kEffectVertex.
  effectsBuffer_ = MakeVertexBuffer(sizeof(EffectVertex), {{0, 3, offsetof(EffectVertex, Position)},
                                                           {1, 2, offsetof(EffectVertex, Uv)},
                                                           {2, 4, offsetof(EffectVertex, Color)}});
  UseSamplerUnitZero(lens_, "uScene");
  glUseProgram(program_);
  return true;
}

// Everything here is a GL call, so the context that owns these objects must still be current.
SceneRenderer::~SceneRenderer() {
  for (auto& [key, mesh] : meshes_) DeleteVertexBuffer(mesh.Buffer);
  for (auto& [key, tex] : textures_) {
    // Entries whose image could not be loaded hold white_ itself. They are skipped because that
    // shared texture is deleted once, further down.
    if (tex.Id != white_) glDeleteTextures(1, &tex.Id);
  }
  for (auto& [key, tex] : files_) {
    if (tex.Id != white_) glDeleteTextures(1, &tex.Id);
  }
  if (lensFbo_ != 0) glDeleteFramebuffers(1, &lensFbo_);
  if (lensColor_ != 0) glDeleteTextures(1, &lensColor_);
  if (lensDepth_ != 0) glDeleteRenderbuffers(1, &lensDepth_);
  DeleteVertexBuffer(effectsBuffer_);
  if (effects_ != 0) glDeleteProgram(effects_);
  if (lens_ != 0) glDeleteProgram(lens_);
  if (white_ != 0) glDeleteTextures(1, &white_);
  if (emptyVao_ != 0) glDeleteVertexArrays(1, &emptyVao_);
  if (vignette_ != 0) glDeleteProgram(vignette_);
  if (program_ != 0) glDeleteProgram(program_);
}

// Returns the uploaded form of a mesh, or null for no mesh or an invalid one. The pointer leads
// into a std::map, so adding other meshes does not move it; it lasts until the entry is erased
// here or by Trim.
const SceneRenderer::GpuMesh* SceneRenderer::MeshFor(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return nullptr;
  auto it = meshes_.find(mesh.get());
  // A mesh freed and another made at the same address is a different mesh.
  if (it != meshes_.end() && it->second.Source.lock() != mesh) {
    DeleteVertexBuffer(it->second.Buffer);
    meshes_.erase(it);
    it = meshes_.end();
  }
  if (it == meshes_.end()) {
    // An invalid mesh gets no entry, so it is tested again on the next request and can start
    // drawing once it becomes valid.
    if (!mesh->IsValid()) return nullptr;
    const std::vector<Vertex> vertices = Flatten(*mesh);
    GpuMesh gpu;
    // A weak reference lets the game free the mesh while its buffer is cached; the expired
    // reference is how Trim finds the leftovers.
    gpu.Source = mesh;
    gpu.Count = static_cast<int>(vertices.size());
    gpu.Buffer = MakeVertexBuffer(sizeof(Vertex), {{0, 3, offsetof(Vertex, Position)},
                                                   {1, 3, offsetof(Vertex, Normal)},
                                                   {2, 2, offsetof(Vertex, Uv)},
                                                   {3, 4, offsetof(Vertex, Color)}});
    UploadVertices(vertices, VertexUse::Static);
    it = meshes_.emplace(mesh.get(), gpu).first;
  }
  // Stamped on hits as well as on new uploads, since Trim measures idleness from this number.
  it->second.LastUsed = frame_;
  return &it->second;
}

unsigned SceneRenderer::TextureFor(const Texture* texture, const std::filesystem::path& root) {
  if (texture == nullptr) return white_;
  return TextureAt(texture->Address, root);
}

// Takes the path as it stands, with no asset root and no extensions tried, unlike TextureAt.
unsigned SceneRenderer::ImageFile(const std::string& path) {
  if (path.empty()) return white_;
  auto it = files_.find(path);
  if (it == files_.end()) {
    GpuTexture gpu;
    // Starting from white and storing the entry even when reading fails means a bad file is read
    // and reported once, not every frame.
    gpu.Id = white_;
    std::string error;
    const Pixels pixels = Pixels::ReadFile(path, error);
    if (pixels.Empty()) {
      Log::Warning("Window: sprite drawn in its colour alone: " + error);
    } else {
      gpu.Id = UploadTexture(pixels.Rgba.data(), pixels.Width, pixels.Height, TextureSampling::Smooth);
    }
    it = files_.emplace(path, gpu).first;
  }
  it->second.LastUsed = frame_;
  return it->second.Id;
}

// Finds a texture by its address under the asset root and remembers the outcome, including a
// failure, which is stored as white_.
unsigned SceneRenderer::TextureAt(const std::string& address, const std::filesystem::path& root) {
  if (address.empty()) return white_;
  auto it = textures_.find(address);
  if (it == textures_.end()) {
    GpuTexture gpu;
    gpu.Id = white_;
    Pixels pixels;
    std::string error;
    // The address is tried as written first, then with each extension: "walls/brick" looks for
    // brick, brick.png, brick.jpg and brick.jpeg in walls. A file that exists but yields no pixels
    // does not end the search.
    for (const char* ext : {"", ".png", ".jpg", ".jpeg"}) {
      const std::filesystem::path file = root / (address + ext);
      if (!std::filesystem::is_regular_file(file)) continue;
      pixels = Pixels::ReadFile(file.string(), error);
      if (!pixels.Empty()) break;
    }
    if (pixels.Empty()) {
      Log::Warning("Window: texture '" + address + "' not found; drawn in its colour alone");
    } else {
      gpu.Id = UploadTexture(pixels.Rgba.data(), pixels.Width, pixels.Height, TextureSampling::Mipmapped);
    }
    it = textures_.emplace(address, gpu).first;
  }
  it->second.LastUsed = frame_;
  return it->second.Id;
}

// Returns 0 without drawing when the programs failed, the size is not positive or there is no main
// camera.
int SceneRenderer::Draw(const World& world, int width, int height) {
  ++frame_;
  effectsDrawn_ = 0;
  lensDrawn_ = false;
  if (!Ok() || width <= 0 || height <= 0) return 0;
  const Camera* camera = Camera::Main();
  if (camera == nullptr) return 0;
  // Matrices apply from right to left: world to camera first, then projection.
  const glm::mat4 viewProj = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
  const std::filesystem::path root = AssetRegistry::Of(const_cast<World&>(world)).Root();
  // Recorded before the effects are built, so the trails drawn this frame include the current
  // positions.
  trails_.Record(world, Time::TimeSinceStart());

  // Under a lens the scene is drawn off screen first, then bent onto the screen.
  lensDrawn_ = ActiveLens(world) != nullptr && EffectProgramsReady() && PrepareLensTarget(width, height);
  // The conditions above run in order, so lens shaders and the target are only made once a volume
  // asks for a lens. If any of them fails, the scene goes straight to the screen.
  if (lensDrawn_) {
    GLfloat clear[4] = {0, 0, 0, 1};
    // The off-screen target takes the clear colour already set in GL, so the background looks the
    // same with and without a lens. No other target is cleared in this method.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glBindFramebuffer(GL_FRAMEBUFFER, lensFbo_);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  glViewport(0, 0, width, height);
  // The state is set in full because the previous frame's last passes leave depth testing off.
  // Culling stays off since meshes may wind either way.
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
  glUniform1f(grow_, 0.0f);
  glUniform1i(flat_, 0);
  for (const MeshDrawItem& item : BuildMeshDrawList(world, *camera, height)) {
    const GpuMesh* gpu = MeshFor(item.Shape);
    // Items without geometry are skipped before the count, so the result covers only meshes really
    // drawn.
    if (gpu == nullptr || gpu->Count == 0) continue;
    glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(item.Model));
    glBindVertexArray(gpu->Buffer.Vao);
    // The outline is drawn first, flat and without writing depth, so the object covers its inside.
    if (item.Outlined) {
      glUniform1f(grow_, item.OutlineGrow);
      glUniform1i(flat_, 1);
      glUniform4f(color_, item.OutlineColor.r, item.OutlineColor.g, item.OutlineColor.b, item.OutlineColor.a);
      // The grown shell lies in front of the object's own surface. If it wrote depth, the object
      // would fail the GL_LESS test and stay hidden behind its outline.
      glDepthMask(GL_FALSE);
      glDrawArrays(GL_TRIANGLES, 0, gpu->Count);
      glDepthMask(GL_TRUE);
      // Both uniforms keep their values between draws, so they are reset before the object itself
      // is drawn with the same program.
      glUniform1f(grow_, 0.0f);
      glUniform1i(flat_, 0);
      ++outlined;
    }
    glUniform4f(color_, item.Color.r, item.Color.g, item.Color.b, item.Color.a);
    // The argument is evaluated before the bind, so a texture uploaded on first use cannot
    // displace the one bound for this draw.
    glBindTexture(GL_TEXTURE_2D, TextureFor(item.MainTexture.get(), root));
    glDrawArrays(GL_TRIANGLES, 0, gpu->Count);
    ++drawn;
  }
  glBindVertexArray(0);
  // Effects come after all meshes because they are tested against the finished depth buffer and
  // blended over the finished colours.
  DrawEffects(world, viewProj, root);
  glDisable(GL_DEPTH_TEST);
  Trim();
  outlined_ = outlined;
  // The lens goes before the vignette, so the darkened edges are laid over the bent picture and
  // are not bent themselves.
  if (lensDrawn_) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DrawLens(world, width, height);
  }
  DrawVignette(world, width, height);
  return drawn;
}

void SceneRenderer::DrawEffects(const World& world, const glm::mat4& viewProj, const std::filesystem::path& root) {
  effectsDrawn_ = 0;
  const Camera* camera = Camera::Main();
  if (camera == nullptr) return;
  const std::vector<EffectDrawItem> items = BuildEffectDrawList(world, *camera, &trails_);
  // The item list is tested first, so a scene without effects does not trigger the shader build.
  if (items.empty() || !EffectProgramsReady()) return;
  // Tested against the meshes' depth but not written: effects never hide each other's backs.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: an effect of alpha 0.5 over
  // alpha 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(effects_);
  glUniformMatrix4fv(effectsViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(effectsBuffer_.Vao);
  // UploadVertices is given no buffer, so the shared one is bound before the loop.
  glBindBuffer(GL_ARRAY_BUFFER, effectsBuffer_.Vbo);
  // Blending depends on order, and items are drawn in the order of the list.
  for (const EffectDrawItem& item : items) {
    if (item.Vertices.empty()) continue;
    // A file path wins over an asset address when an item has both.
    const unsigned texture = !item.TexturePath.empty() ? ImageFile(item.TexturePath) : TextureAt(item.TextureAddress, root);
    glBindTexture(GL_TEXTURE_2D, texture);
    // All items share one buffer, refilled just before each draw.
    UploadVertices(item.Vertices, VertexUse::Stream);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(item.Vertices.size()));
    ++effectsDrawn_;
  }
  glBindVertexArray(0);
  // Clearing the depth buffer also obeys this mask, so leaving it off would keep old depth values
  // in the next frame.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glUseProgram(program_);
}

// Makes the off-screen colour and depth storage match the given size, and returns false if GL does
// not accept the combination. An unchanged size costs one comparison.
bool SceneRenderer::PrepareLensTarget(int width, int height) {
  if (lensFbo_ != 0 && lensSize_ == glm::ivec2(width, height)) return true;
  // The GL names are created once; a resize only replaces the storage behind them.
  if (lensFbo_ == 0) {
    glGenFramebuffers(1, &lensFbo_);
    glGenTextures(1, &lensColor_);
    glGenRenderbuffers(1, &lensDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, lensColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps, and this texture has one level, so it could not
  // be sampled properly without this setting.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping keeps linear filtering at the border from mixing in pixels of the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Depth is needed for the mesh and effect passes but is never sampled, so a renderbuffer is
  // enough.
  glBindRenderbuffer(GL_RENDERBUFFER, lensDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, lensFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, lensColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, lensDepth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::Warning("Window: no off-screen target for the lens distortion; the scene is drawn straight");
    return false;
  }
  lensSize_ = {width, height};
  return true;
}

void SceneRenderer::DrawLens(const World& world, int width, int height) {
  float weight = 0.0f;
  // The same search as in Draw, this time with the volume's weight as well.
  const LensDistortion* lens = ActiveLens(world, &weight);
  if (lens == nullptr) return;
  GLfloat clear[4] = {0, 0, 0, 1};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(lens_);
  glUniform2f(glGetUniformLocation(lens_, "uCenter"), lens->CenterX(), lens->CenterY());
  glUniform2f(glGetUniformLocation(lens_, "uAxis"), lens->IntensityX(), lens->IntensityY());
  // Intensity 100 at full weight gives 0.5; intensity 40 at weight 0.5 gives 0.5 * 0.4 * 0.5 =
  // 0.1. The sign carries through and selects barrel or pincushion.
  glUniform1f(glGetUniformLocation(lens_, "uStrength"), kLensStrength * lens->Intensity() / 100.0f * weight);
  glUniform1f(glGetUniformLocation(lens_, "uScale"), lens->Scale());
  // Points that fall outside the scene take the clear colour, so they blend in with the
  // background.
  glUniform4f(glGetUniformLocation(lens_, "uOutside"), clear[0], clear[1], clear[2], clear[3]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, lensColor_);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

void SceneRenderer::DrawVignette(const World& world, int width, int height) {
  // The global volume of the highest priority whose profile has an enabled vignette.
  const Vignette* vignette = nullptr;
  float weight = 0.0f;
  float priority = 0.0f;
  for (const PostProcessVolume* volume : world.FindObjectsOfType<PostProcessVolume>()) {
    if (!volume->IsActiveAndEnabled() || !volume->IsGlobal || !volume->Profile) continue;
    const Vignette* v = volume->Profile->GetSetting<Vignette>();
    // A vignette or volume that would add no darkness is passed over, so it cannot shut out a
    // visible one of lower priority.
    if (v == nullptr || !v->Enabled || v->Intensity() <= 0.0f || volume->Weight() <= 0.0f) continue;
    // Ties go to the first volume found, as in ActiveLens.
    if (vignette == nullptr || volume->Priority > priority) {
      vignette = v;
      weight = volume->Weight();
      priority = volume->Priority;
    }
  }
  vignetteDrawn_ = vignette != nullptr;
  if (vignette == nullptr) return;
  glDisable(GL_DEPTH_TEST);
  // The shader puts its strength into alpha, so without blending the vignette colour would replace
  // the whole picture.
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
    // A mesh last drawn in frame 100 is kept through frame 700 and dropped in 701. One whose owner
    // has freed it goes at the next Trim.
    if (frame_ - it->second.LastUsed > kKeepFrames || it->second.Source.expired()) {
      DeleteVertexBuffer(it->second.Buffer);
      // erase returns the following entry, so the loop advances itself only when nothing was
      // removed.
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::desktop
