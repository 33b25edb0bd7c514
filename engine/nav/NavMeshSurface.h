#pragma once
// Builds the world's navigation mesh from the scene: the walkable outline in this object's local
// units, and the obstacles found among the scene objects, all taken at their world poses when
// BuildNavMesh runs (so build after the arena has been placed and turned). While enabled, its
// mesh is the world's; disabled or destroyed, it takes the mesh away again.
//
// An object is an obstacle when it carries an enabled NavMeshObstacle (its shape is used), or
// when it has none at all and lies on one of ObstacleLayers: then the shape resolver, if set and
// it answers, gives its footprint; otherwise its transform's unit square does (the convention of
// box obstacles: a unit box scaled and turned by the transform). Inactive objects and this
// surface's own object are never obstacles.

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"

namespace engine {

class GameObject;
class NavMeshBuildSource;
class NavMeshData;
class Transform;

class NavMeshSurface : public Component {
 public:
  enum class Collect {
    Children,  ///< this object's descendants
    All,       ///< every object of the world
  };
  /// Adds `object`'s footprint to the source; false to fall back to the unit square.
  using ShapeResolver = std::function<bool(const GameObject& object, NavMeshBuildSource& source)>;

  /// The outline as a local rectangle (10 x 10 about the origin by default).
  void SetRectangle(glm::vec2 center, glm::vec2 size);
  /// The outline as a local simple polygon.
  void SetOutline(std::vector<glm::vec2> localPoints) { outline_ = std::move(localPoints); }
  const std::vector<glm::vec2>& Outline() const { return outline_; }

  Collect CollectObjects() const { return collect_; }
  void SetCollectObjects(Collect collect) { collect_ = collect; }
  /// Bit `1 << layer` for each object layer whose objects are obstacles (none by default).
  int ObstacleLayers() const { return obstacleLayers_; }
  void SetObstacleLayers(int layerMask) { obstacleLayers_ = layerMask; }
  void SetShapeResolver(ShapeResolver resolver) { resolver_ = std::move(resolver); }
  /// The area of the ground (NavMesh::WalkableArea by default).
  int DefaultArea() const { return defaultArea_; }
  void SetDefaultArea(int area) { defaultArea_ = area; }
  NavMeshBuildSettings& Settings() { return settings_; }
  const NavMeshBuildSettings& Settings() const { return settings_; }
  /// Build at Start (false by default: the arena usually builds once it is in place).
  bool BuildOnStart() const { return buildOnStart_; }
  void SetBuildOnStart(bool build) { buildOnStart_ = build; }

  /// What a build would use now, in world coordinates.
  NavMeshBuildSource CollectSources() const;
  /// Builds from the scene as it is now and, while enabled, makes the result the world's mesh.
  /// False, with the reason logged and the previous mesh kept, when the build fails.
  bool BuildNavMesh();
  /// Forgets the built mesh and takes it away from the world.
  void RemoveData();
  const std::shared_ptr<NavMeshData>& Data() const { return data_; }

  /// Appends the unit square of `transform` (x and y in [-0.5, 0.5] locally) as it lies in the world.
  static void AppendUnitSquare(const Transform& transform, NavMeshBuildSource& source,
                               int area = NavMesh::NotWalkableArea);

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void CollectFrom(const GameObject& object, NavMeshBuildSource& source) const;

  std::vector<glm::vec2> outline_{{-5.0f, -5.0f}, {5.0f, -5.0f}, {5.0f, 5.0f}, {-5.0f, 5.0f}};
  Collect collect_ = Collect::Children;
  int obstacleLayers_ = 0;
  ShapeResolver resolver_;
  int defaultArea_ = NavMesh::WalkableArea;
  NavMeshBuildSettings settings_;
  bool buildOnStart_ = false;
  std::shared_ptr<NavMeshData> data_;
};

}  // namespace engine
