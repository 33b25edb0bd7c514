/*
 * Keeps a per-layer list of the objects inside an opponent's trigger and finds the nearest pickup
 * or pawn in it. The trigger callbacks maintain the lists, and the queries scan them afresh on
 * each call, measuring from the perception's own position. Awake must have resolved the layer
 * indices before a query can find its list.
 */
#include "game/combat/ai/AIPerception.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/LayerMask.h"
#include "engine/physics2d/Physics2D.h"
#include "game/combat/pawns/CombatPawn.h"

namespace QV {

namespace {
// Compared with squared distances, so it corresponds to 10,000 units; anything that far away or
// farther is never chosen.
constexpr float kFarAway = 1e8f;

float SquaredDistance(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}
}  // namespace

void AIPerception::Awake() {
  MovableLayerIndex = engine::LayerMask::NameToLayer("Movable");
  PickupLayerIndex = engine::LayerMask::NameToLayer("Pickup");
}

void AIPerception::IgnoreCollider(const engine::Collider2D* Collider) {
  const auto* own = Owner().GetComponent<engine::Collider2D>();
  if (own != nullptr && Collider != nullptr) engine::Physics2D::IgnoreCollision(own, Collider, true);
}

void AIPerception::OnTriggerEnter2D(engine::Collider2D& other) {
  // One entry is added per collider, so an object with two colliders inside is listed twice and
  // stays in sight until both have left.
  ObjectsInSight[other.Layer()].emplace_back(&other.Owner());
}

void AIPerception::OnTriggerExit2D(engine::Collider2D& other) {
  // The lookup uses the layer the object has now. An object that changed layer while inside is not
  // found under the one it entered with.
  const auto found = ObjectsInSight.find(other.Layer());
  if (found == ObjectsInSight.end()) {
    engine::Log::Error(kLostSight, &Owner());
    return;
  }
  auto& list = found->second;
  const auto at = std::find_if(list.begin(), list.end(), [&](const auto& ref) { return ref.Get() == &other.Owner(); });
  // Removes a single entry, matching the single one added on entry.
  if (at != list.end()) list.erase(at);
  // Clears out refs that have gone empty, such as those of destroyed objects. This happens on an
  // exit, so the queries still have to skip empty refs themselves.
  std::erase_if(list, [](const auto& ref) { return !ref; });
}

engine::GameObject* AIPerception::GetNearestPickup() const {
  const auto found = ObjectsInSight.find(PickupLayerIndex);
  if (found == ObjectsInSight.end()) return nullptr;
  const glm::vec3 at = GetTransform().Position();
  engine::GameObject* best = nullptr;
  float bestDistance = kFarAway;
  for (const auto& ref : found->second) {
    engine::GameObject* object = ref.Get();
    // A pickup that has been switched off may still be listed, but it is no target.
    if (object == nullptr || !object->ActiveInHierarchy()) continue;
    const float d = SquaredDistance(at, object->GetTransform().Position());
    if (d < bestDistance) {
      bestDistance = d;
      best = object;
    }
  }
  return best;
}

CombatPawn* AIPerception::GetNearestPawn(int IgnoreTeam, bool bVisibleOnly) const {
  const auto found = ObjectsInSight.find(MovableLayerIndex);
  if (found == ObjectsInSight.end()) return nullptr;
  const glm::vec3 at = GetTransform().Position();
  CombatPawn* best = nullptr;
  float bestDistance = kFarAway;
  for (const auto& ref : found->second) {
    engine::GameObject* object = ref.Get();
    if (object == nullptr) continue;
    CombatPawn* pawn = object->GetComponent<CombatPawn>();
    if (pawn == nullptr || (bVisibleOnly && !pawn->bVisible)) continue;
    // A negative IgnoreTeam disables this test, so pawns of any team qualify.
    if (IgnoreTeam >= 0 && pawn->FCPlayer.TeamID == IgnoreTeam) continue;
    const float d = SquaredDistance(at, object->GetTransform().Position());
    // The strict comparison leaves a tie with the pawn that entered first.
    if (d < bestDistance) {
      bestDistance = d;
      best = pawn;
    }
  }
  return best;
}

}  // namespace QV
