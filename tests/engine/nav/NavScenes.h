#pragma once
// Arenas shared by the navigation tests.

#include <glm/vec2.hpp>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshBuildSource.h"

namespace navtest {

/// Ground 20 x 12 about the origin (x in [-10, 10], y in [-6, 6]).
inline constexpr glm::vec2 kArenaSize{20.0f, 12.0f};
/// A wall 1 wide standing on the bottom edge up to y = 4: the only way across is the 2 high gap
/// above it, 1 wide once the agent radius is taken off both sides.
inline constexpr glm::vec2 kWallCenter{0.0f, -1.0f};
inline constexpr glm::vec2 kWallSize{1.0f, 10.0f};

inline engine::NavMeshBuildSource WalledArena() {
  engine::NavMeshBuildSource source;
  source.SetRectangle(glm::vec2(0.0f), kArenaSize);
  source.AddBox(kWallCenter, kWallSize);
  return source;
}

inline bool InsideWall(glm::vec2 p) {
  return p.x > kWallCenter.x - kWallSize.x * 0.5f && p.x < kWallCenter.x + kWallSize.x * 0.5f &&
         p.y > kWallCenter.y - kWallSize.y * 0.5f && p.y < kWallCenter.y + kWallSize.y * 0.5f;
}

inline engine::NavMeshBuildSettings Settings() {
  engine::NavMeshBuildSettings settings;
  settings.AgentRadius = 0.5f;
  settings.CellSize = 0.1f;
  return settings;
}

}  // namespace navtest
