#pragma once
// Draws the 3D scene as the main camera sees it: every enabled mesh renderer (and skinned mesh
// renderer) on an active object, in its material's colour and main texture, lit by one
// directional key light with an ambient floor; then the see-through effects over them (particles,
// sprites, trails: see EffectDrawList.h), unlit and blended; then the lens distortion and the
// vignette of the global post-processing. Needs a current OpenGL 3.3 core context.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/desktop/EffectDrawList.h"
#include "engine/desktop/GlProgram.h"

namespace engine {
class World;
struct Mesh;
struct Texture;
}  // namespace engine

namespace engine::desktop {

class SceneRenderer {
 public:
  /// The light shines along this direction (world axes: x right, y up, z forward).
  static constexpr glm::vec3 kLightDirection{0.35f, -0.6f, 0.7f};
  static constexpr float kAmbient = 0.35f;
  /// The bend coefficient of a lens at intensity 100 (see the lens shader).
  static constexpr float kLensStrength = 0.5f;

  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Ok() const { return program_ != 0; }
  const std::string& Error() const { return error_; }

  /// Draws the world's scene on a `width` x `height` target. Returns how many meshes were drawn.
  int Draw(const World& world, int width, int height);
  /// Meshes drawn with an outline in the last Draw.
  int Outlined() const { return outlined_; }
  /// A vignette was laid over the last Draw.
  bool VignetteDrawn() const { return vignetteDrawn_; }
  /// Effect items (particle systems, sprites, trails) drawn in the last Draw.
  int EffectsDrawn() const { return effectsDrawn_; }
  /// The last Draw went through a lens distortion.
  bool LensDistortionDrawn() const { return lensDrawn_; }
  /// Where the trails have been (recorded by every Draw).
  const TrailHistory& Trails() const { return trails_; }

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> Source;
    GlVertexBuffer Buffer;
    int Count = 0;
    uint64_t LastUsed = 0;
  };
  struct GpuTexture {
    unsigned Id = 0;
    uint64_t LastUsed = 0;
  };

  const GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
  unsigned TextureFor(const Texture* texture, const std::filesystem::path& root);
  unsigned TextureAt(const std::string& address, const std::filesystem::path& root);
  unsigned ImageFile(const std::string& path);
  void Trim();
  void DrawEffects(const World& world, const glm::mat4& viewProj, const std::filesystem::path& root);
  bool EffectProgramsReady();
  bool PrepareLensTarget(int width, int height);
  void DrawLens(const World& world, int width, int height);
  void DrawVignette(const World& world, int width, int height);

  std::string error_;
  unsigned program_ = 0;
  unsigned white_ = 0;
  int model_ = -1;
  int viewProj_ = -1;
  int color_ = -1;
  int light_ = -1;
  int ambient_ = -1;
  int grow_ = -1;
  int flat_ = -1;
  int outlined_ = 0;
  unsigned vignette_ = 0;
  unsigned emptyVao_ = 0;
  bool vignetteDrawn_ = false;
  bool effectsTried_ = false;
  unsigned effects_ = 0;
  GlVertexBuffer effectsBuffer_;
  int effectsViewProj_ = -1;
  int effectsDrawn_ = 0;
  TrailHistory trails_;
  unsigned lens_ = 0;
  unsigned lensFbo_ = 0;
  unsigned lensColor_ = 0;
  unsigned lensDepth_ = 0;
  glm::ivec2 lensSize_{0};
  bool lensDrawn_ = false;
  std::map<std::string, GpuTexture> files_;
  uint64_t frame_ = 0;
  std::map<const Mesh*, GpuMesh> meshes_;
  std::map<std::string, GpuTexture> textures_;
};

}  // namespace engine::desktop
