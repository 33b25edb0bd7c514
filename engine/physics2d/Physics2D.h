#pragma once
// 2D collision queries and settings of the current world.
//
// Queries see every collider that is active and enabled, on a layer in the mask, and (unless
// QueriesHitTriggers is off) triggers too. With AutoSyncTransforms on (the default) each query
// first re-reads every collider's transform, so it sees objects where they are now; turned off,
// queries see the shapes of the last trigger pass or SyncTransforms.
//
// A ray or cast that starts inside (or on) a collider hits it at the origin, distance 0,
// fraction 0, normal opposite to the direction; with QueriesStartInColliders off such colliders
// are passed over. A zero direction (squared length below 1e-10), a non-finite argument or an
// origin beyond +-1e6 finds nothing; a negative distance counts as 0. Equal distances and
// overlap lists are ordered by collider creation.

#include <limits>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/physics2d/LayerMask.h"
#include "engine/physics2d/RaycastHit2D.h"

namespace engine {

class Collider2D;

class Physics2D {
 public:
  static constexpr LayerMask AllLayers = LayerMask(~uint32_t{0});
  /// Every layer but "Ignore Raycast" (2): the default mask of every query.
  static constexpr LayerMask DefaultRaycastLayers = ~LayerMask::Of(2);
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  /// The nearest hit along the ray within `distance`; a false hit when there is none.
  static RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance = Infinity,
                              LayerMask layerMask = DefaultRaycastLayers);
  /// Every collider the ray meets, nearest first (each once, at its entry point).
  static std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance = Infinity,
                                              LayerMask layerMask = DefaultRaycastLayers);
  /// As above into a caller's list (cleared first), so a steady caller allocates nothing.
  static void RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask layerMask,
                         std::vector<RaycastHit2D>& results);
  /// The first collider a circle of `radius` meets when moved from `origin` along the direction.
  /// `Centroid` is the circle's centre at contact, `Point` the contact point, `Normal` the
  /// collider's surface normal there. A circle that starts overlapping follows the inside rule.
  static RaycastHit2D CircleCast(glm::vec2 origin, float radius, glm::vec2 direction, float distance = Infinity,
                                 LayerMask layerMask = DefaultRaycastLayers);

  /// The earliest created collider containing the point (boundary included), or null.
  static Collider2D* OverlapPoint(glm::vec2 point, LayerMask layerMask = DefaultRaycastLayers);
  /// The earliest created collider overlapping or touching the circle, or null.
  static Collider2D* OverlapCircle(glm::vec2 center, float radius, LayerMask layerMask = DefaultRaycastLayers);
  /// Every collider overlapping or touching the circle, in creation order.
  static std::vector<Collider2D*> OverlapCircleAll(glm::vec2 center, float radius,
                                                   LayerMask layerMask = DefaultRaycastLayers);

  /// Stops (or, with false, restores) trigger contacts between two colliders; a touching pair
  /// exits at the next pass and, restored, enters again at the pass after that if still
  /// touching. Kept until undone or either collider is destroyed. Queries are not affected.
  static void IgnoreCollision(const Collider2D* a, const Collider2D* b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b);
  /// The layer collision matrix for trigger contacts (every pair of layers on by default).
  /// Layers outside 0..31 are refused with a warning and never collide.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  /// Whether the trigger pass has reported the pair as entered and not yet exited.
  static bool IsTouching(const Collider2D* a, const Collider2D* b);

  /// Settings of the current world (a fresh world has the defaults).
  static bool QueriesHitTriggers();  // true
  static void SetQueriesHitTriggers(bool hit);
  static bool QueriesStartInColliders();  // true
  static void SetQueriesStartInColliders(bool hit);
  static bool AutoSyncTransforms();  // true
  static void SetAutoSyncTransforms(bool sync);
  /// Re-reads every collider's shape from its transform now.
  static void SyncTransforms();
};

}  // namespace engine
