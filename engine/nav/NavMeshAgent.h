#pragma once
// A body moved over the world's navigation mesh by the Detour crowd (see NavWorld.h for when in
// the frame). While enabled on an active object it is in the crowd: it is put on the mesh point
// nearest its transform and, by default, writes its transform's x and y every frame. Disabled, it
// leaves the crowd, drops its path and leaves its transform alone; enabled again, it starts from
// wherever its transform is then.
//
// Units are world units and seconds; vectors are in the battle plane (x, y) with z = 0 for
// velocities and the mesh's plane z for points on the mesh.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

class NavMeshAgent : public Component {
 public:
  ~NavMeshAgent() override;

  // --- settings (negative or non-finite values are ignored); they reach the crowd next step
  /// Top speed along the path (3.5 by default).
  float Speed() const { return speed_; }
  void SetSpeed(float speed);
  /// Largest change of velocity per second (8 by default); the agent brakes to arrive at its
  /// stopping distance with it.
  float Acceleration() const { return acceleration_; }
  void SetAcceleration(float acceleration);
  /// Degrees per second (120 by default). Kept for the mover that turns the body; the agent
  /// itself never turns its transform.
  float AngularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float degreesPerSecond);
  /// The body radius agents keep from each other (0.5 by default). Clearance from walls comes
  /// from the radius the mesh was built with.
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  float Height() const { return height_; }
  void SetHeight(float height);
  /// The agent brakes to rest with this much of its path left (0 by default; it then stops 0.05
  /// short of the end).
  float StoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float distance);
  /// The areas it may walk (all by default); a change re-plans the current path.
  int AreaMask() const { return areaMask_; }
  void SetAreaMask(int areaMask);
  /// Whether the agent writes its transform (true by default). Turned back on, the transform jumps
  /// to the agent's position.
  bool UpdatePosition() const { return updatePosition_; }
  void SetUpdatePosition(bool update);
  /// A stopped agent brakes and stays, keeping its path.
  bool IsStopped() const { return stopped_; }
  void SetIsStopped(bool stopped) { stopped_ = stopped; }

  // --- path
  /// Plans a path to the mesh point nearest `target` (searched within max(2, 4 x radius)). True
  /// when a path was found, also a partial one that ends at the closest reachable point (see
  /// PathStatus); false, with the old path kept, when the agent is disabled or off the mesh, or
  /// the target is too far from it.
  bool SetDestination(const glm::vec3& target);
  /// Drops the path; the agent brakes to a stop.
  void ResetPath();
  /// From a successful SetDestination until ResetPath, disabling, or a mesh change that loses the
  /// way; arriving does not end it.
  bool HasPath() const { return hasPath_; }
  /// Invalid without a path.
  NavMeshPathStatus PathStatus() const { return hasPath_ ? status_ : NavMeshPathStatus::Invalid; }
  /// Where the path ends (the mesh point reached); the agent's position without a path.
  glm::vec3 Destination() const;
  /// Along the path, from the agent to its end; 0 without a path.
  float RemainingDistance() const { return hasPath_ ? remaining_ : 0.0f; }

  // --- state
  bool IsOnNavMesh() const { return crowdIndex_ >= 0; }
  /// The agent's own position: its transform's unless UpdatePosition is off.
  glm::vec3 NextPosition() const;
  /// Zero off the mesh.
  glm::vec3 Velocity() const;
  /// The velocity the path asks for before avoidance and acceleration limits.
  glm::vec3 DesiredVelocity() const;
  /// Moves the agent at once to the mesh point nearest `position` (its transform too) and
  /// re-plans its path from there; false, with nothing changed, when no mesh point is close
  /// enough. A disabled agent only has its transform moved, and returns false.
  bool Warp(const glm::vec3& position);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavWorld;

  void ClearPathState();

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float stoppingDistance_ = 0.0f;
  int areaMask_ = NavMesh::AllAreas;
  bool updatePosition_ = true;
  bool stopped_ = false;

  // Kept by NavWorld.
  bool registered_ = false;
  int crowdIndex_ = -1;
  int filterSlot_ = 0;
  glm::vec2 position_{0.0f};  // on the mesh, while in the crowd
  glm::vec2 velocity_{0.0f};
  glm::vec2 desiredVelocity_{0.0f};
  glm::vec2 lastSynced_{0.0f};  // the transform as last written or placed from
  bool synced_ = false;
  bool hasPath_ = false;
  glm::vec3 requested_{0.0f};
  glm::vec2 destination_{0.0f};
  NavMeshPathStatus status_ = NavMeshPathStatus::Invalid;
  float remaining_ = 0.0f;
};

}  // namespace engine
