#pragma once
// The 2D collision state of one world: every active collider in a Box2D dynamic tree, the
// settings, the ignored pairs, and the set of touching pairs that the trigger pass keeps.
// Created with the first collider (or setting) of a world and ended with it; the pass runs as a
// FramePhase::Physics system, installed once per world.
//
// Costs: a collider's shape is re-read only after its transform (or a parent's) changed, once per
// frame in the pass and, with AutoSyncTransforms on, before a query for the colliders changed
// since; a query is then logarithmic in the number of colliders. The tree keeps fattened boxes
// (grown along the motion), so a collider that moves a little stays where it is in the tree; only
// colliders whose box was re-inserted look for new pairs, and the pairs found are kept until their
// boxes part, so the pass is close to linear in moving colliders plus kept pairs. Each layer has
// its own tree, so a query never walks layers outside its mask (projectiles, say, for a ray
// against obstacles) and pairs are looked for only among layers that meet.

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/physics2d/LayerMask.h"
#include "engine/physics2d/RaycastHit2D.h"

class b2DynamicTree;
struct b2AABB;

namespace engine {

class World;
class Collider2D;

class PhysicsScene2D {
  struct Token {};

 public:
  /// The world's scene, made (with its frame system) when missing.
  static PhysicsScene2D& Of(World& world);
  /// The world's scene, or null before anything made it.
  static PhysicsScene2D* Find(const World& world);

  PhysicsScene2D(Token, World& world);
  ~PhysicsScene2D();
  PhysicsScene2D(const PhysicsScene2D&) = delete;
  PhysicsScene2D& operator=(const PhysicsScene2D&) = delete;

  // --- colliders (called by Collider2D)
  void Add(Collider2D& collider);
  /// Takes it out, and first reports the exit of every pair it was touching.
  void Remove(Collider2D& collider);
  /// Re-reads one collider's shape from its transform.
  void Refresh(Collider2D& collider);
  /// A collider became or stopped being a trigger: it looks for new pairs in the next pass.
  void TriggerChanged(Collider2D& collider);
  /// Drops what is kept about it beyond its life (ignored pairs).
  void Forget(Collider2D& collider);

  /// Re-reads every collider's shape from its transform.
  void SyncTransforms();
  /// Re-reads the shapes of the colliders whose transforms changed since they were last read.
  void SyncChanged();
  /// The trigger pass: sync, find touching pairs, report exits then enters.
  void Step();

  // --- settings
  bool QueriesHitTriggers = true;
  bool QueriesStartInColliders = true;
  bool AutoSyncTransforms = true;

  void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  void IgnoreCollision(const Collider2D& a, const Collider2D& b, bool ignore);
  bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b) const;
  bool IsTouching(const Collider2D& a, const Collider2D& b) const;

  // --- queries (see Physics2D for the contracts)
  RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask);
  void RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask,
                  std::vector<RaycastHit2D>& out);
  RaycastHit2D CircleCast(glm::vec2 origin, float radius, glm::vec2 direction, float distance, LayerMask mask);
  Collider2D* OverlapPoint(glm::vec2 point, LayerMask mask);
  void OverlapCircleAll(glm::vec2 center, float radius, LayerMask mask, std::vector<Collider2D*>& out);

 private:
  struct Entry;
  struct PairKey {
    uint64_t Low = 0;
    uint64_t High = 0;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
  };
  // Two colliders whose fat boxes meet, at least one a trigger when it was found.
  struct Pair {
    Entry* Low = nullptr;  // the lower id
    Entry* High = nullptr;
    uint64_t CheckedAt = 0;  // shape version the overlap was worked out at
    bool Overlap = false;
    bool Live = false;
  };
  struct Ray;
  class TreeQuery;
  class PairFinder;

  static PairKey KeyOf(uint64_t a, uint64_t b);
  Entry* FindEntry(uint64_t id) const;
  void RefreshEntry(Entry& entry);
  void MarkChanged(Entry& entry);
  void MarkNeedsPairs(Entry& entry);
  void FindNewPairs(Entry& entry);
  void AddPair(Entry& a, Entry& b);
  void FreePair(uint32_t index);
  bool PairAllowed(const Entry& a, const Entry& b) const;
  bool QueryAccepts(const Entry& entry, LayerMask mask) const;
  void BeforeQuery();
  bool MakeRay(glm::vec2 origin, glm::vec2 direction, float distance, Ray& ray) const;
  void CastRay(const Ray& ray, LayerMask mask, bool closestOnly, std::vector<RaycastHit2D>& out);
  Collider2D* Resolve(uint64_t id) const;
  void Dispatch(const PairKey& key, bool enter);
  void Deliver(Collider2D& receiver, Collider2D& other, const PairKey& key, bool enter);
  bool IsReported(const PairKey& key) const;
  void GrowBounds(const Entry& entry);
  b2DynamicTree& TreeOf(int layer);
  const b2AABB& FatBox(const Entry& entry) const;
  void DropProxy(Entry& entry);
  void QueryTrees(LayerMask mask, const b2AABB& box);

  World& world_;
  // One tree per layer, made when first needed: a query walks only the layers in its mask, and a
  // collider looks for pairs only in the layers its own meets.
  std::array<std::unique_ptr<b2DynamicTree>, LayerMask::kLayerCount> trees_;
  // By collider id.
  std::unordered_map<uint64_t, std::unique_ptr<Entry>> entries_;
  // Transforms changed since their shapes were read.
  std::vector<uint64_t> changed_;
  // Boxes (re-)inserted since the last pass.
  std::vector<uint64_t> needsPairs_;
  std::vector<Pair> pairs_;
  std::vector<uint32_t> freePairs_;
  uint64_t shapeVersion_ = 0;
  std::vector<PairKey> reported_;       // sorted: entered and not yet exited
  std::vector<Collider2D*> departing_;  // being removed, their exits still going out
  std::set<PairKey> ignored_;
  std::array<uint32_t, LayerMask::kLayerCount> layerCollides_;
  // Bounds of every shape read since the last full sync: an unbounded ray is cut beyond them.
  glm::vec2 boundsMin_{0.0f};
  glm::vec2 boundsMax_{0.0f};
  bool hasBounds_ = false;
  // Reused by every pass so a steady frame allocates nothing.
  std::vector<PairKey> exits_;
  std::vector<PairKey> enters_;
  std::vector<uint64_t> ids_;
  std::vector<Entry*> candidates_;
  std::vector<RaycastHit2D> hits_;
};

}  // namespace engine
