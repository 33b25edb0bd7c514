#pragma once
// The navigation mesh of the current world, as game code asks for it: build, sample, path.
//
// Axes: the battle plane's (x, y) is Recast's ground plane (x, 0, z = y), so Recast's up axis is
// the plane's normal. Points handed in keep only their x and y; points handed back carry the
// mesh's plane z. Distances are measured in the plane.
//
// Areas: 16 of them, numbered 0..15; a mask has bit `1 << area` set for each area it admits.
// Area 0 is the ordinary ground, area 1 is not walkable (obstacles; never part of the mesh), the
// rest are free for the game to name.

#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/nav/NavMeshPath.h"

namespace engine {

class NavMeshData;
class NavMeshBuildSource;
struct NavMeshBuildSettings;
class Object;

class NavMesh {
 public:
  static constexpr int WalkableArea = 0;
  static constexpr int NotWalkableArea = 1;
  static constexpr int AreaCount = 16;
  static constexpr int AllAreas = -1;
  /// The mask of one area; 0 for a number outside 0..15.
  static constexpr int AreaMask(int area) { return area >= 0 && area < AreaCount ? 1 << area : 0; }

  /// Builds a mesh and makes it the current world's; false (with the reason logged against
  /// `context`) when the build fails, leaving the previous mesh in place.
  static bool Build(const NavMeshBuildSource& source, const NavMeshBuildSettings& settings,
                    const Object* context = nullptr);
  /// The current world's mesh; null when it has none.
  static std::shared_ptr<NavMeshData> Active();
  /// Replaces the current world's mesh (null removes it); agents move over to the new one.
  static void SetActive(std::shared_ptr<NavMeshData> data);
  static void Clear() { SetActive(nullptr); }

  /// The mesh point of an admitted area nearest to `point`, when one lies within `maxDistance`;
  /// none without a mesh.
  static std::optional<glm::vec3> SamplePosition(const glm::vec3& point, float maxDistance, int areaMask);
  /// The shortest path over admitted areas; Invalid when either end is off the mesh.
  static NavMeshPath CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask);
};

}  // namespace engine
