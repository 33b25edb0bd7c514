#pragma once
// The scene of a world in one frame as the window's renderer draws it: the meshes, and the
// see-through things, as world-space triangles for the
// window's renderer to draw over the meshes: the particles of particle systems (camera-facing
// squares), sprite renderers (flat pictures in their object's plane) and trails (camera-facing
// ribbons behind moving objects). Built from the scene-side state and the main camera alone, so
// tests and benchmarks read it without any window.
//
// Order: by SortingOrder, then farthest from the camera first, so nearer see-through things are
// drawn over farther ones.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Camera;
class GameObject;
class TrailRenderer;
class World;
struct Mesh;
struct Texture;
}  // namespace engine

namespace engine::desktop {

struct EffectVertex {
  glm::vec3 Position{0.0f};  // world units
  glm::vec2 Uv{0.0f};        // 0,0 bottom-left of the picture .. 1,1 top-right
  glm::vec4 Color{1.0f};
};

struct EffectDrawItem {
  enum class Kind { Particles, Sprite, Trail };
  Kind What = Kind::Particles;
  /// The object that draws it (for tests and debugging).
  Ref<GameObject> Source;
  int SortingOrder = 0;
  /// Camera depth of the object, for the far-to-near order.
  float Depth = 0.0f;
  /// Triangles: three vertices each.
  std::vector<EffectVertex> Vertices;
  /// A sprite's image file; empty for a plain colour or a material's texture.
  std::string TexturePath;
  /// The material's main texture address under the asset root; empty for none.
  std::string TextureAddress;
};

/// Where each trail has been: the points the window's renderer laid down for it in earlier
/// frames, kept while they are younger than the trail's time. One per renderer of a window.
class TrailHistory {
 public:
  struct Point {
    glm::vec3 Position{0.0f};
    double Time = 0.0;
  };
  /// The points of a trail, oldest first (empty for an unknown one).
  const std::vector<Point>& PointsOf(const TrailRenderer& trail) const;
  size_t TrailCount() const { return trails_.size(); }
  /// The time of the last Record.
  double Now() const { return now_; }

  /// Adds the trail's position at `now` when it has moved on from its last point, drops points
  /// older than its time, and forgets trails that are gone or not drawing.
  void Record(const World& world, double now);

  /// A new point is laid when the object has moved this far (world units) from the last one.
  static constexpr float kMinVertexDistance = 0.05f;

 private:
  struct Entry {
    Ref<TrailRenderer> Trail;
    std::vector<Point> Points;
    uint64_t Seen = 0;
  };
  std::unordered_map<const TrailRenderer*, Entry> trails_;
  uint64_t pass_ = 0;
  double now_ = 0.0;
};

/// One mesh to draw: what, where, in which colour and texture, and its outline when it has one.
struct MeshDrawItem {
  Ref<GameObject> Source;
  std::shared_ptr<Mesh> Shape;
  glm::mat4 Model{1.0f};
  glm::vec4 Color{1.0f};
  std::shared_ptr<const Texture> MainTexture;
  /// An enabled outline on the object or above it: the surface pushed out by this many world
  /// units (its width in pixels at the object's distance), drawn flat in OutlineColor.
  bool Outlined = false;
  float OutlineGrow = 0.0f;
  glm::vec4 OutlineColor{0.0f};
};

/// The world's mesh renderers and skinned mesh renderers that draw, as `camera` sees them on a
/// screen `screenHeight` pixels high (for the outlines' widths), in the world's object order.
std::vector<MeshDrawItem> BuildMeshDrawList(const World& world, const Camera& camera, int screenHeight);

/// Pixels of a sprite per world unit.
inline constexpr float kSpritePixelsPerUnit = 100.0f;
/// Particles leave their emitter inside a cone of this half-angle (degrees) around its forward.
inline constexpr float kParticleConeDegrees = 25.0f;

/// The direction (unit, in the emitter's local axes: +z forward) a particle of this seed flies.
glm::vec3 ParticleDirection(uint32_t seed);

/// The world's effects as `camera` sees them, in draw order. `trails` supplies the trails'
/// points (already recorded for this frame); without it no trail is listed.
std::vector<EffectDrawItem> BuildEffectDrawList(const World& world, const Camera& camera,
                                                const TrailHistory* trails = nullptr);

}  // namespace engine::desktop
