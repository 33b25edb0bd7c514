#pragma once
// One built navigation mesh (a single Recast/Detour tile) and its queries. Immutable once built;
// shared by the world that uses it and by whoever built it.

#include <memory>
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshPath.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

class NavMeshBuildSource;
class Object;

class NavMeshData {
 public:
  /// Points farther than this from the origin are refused by the queries: no arena is that big,
  /// and the library's grid arithmetic would overflow on them.
  static constexpr float kMaxCoordinate = 1.0e6f;

  /// Runs the Recast build. Null, with the reason logged as an error against `context`, when the
  /// input is unusable or nothing walkable is left after the erosion.
  static std::shared_ptr<NavMeshData> Build(const NavMeshBuildSource& source, const NavMeshBuildSettings& settings,
                                            const Object* context = nullptr);
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  /// See NavMesh::SamplePosition. A negative or non-finite distance, a non-finite point and a
  /// mask admitting no area find nothing.
  std::optional<glm::vec3> SamplePosition(const glm::vec3& point, float maxDistance, int areaMask) const;
  /// See NavMesh::CalculatePath. Each end is first moved to the mesh within `snapDistance`.
  NavMeshPath CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask, float snapDistance = 2.0f) const;
  /// The area of the polygon under or nearest to `point` within `maxDistance`; -1 for none.
  int AreaAt(const glm::vec3& point, float maxDistance = 0.1f) const;

  const NavMeshBuildSettings& Settings() const { return settings_; }
  float PlaneZ() const { return planeZ_; }
  /// The outline's bounding rectangle in the plane.
  glm::vec2 BoundsMin() const { return boundsMin_; }
  glm::vec2 BoundsMax() const { return boundsMax_; }
  int PolygonCount() const { return polygonCount_; }

  /// For the crowd. The mesh is never changed through them.
  dtNavMesh* DetourMesh() const { return mesh_; }
  const dtNavMeshQuery* DetourQuery() const { return query_; }

 private:
  NavMeshData() = default;

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  NavMeshBuildSettings settings_;
  float planeZ_ = 0.0f;
  glm::vec2 boundsMin_{0.0f};
  glm::vec2 boundsMax_{0.0f};
  int polygonCount_ = 0;
};

}  // namespace engine
