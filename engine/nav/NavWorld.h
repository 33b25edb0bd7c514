#pragma once
// The navigation state of one world: its current mesh and the Detour crowd that moves its agents.
// Made on first use, stepped in the world's FramePhase::Physics phase and destroyed with the world.
//
// Each step, for the agents in the order they were enabled: an agent whose transform was moved
// by someone else since the crowd last wrote it is put back on the mesh there (its destination
// kept); the agents' settings go to the crowd; the crowd advances by the frame's scaled time, in
// equal sub-steps of at most 1/20 s (never more than 8 of them); each agent reads back its
// position, velocity and remaining distance and, unless told otherwise, writes its transform's x
// and y (z untouched). Nothing moves while the time scale is 0.

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"

class dtCrowd;
struct dtCrowdAgent;

namespace engine {

class World;
class NavMeshAgent;
class NavMeshData;

class NavWorld {
 public:
  struct Token {};
  static constexpr float kMaxSubStep = 1.0f / 20.0f;
  static constexpr int kMaxSubSteps = 8;

  /// The world's navigation state, made on first use.
  static NavWorld& Of(World& world);
  static NavWorld& Current();
  /// The world's navigation state when it has one already; null otherwise.
  static NavWorld* Find(const World& world);
  NavWorld(Token, World& world);
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  const std::shared_ptr<NavMeshData>& Mesh() const { return mesh_; }
  /// Who installed the mesh (a surface component, or null for data-built meshes).
  const void* MeshOwner() const { return meshOwner_; }
  /// Replaces the mesh; every enabled agent is put on the new one where it stands, keeping its
  /// destination. Null removes the mesh: agents stop and lose their paths.
  void SetMesh(std::shared_ptr<NavMeshData> mesh, const void* owner = nullptr);
  /// Removes the mesh only when `owner` installed it.
  void ClearMesh(const void* owner);

  /// Enabled agents, placed on the mesh or not.
  size_t AgentCount() const;
  /// One crowd step of `dt` seconds; the Physics phase calls it with the frame's scaled time.
  void Step(float dt);

 private:
  friend class NavMeshAgent;

  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  /// Puts the agent on the mesh point nearest `position`; false (agent unchanged) when there is
  /// none close enough.
  bool Place(NavMeshAgent& agent, glm::vec2 position);
  bool Plan(NavMeshAgent& agent, const glm::vec3& target);
  void ResetPath(NavMeshAgent& agent);
  const dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent) const;
  void SyncFromTransform(NavMeshAgent& agent);

  void RebuildCrowd(int capacity);
  void RemoveFromCrowd(NavMeshAgent& agent);
  int FilterSlot(int areaMask);
  void PushSettings(NavMeshAgent& agent);
  void PullState(NavMeshAgent& agent);
  float MeasureRemaining(const dtCrowdAgent& agent);
  void WriteTransform(NavMeshAgent& agent);

  World& world_;
  std::shared_ptr<NavMeshData> mesh_;
  const void* meshOwner_ = nullptr;
  struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const;
  };
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
  int capacity_ = 32;
  std::vector<int> filterMasks_;  // the area mask of each crowd filter slot in use
  bool warnedFilters_ = false;
  std::vector<Ref<NavMeshAgent>> agents_;  // enable order
  std::vector<float> corners_;             // scratch for remaining distances
};

}  // namespace engine
