/*
 * Holds one agent's movement settings and path state, and hands the work that needs a mesh to the
 * world's NavWorld. Enabling registers the agent and disabling unregisters it; planning also needs
 * crowdIndex_ to be zero or more. Positions and velocities are kept as x and y in the plane, and a
 * z is added when they are read.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavWorld.h"

namespace engine {

namespace {

// The finite test stops infinity, which would pass the comparison alone. Callers keep their old
// value when this fails.
bool Usable(float value) { return std::isfinite(value) && value >= 0.0f; }

}  // namespace

NavMeshAgent::~NavMeshAgent() {
  // Normally OnDisable has already taken it out; this covers a world torn down around it.
  if (registered_) {
    if (NavWorld* nav = NavWorld::Find(GetWorld())) nav->Unregister(*this);
  }
}

void NavMeshAgent::OnEnable() { NavWorld::Of(GetWorld()).Register(*this); }

void NavMeshAgent::OnDisable() {
  if (NavWorld* nav = NavWorld::Find(GetWorld())) nav->Unregister(*this);
}

void NavMeshAgent::SetSpeed(float speed) {
  if (Usable(speed)) speed_ = speed;
}

void NavMeshAgent::SetAcceleration(float acceleration) {
  if (Usable(acceleration)) acceleration_ = acceleration;
}

void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) {
  if (Usable(degreesPerSecond)) angularSpeed_ = degreesPerSecond;
}

void NavMeshAgent::SetRadius(float radius) {
  if (Usable(radius)) radius_ = radius;
}

void NavMeshAgent::SetHeight(float height) {
  // Zero is refused here, though the other settings accept it.
  if (Usable(height) && height > 0.0f) height_ = height;
}

void NavMeshAgent::SetStoppingDistance(float distance) {
  if (Usable(distance)) stoppingDistance_ = distance;
}

void NavMeshAgent::SetAreaMask(int areaMask) {
  if (areaMask == areaMask_) return;
  areaMask_ = areaMask;
  NavWorld* nav = registered_ ? NavWorld::Find(GetWorld()) : nullptr;
  // The mask is already stored, so an agent outside the crowd keeps it without any replanning.
  if (nav == nullptr || crowdIndex_ < 0) return;
  filterSlot_ = nav->FilterSlot(areaMask_);
  // The path was planned under the old mask, so it is planned again to the requested point and
  // reset if that fails.
  if (hasPath_ && !nav->Plan(*this, requested_)) nav->ResetPath(*this);
}

void NavMeshAgent::SetUpdatePosition(bool update) {
  if (update == updatePosition_) return;
  updatePosition_ = update;
  NavWorld* nav = registered_ ? NavWorld::Find(GetWorld()) : nullptr;
  if (nav != nullptr && update && crowdIndex_ >= 0) nav->WriteTransform(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  NavWorld* nav = registered_ ? NavWorld::Find(GetWorld()) : nullptr;
  if (nav == nullptr) {
    Log::Warning("SetDestination needs an enabled agent on an active object", this);
    return false;
  }
  // Must come before the index test, so that the test sees the agent's state after the sync.
  nav->SyncFromTransform(*this);
  if (crowdIndex_ < 0) {
    Log::Warning("SetDestination needs an agent placed on a navigation mesh", this);
    return false;
  }
  return nav->Plan(*this, target);
}

void NavMeshAgent::ResetPath() {
  NavWorld* nav = registered_ ? NavWorld::Find(GetWorld()) : nullptr;
  if (nav != nullptr) {
    nav->ResetPath(*this);
  } else {
    ClearPathState();
  }
}

glm::vec3 NavMeshAgent::Destination() const {
  // Without a path the agent's own position is returned, not the stale destination_.
  if (!hasPath_) return NextPosition();
  NavWorld* nav = NavWorld::Find(GetWorld());
  const float z = nav != nullptr && nav->Mesh() ? nav->Mesh()->PlaneZ() : GetTransform().Position().z;
  return glm::vec3(destination_, z);
}

glm::vec3 NavMeshAgent::NextPosition() const {
  const glm::vec3 transform = GetTransform().Position();
  return crowdIndex_ >= 0 ? glm::vec3(position_, transform.z) : transform;
}

glm::vec3 NavMeshAgent::Velocity() const { return glm::vec3(crowdIndex_ >= 0 ? velocity_ : glm::vec2(0.0f), 0.0f); }

glm::vec3 NavMeshAgent::DesiredVelocity() const {
  return glm::vec3(crowdIndex_ >= 0 ? desiredVelocity_ : glm::vec2(0.0f), 0.0f);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  // z is not checked because neither branch below uses it.
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) return false;
  NavWorld* nav = registered_ ? NavWorld::Find(GetWorld()) : nullptr;
  if (nav == nullptr) {
    Transform& transform = GetTransform();
    // An unregistered agent still moves its object, keeping z; the false result means it was not
    // placed through NavWorld.
    transform.SetPosition(glm::vec3(position.x, position.y, transform.Position().z));
    return false;
  }
  return nav->Place(*this, glm::vec2(position));
}

void NavMeshAgent::ClearPathState() {
  // destination_ keeps its old value, which Destination hides by testing hasPath_ first.
  hasPath_ = false;
  status_ = NavMeshPathStatus::Invalid;
  remaining_ = 0.0f;
}

}  // namespace engine
