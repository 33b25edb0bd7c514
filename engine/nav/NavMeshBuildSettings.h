#pragma once
// The tunables of a navigation-mesh build, in world units unless stated.

namespace engine {

struct NavMeshBuildSettings {
  /// The mesh is eroded by this much from every edge and obstacle, so an agent's centre on the
  /// mesh keeps its body clear of walls.
  float AgentRadius = 0.5f;
  /// Only used for Recast's clearance test; the battle plane has nothing overhead.
  float AgentHeight = 2.0f;
  /// Side of one voxel in the plane: the mesh edges are accurate to about one cell.
  float CellSize = 0.1f;
  float CellHeight = 0.1f;
  /// Walkable islands smaller than this (square units) are dropped.
  float MinRegionArea = 0.5f;
  /// Regions smaller than this (square units) are merged into a neighbour when they can be.
  float MergeRegionArea = 4.0f;
  /// Longest polygon edge along walls; 0 for no limit.
  float MaxEdgeLength = 12.0f;
  /// How far a simplified outline may stray from the voxel edge, in cells.
  float MaxSimplificationError = 1.3f;
  /// A build whose voxel grid would exceed this many cells is refused (it would not fit in memory
  /// or time): raise the cell size for large arenas.
  int MaxCells = 4'000'000;
};

}  // namespace engine
