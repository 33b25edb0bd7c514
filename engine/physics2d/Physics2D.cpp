/*
 * Forwards static calls to the physics scene of the current world. Reads go through Existing and,
 * when there is no world or no scene, answer with an empty result or the default setting. Calls
 * that change ignores or settings go through Made, which creates the scene if needed so that the
 * change has somewhere to be kept.
 */
#include "engine/physics2d/Physics2D.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsScene2D.h"

namespace engine {
namespace {

// Reads never create a scene: a world without colliders has nothing to find.
PhysicsScene2D* Existing() {
  // Either the world or its scene can be absent; both cases come back as null, so callers need one
  // test.
  const World* world = World::CurrentOrNull();
  return world != nullptr ? PhysicsScene2D::Find(*world) : nullptr;
}

// Creating the scene also adds its step to the world's Physics phase, even if no collider has been
// enabled yet.
PhysicsScene2D& Made() { return PhysicsScene2D::Of(World::Current()); }

}  // namespace

RaycastHit2D Physics2D::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask layerMask) {
  PhysicsScene2D* scene = Existing();
  return scene != nullptr ? scene->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance,
                                                LayerMask layerMask) {
  std::vector<RaycastHit2D> results;
  RaycastAll(origin, direction, distance, layerMask, results);
  return results;
}

void Physics2D::RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask layerMask,
                           std::vector<RaycastHit2D>& results) {
  // Cleared here because without a scene nothing else would remove the hits of the caller's
  // previous query.
  results.clear();
  if (PhysicsScene2D* scene = Existing()) scene->RaycastAll(origin, direction, distance, layerMask, results);
}

RaycastHit2D Physics2D::CircleCast(glm::vec2 origin, float radius, glm::vec2 direction, float distance,
                                   LayerMask layerMask) {
  PhysicsScene2D* scene = Existing();
  return scene != nullptr ? scene->CircleCast(origin, radius, direction, distance, layerMask) : RaycastHit2D{};
}

Collider2D* Physics2D::OverlapPoint(glm::vec2 point, LayerMask layerMask) {
  PhysicsScene2D* scene = Existing();
  return scene != nullptr ? scene->OverlapPoint(point, layerMask) : nullptr;
}

Collider2D* Physics2D::OverlapCircle(glm::vec2 center, float radius, LayerMask layerMask) {
  // The list is sorted by collider id, so its front is the lowest id. This builds the full list
  // even though one element is used, and so costs as much as OverlapCircleAll.
  const std::vector<Collider2D*> all = OverlapCircleAll(center, radius, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(glm::vec2 center, float radius, LayerMask layerMask) {
  std::vector<Collider2D*> results;
  if (PhysicsScene2D* scene = Existing()) scene->OverlapCircleAll(center, radius, layerMask, results);
  return results;
}

void Physics2D::IgnoreCollision(const Collider2D* a, const Collider2D* b, bool ignore) {
  // Tested before Made, so a refused call creates no scene.
  if (a == nullptr || b == nullptr) {
    Log::Warning("Physics2D::IgnoreCollision needs two colliders");
    return;
  }
  Made().IgnoreCollision(*a, *b, ignore);
}

bool Physics2D::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) {
  PhysicsScene2D* scene = Existing();
  return scene != nullptr && a != nullptr && b != nullptr && scene->GetIgnoreCollision(*a, *b);
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  Made().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
  if (PhysicsScene2D* scene = Existing()) return scene->GetIgnoreLayerCollision(layerA, layerB);
  // Without a scene no layer pair has been switched off, so only a number out of range counts as
  // ignored: Of(40) is the empty mask, hence (40, 3) gives true and (7, 12) gives false.
  return LayerMask::Of(layerA) == LayerMask() || LayerMask::Of(layerB) == LayerMask();
}

bool Physics2D::IsTouching(const Collider2D* a, const Collider2D* b) {
  PhysicsScene2D* scene = Existing();
  return scene != nullptr && a != nullptr && b != nullptr && scene->IsTouching(*a, *b);
}

bool Physics2D::QueriesHitTriggers() {
  PhysicsScene2D* scene = Existing();
  // The null test comes first, so the field is read only from an existing scene; the same holds
  // for the other two settings.
  return scene == nullptr || scene->QueriesHitTriggers;
}
void Physics2D::SetQueriesHitTriggers(bool hit) { Made().QueriesHitTriggers = hit; }

bool Physics2D::QueriesStartInColliders() {
  PhysicsScene2D* scene = Existing();
  return scene == nullptr || scene->QueriesStartInColliders;
}
void Physics2D::SetQueriesStartInColliders(bool hit) { Made().QueriesStartInColliders = hit; }

bool Physics2D::AutoSyncTransforms() {
  PhysicsScene2D* scene = Existing();
  return scene == nullptr || scene->AutoSyncTransforms;
}
// When off, queries skip the re-read of moved colliders, which then waits for the next step or
// SyncTransforms. Collider setters that call ShapeChanged still take effect at once.
void Physics2D::SetAutoSyncTransforms(bool sync) { Made().AutoSyncTransforms = sync; }

void Physics2D::SyncTransforms() {
  if (PhysicsScene2D* scene = Existing()) scene->SyncTransforms();
}

}  // namespace engine
