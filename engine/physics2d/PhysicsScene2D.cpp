// Notes on the trigger pass.
//
// `reported_` holds the pairs whose enter went out and whose exit has not: it is the only truth
// about "touching". Every pass recomputes the touching pairs from the shapes, sends the exits of
// reported pairs that stopped touching, then the enters of new ones, each list in pair order
// (lower collider id first), so the callbacks of a frame never depend on tree layout.
//
// A collider leaving (disabled, deactivated, destroyed) cannot wait for the next pass: by then
// a destroyed one is freed and could not be passed as `other`. So Remove sends its exits at
// once, from inside the collider's OnDisable, while both colliders are still alive. Handlers may
// disable or destroy more colliders while a pair is being delivered; the pair's two objects are
// held busy (World::HookScope) so an immediate destroy of either waits for the end of the frame,
// a collider being removed stays reachable through `departing_` until its exits are out, and an
// enter stops going out as soon as a nested exit has ended the contact.

#include "engine/physics2d/PhysicsScene2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/ColliderShape.h"

namespace engine {
namespace {

std::map<const World*, PhysicsScene2D*>& Scenes() {
  static std::map<const World*, PhysicsScene2D*> scenes;
  return scenes;
}

// The battle's own test for a zero vector.
constexpr float kZeroSquared = 1e-10f;

// A shape moving further than this between two reads jumped: its box is not grown ahead of it.
constexpr float kMaxPredictedStep = 2.0f;

bool InRange(glm::vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= detail::ColliderShape::kMaxCoordinate &&
         std::fabs(p.y) <= detail::ColliderShape::kMaxCoordinate;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < LayerMask::kLayerCount; }

}  // namespace

struct PhysicsScene2D::Entry final : TransformObserver {
  PhysicsScene2D* Scene = nullptr;
  Collider2D* Collider = nullptr;
  const GameObject* Object = nullptr;
  Transform* Watched = nullptr;
  int Layer = 0;  // the object's layer when pairs were last looked for
  uint64_t Id = 0;
  detail::ColliderShape Shape;
  int32 Proxy = b2_nullNode;
  int TreeLayer = -1;         // the tree holding Proxy
  uint64_t ShapeVersion = 0;  // bumped whenever the shape is re-read
  bool Changed = false;       // listed in changed_
  bool NeedsPairs = false;    // listed in needsPairs_
  std::vector<uint32_t> Pairs;

  void TransformChanged(Transform&) override { Scene->MarkChanged(*this); }
};

struct PhysicsScene2D::Ray {
  glm::vec2 Origin{0.0f};
  glm::vec2 Direction{0.0f};  // unit
  float Requested = 0.0f;     // as asked, possibly infinite
  float Length = 0.0f;        // what is cast: no further than the last shape
};

// Collects the entries whose fat bounds meet a box.
class PhysicsScene2D::TreeQuery {
 public:
  TreeQuery(const b2DynamicTree& tree, std::vector<Entry*>& out) : tree_(tree), out_(out) {}
  bool QueryCallback(int32 proxyId) {
    out_.push_back(static_cast<Entry*>(tree_.GetUserData(proxyId)));
    return true;
  }

 private:
  const b2DynamicTree& tree_;
  std::vector<Entry*>& out_;
};

// ---------------------------------------------------------------- life

PhysicsScene2D& PhysicsScene2D::Of(World& world) {
  auto& scenes = Scenes();
  if (auto it = scenes.find(&world); it != scenes.end()) return *it->second;
  auto scene = std::make_shared<PhysicsScene2D>(Token{}, world);
  scenes[&world] = scene.get();
  // The system owns the scene, so it ends with the world's systems, after every object.
  world.AddSystem(FramePhase::Physics, [scene] { scene->Step(); });
  return *scene;
}

PhysicsScene2D* PhysicsScene2D::Find(const World& world) {
  const auto& scenes = Scenes();
  const auto it = scenes.find(&world);
  return it != scenes.end() ? it->second : nullptr;
}

PhysicsScene2D::PhysicsScene2D(Token, World& world) : world_(world) { layerCollides_.fill(~uint32_t{0}); }

PhysicsScene2D::~PhysicsScene2D() {
  // Objects end before the world's systems, so every collider has normally left by now.
  for (auto& [id, e] : entries_) {
    if (e->Watched != nullptr) e->Watched->RemoveObserver(e.get());
  }
  auto& scenes = Scenes();
  if (auto it = scenes.find(&world_); it != scenes.end() && it->second == this) scenes.erase(it);
}

// ---------------------------------------------------------------- colliders

PhysicsScene2D::PairKey PhysicsScene2D::KeyOf(uint64_t a, uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

PhysicsScene2D::Entry* PhysicsScene2D::FindEntry(uint64_t id) const {
  const auto it = entries_.find(id);
  return it != entries_.end() ? it->second.get() : nullptr;
}

Collider2D* PhysicsScene2D::Resolve(uint64_t id) const {
  if (const Entry* e = FindEntry(id)) return e->Collider;
  for (Collider2D* c : departing_) {
    if (c->InstanceId() == id) return c;
  }
  return nullptr;
}

void PhysicsScene2D::Add(Collider2D& collider) {
  const uint64_t id = collider.InstanceId();
  auto& slot = entries_[id];
  if (!slot) {
    slot = std::make_unique<Entry>();
    slot->Scene = this;
    slot->Collider = &collider;
    slot->Object = &collider.Owner();
    slot->Id = id;
    slot->Watched = &collider.GetTransform();
    slot->Watched->AddObserver(slot.get());
  }
  Entry& entry = *slot;
  RefreshEntry(entry);
  MarkNeedsPairs(entry);
}

void PhysicsScene2D::Remove(Collider2D& collider) {
  const uint64_t id = collider.InstanceId();
  const auto it = entries_.find(id);
  if (it == entries_.end()) return;
  std::unique_ptr<Entry> entry = std::move(it->second);
  entries_.erase(it);
  if (entry->Watched != nullptr) entry->Watched->RemoveObserver(entry.get());
  DropProxy(*entry);

  // Its pairs go now; those that were reported exit at once, in pair order.
  exits_.clear();
  const std::vector<uint32_t> pairs = std::move(entry->Pairs);
  for (uint32_t index : pairs) {
    const Pair& pair = pairs_[index];
    const PairKey key{pair.Low->Id, pair.High->Id};
    if (IsReported(key)) exits_.push_back(key);
    FreePair(index);
  }
  entry.reset();
  std::sort(exits_.begin(), exits_.end());
  const std::vector<PairKey> leaving = exits_;

  departing_.push_back(&collider);
  for (const PairKey& key : leaving) {
    // A handler may have ended the pair meanwhile.
    const auto pair = std::lower_bound(reported_.begin(), reported_.end(), key);
    if (pair == reported_.end() || *pair != key) continue;
    reported_.erase(pair);
    Dispatch(key, false);
  }
  std::erase(departing_, &collider);
}

void PhysicsScene2D::Refresh(Collider2D& collider) {
  if (Entry* e = FindEntry(collider.InstanceId())) RefreshEntry(*e);
}

void PhysicsScene2D::TriggerChanged(Collider2D& collider) {
  if (Entry* e = FindEntry(collider.InstanceId())) MarkNeedsPairs(*e);
}

void PhysicsScene2D::Forget(Collider2D& collider) {
  Remove(collider);
  const uint64_t id = collider.InstanceId();
  std::erase_if(ignored_, [id](const PairKey& k) { return k.Low == id || k.High == id; });
}

void PhysicsScene2D::MarkChanged(Entry& entry) {
  if (entry.Changed) return;
  entry.Changed = true;
  changed_.push_back(entry.Id);
}

void PhysicsScene2D::MarkNeedsPairs(Entry& entry) {
  if (entry.NeedsPairs) return;
  entry.NeedsPairs = true;
  needsPairs_.push_back(entry.Id);
}

void PhysicsScene2D::GrowBounds(const Entry& entry) {
  const glm::vec2 lo(entry.Shape.aabb.lowerBound.x, entry.Shape.aabb.lowerBound.y);
  const glm::vec2 hi(entry.Shape.aabb.upperBound.x, entry.Shape.aabb.upperBound.y);
  if (!hasBounds_) {
    boundsMin_ = lo;
    boundsMax_ = hi;
    hasBounds_ = true;
  } else {
    boundsMin_ = glm::vec2(std::min(boundsMin_.x, lo.x), std::min(boundsMin_.y, lo.y));
    boundsMax_ = glm::vec2(std::max(boundsMax_.x, hi.x), std::max(boundsMax_.y, hi.y));
  }
}

b2DynamicTree& PhysicsScene2D::TreeOf(int layer) {
  auto& tree = trees_[static_cast<size_t>(layer)];
  if (!tree) tree = std::make_unique<b2DynamicTree>();
  return *tree;
}

const b2AABB& PhysicsScene2D::FatBox(const Entry& entry) const {
  return trees_[static_cast<size_t>(entry.TreeLayer)]->GetFatAABB(entry.Proxy);
}

void PhysicsScene2D::DropProxy(Entry& entry) {
  if (entry.Proxy != b2_nullNode) trees_[static_cast<size_t>(entry.TreeLayer)]->DestroyProxy(entry.Proxy);
  entry.Proxy = b2_nullNode;
  entry.TreeLayer = -1;
}

void PhysicsScene2D::QueryTrees(LayerMask mask, const b2AABB& box) {
  for (int layer = 0; layer < LayerMask::kLayerCount; ++layer) {
    const auto& tree = trees_[static_cast<size_t>(layer)];
    if (!tree || !mask.Contains(layer)) continue;
    TreeQuery query(*tree, candidates_);
    tree->Query(&query, box);
  }
}

void PhysicsScene2D::RefreshEntry(Entry& entry) {
  const b2AABB before = entry.Shape.aabb;
  const bool hadShape = entry.Shape.Valid();
  entry.Shape = entry.Collider->BuildShape();
  // Reading the pose leaves the transform clean, so its next change is heard again.
  (void)entry.Collider->GetTransform().LocalToWorldMatrix();
  entry.Changed = false;
  entry.ShapeVersion = ++shapeVersion_;
  const int layer = entry.Object->Layer();
  // A layer outside 0..31 is in no mask and meets nothing: such a collider sits in no tree.
  const bool placeable = layer >= 0 && layer < LayerMask::kLayerCount;
  if (!entry.Shape.Valid() || !placeable || layer != entry.TreeLayer) DropProxy(entry);
  if (layer != entry.Layer) MarkNeedsPairs(entry);
  if (!entry.Shape.Valid() || !placeable) return;
  if (entry.Proxy == b2_nullNode) {
    entry.Proxy = TreeOf(layer).CreateProxy(entry.Shape.aabb, &entry);
    entry.TreeLayer = layer;
    MarkNeedsPairs(entry);
  } else {
    // The box is grown along the motion so a steady mover stays put in the tree for a while; a
    // jump (placed, not moved) predicts nothing.
    b2Vec2 displacement = b2Vec2_zero;
    if (hadShape) {
      displacement = entry.Shape.aabb.GetCenter() - before.GetCenter();
      if (!(displacement.LengthSquared() <= kMaxPredictedStep * kMaxPredictedStep)) displacement = b2Vec2_zero;
    }
    // Still inside its grown box: the tree keeps it where it is (a box left larger than needed
    // behind a mover costs only a few extra candidates until the shape leaves it).
    b2DynamicTree& tree = TreeOf(layer);
    if (!tree.GetFatAABB(entry.Proxy).Contains(entry.Shape.aabb) &&
        tree.MoveProxy(entry.Proxy, entry.Shape.aabb, displacement)) {
      MarkNeedsPairs(entry);
    }
  }
  GrowBounds(entry);
}

void PhysicsScene2D::SyncTransforms() {
  hasBounds_ = false;
  ids_.clear();
  for (const auto& [id, e] : entries_) ids_.push_back(id);
  for (uint64_t id : ids_) {
    if (Entry* e = FindEntry(id)) RefreshEntry(*e);
  }
  changed_.clear();
}

void PhysicsScene2D::SyncChanged() {
  // Index walk: reading a shape never changes a transform, but stay safe if it did.
  for (size_t i = 0; i < changed_.size(); ++i) {
    Entry* e = FindEntry(changed_[i]);
    if (e != nullptr && e->Changed) RefreshEntry(*e);
  }
  changed_.clear();
}

// ---------------------------------------------------------------- trigger pass

bool PhysicsScene2D::PairAllowed(const Entry& a, const Entry& b) const {
  if (a.Object == b.Object) return false;
  if (!a.Collider->IsTrigger() && !b.Collider->IsTrigger()) return false;
  if (GetIgnoreLayerCollision(a.Object->Layer(), b.Object->Layer())) return false;
  return ignored_.empty() || !ignored_.contains(KeyOf(a.Id, b.Id));
}

bool PhysicsScene2D::IsReported(const PairKey& key) const {
  return std::binary_search(reported_.begin(), reported_.end(), key);
}

void PhysicsScene2D::AddPair(Entry& a, Entry& b) {
  uint32_t index = 0;
  if (!freePairs_.empty()) {
    index = freePairs_.back();
    freePairs_.pop_back();
  } else {
    index = static_cast<uint32_t>(pairs_.size());
    pairs_.emplace_back();
  }
  Pair& pair = pairs_[index];
  pair.Low = a.Id < b.Id ? &a : &b;
  pair.High = a.Id < b.Id ? &b : &a;
  pair.CheckedAt = 0;
  pair.Overlap = false;
  pair.Live = true;
  a.Pairs.push_back(index);
  b.Pairs.push_back(index);
}

void PhysicsScene2D::FreePair(uint32_t index) {
  Pair& pair = pairs_[index];
  if (!pair.Live) return;
  pair.Live = false;
  // The entry being removed has already given up its list; the other one lets go here.
  for (Entry* e : {pair.Low, pair.High}) {
    auto& list = e->Pairs;
    const auto it = std::find(list.begin(), list.end(), index);
    if (it != list.end()) {
      *it = list.back();
      list.pop_back();
    }
  }
  pair.Low = nullptr;
  pair.High = nullptr;
  freePairs_.push_back(index);
}

void PhysicsScene2D::FindNewPairs(Entry& entry) {
  entry.Layer = entry.Object->Layer();
  if (entry.Proxy == b2_nullNode) return;
  candidates_.clear();
  LayerMask meets;
  for (int layer = 0; layer < LayerMask::kLayerCount; ++layer) {
    if (!GetIgnoreLayerCollision(entry.Layer, layer)) meets = meets | LayerMask::Of(layer);
  }
  QueryTrees(meets, FatBox(entry));
  for (Entry* other : candidates_) {
    if (other == &entry || other->Object == entry.Object) continue;
    if (!entry.Collider->IsTrigger() && !other->Collider->IsTrigger()) continue;
    // Layers that never meet make no pair; a layer or matrix change looks for pairs again.
    if (GetIgnoreLayerCollision(entry.Layer, other->Object->Layer())) continue;
    // Already paired? Look through the shorter list.
    const Entry& shorter = entry.Pairs.size() <= other->Pairs.size() ? entry : *other;
    const Entry* partner = &shorter == &entry ? other : &entry;
    const bool known = std::any_of(shorter.Pairs.begin(), shorter.Pairs.end(), [&](uint32_t index) {
      const Pair& p = pairs_[index];
      return p.Low == partner || p.High == partner;
    });
    if (!known) AddPair(entry, *other);
  }
}

void PhysicsScene2D::Step() {
  SyncChanged();

  for (size_t i = 0; i < needsPairs_.size(); ++i) {
    Entry* e = FindEntry(needsPairs_[i]);
    if (e == nullptr || !e->NeedsPairs) continue;
    e->NeedsPairs = false;
    FindNewPairs(*e);
  }
  needsPairs_.clear();

  exits_.clear();
  enters_.clear();
  for (uint32_t index = 0; index < pairs_.size(); ++index) {
    Pair& pair = pairs_[index];
    if (!pair.Live) continue;
    const PairKey key{pair.Low->Id, pair.High->Id};
    if (pair.Low->Proxy == b2_nullNode || pair.High->Proxy == b2_nullNode ||
        !b2TestOverlap(FatBox(*pair.Low), FatBox(*pair.High))) {
      // Their boxes parted: they cannot touch until one is re-inserted and finds the other again.
      if (IsReported(key)) exits_.push_back(key);
      FreePair(index);
      continue;
    }
    const uint64_t version = std::max(pair.Low->ShapeVersion, pair.High->ShapeVersion);
    if (version > pair.CheckedAt) {
      pair.Overlap = pair.Low->Shape.Overlaps(pair.High->Shape);
      pair.CheckedAt = version;
    }
    const bool touching = pair.Overlap && PairAllowed(*pair.Low, *pair.High);
    if (touching != IsReported(key)) (touching ? enters_ : exits_).push_back(key);
  }
  std::sort(exits_.begin(), exits_.end());
  std::sort(enters_.begin(), enters_.end());
  // Handlers may remove colliders, whose own exits reuse the scratch lists.
  const std::vector<PairKey> exits = exits_;
  const std::vector<PairKey> enters = enters_;

  // Handlers can change which pairs are reported; every step re-checks before it acts.
  for (const PairKey& key : exits) {
    const auto it = std::lower_bound(reported_.begin(), reported_.end(), key);
    if (it == reported_.end() || *it != key) continue;
    reported_.erase(it);
    Dispatch(key, false);
  }
  for (const PairKey& key : enters) {
    if (FindEntry(key.Low) == nullptr || FindEntry(key.High) == nullptr) continue;
    const auto it = std::lower_bound(reported_.begin(), reported_.end(), key);
    if (it != reported_.end() && *it == key) continue;
    reported_.insert(it, key);
    Dispatch(key, true);
  }
}

void PhysicsScene2D::Dispatch(const PairKey& key, bool enter) {
  Collider2D* low = Resolve(key.Low);
  Collider2D* high = Resolve(key.High);
  if (low == nullptr || high == nullptr) return;
  World::HookScope busyLow(low->Owner());
  World::HookScope busyHigh(high->Owner());
  Deliver(*low, *high, key, enter);
  Deliver(*high, *low, key, enter);
}

void PhysicsScene2D::Deliver(Collider2D& receiver, Collider2D& other, const PairKey& key, bool enter) {
  // Handlers may add or destroy components of the object they run on.
  std::vector<Ref<Component>> components;
  components.reserve(receiver.Owner().Components().size());
  for (const auto& c : receiver.Owner().Components()) components.emplace_back(c.get());
  for (const Ref<Component>& ref : components) {
    if (enter && !IsReported(key)) return;
    Component* c = ref.Get();
    if (c == nullptr) continue;
    if (enter) {
      c->SendTriggerEnter2D(other);
    } else {
      c->SendTriggerExit2D(other);
    }
  }
}

// ---------------------------------------------------------------- settings

void PhysicsScene2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    Log::Warning("IgnoreLayerCollision: layers " + std::to_string(layerA) + " and " + std::to_string(layerB) +
                 " are not both in 0..31");
    return;
  }
  const uint32_t bitA = uint32_t{1} << layerA;
  const uint32_t bitB = uint32_t{1} << layerB;
  auto& rowA = layerCollides_[static_cast<size_t>(layerA)];
  auto& rowB = layerCollides_[static_cast<size_t>(layerB)];
  if (!ignore && (rowA & bitB) == 0) {
    // Pairs of these layers were never made: every collider looks for pairs again.
    for (auto& [id, e] : entries_) MarkNeedsPairs(*e);
  }
  if (ignore) {
    rowA &= ~bitB;
    rowB &= ~bitA;
  } else {
    rowA |= bitB;
    rowB |= bitA;
  }
}

bool PhysicsScene2D::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return true;
  return (layerCollides_[static_cast<size_t>(layerA)] & (uint32_t{1} << layerB)) == 0;
}

void PhysicsScene2D::IgnoreCollision(const Collider2D& a, const Collider2D& b, bool ignore) {
  if (&a == &b) return;
  const PairKey key = KeyOf(a.InstanceId(), b.InstanceId());
  if (ignore) {
    ignored_.insert(key);
  } else {
    ignored_.erase(key);
  }
}

bool PhysicsScene2D::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) const {
  return ignored_.contains(KeyOf(a.InstanceId(), b.InstanceId()));
}

bool PhysicsScene2D::IsTouching(const Collider2D& a, const Collider2D& b) const {
  return IsReported(KeyOf(a.InstanceId(), b.InstanceId()));
}

// ---------------------------------------------------------------- queries

bool PhysicsScene2D::QueryAccepts(const Entry& entry, LayerMask mask) const {
  return mask.Contains(entry.Object->Layer()) && (QueriesHitTriggers || !entry.Collider->IsTrigger());
}

void PhysicsScene2D::BeforeQuery() {
  if (AutoSyncTransforms) SyncChanged();
}

bool PhysicsScene2D::MakeRay(glm::vec2 origin, glm::vec2 direction, float distance, Ray& ray) const {
  if (!InRange(origin) || !std::isfinite(direction.x) || !std::isfinite(direction.y) || std::isnan(distance)) {
    return false;
  }
  // Scaled first so that a huge direction cannot overflow while it is measured.
  const float largest = std::max(std::fabs(direction.x), std::fabs(direction.y));
  if (!(largest > 0.0f) || direction.x * direction.x + direction.y * direction.y < kZeroSquared) return false;
  const glm::vec2 scaled = direction / largest;
  const float length = std::sqrt(scaled.x * scaled.x + scaled.y * scaled.y);
  const glm::vec2 unit = scaled / length;

  ray.Origin = origin;
  ray.Direction = unit;
  ray.Requested = std::max(distance, 0.0f);
  // An unbounded ray needs an end for Box2D: anything beyond the last shape finds nothing.
  float reach = 0.0f;
  if (hasBounds_) {
    const glm::vec2 far(std::max(std::fabs(boundsMin_.x - origin.x), std::fabs(boundsMax_.x - origin.x)),
                        std::max(std::fabs(boundsMin_.y - origin.y), std::fabs(boundsMax_.y - origin.y)));
    reach = std::sqrt(far.x * far.x + far.y * far.y) + 1.0f;
  }
  ray.Length = std::min(ray.Requested, reach);
  return true;
}

namespace {

RaycastHit2D MakeHit(Collider2D* collider, glm::vec2 origin, glm::vec2 direction, float distance, float requested,
                     glm::vec2 normal) {
  RaycastHit2D hit;
  hit.Collider = collider;
  hit.Distance = distance;
  hit.Point = origin + direction * distance;
  hit.Centroid = hit.Point;
  hit.Normal = normal;
  hit.Fraction = std::isinf(requested) || !(requested > 0.0f) ? 0.0f : distance / requested;
  return hit;
}

bool Nearer(const RaycastHit2D& a, const RaycastHit2D& b) {
  if (a.Distance != b.Distance) return a.Distance < b.Distance;
  return a.Collider->InstanceId() < b.Collider->InstanceId();
}

}  // namespace

void PhysicsScene2D::CastRay(const Ray& ray, LayerMask mask, bool closestOnly, std::vector<RaycastHit2D>& out) {
  out.clear();
  const b2Vec2 p1(ray.Origin.x, ray.Origin.y);

  // A ray that starts inside a collider hits it where it starts, facing back along the ray.
  candidates_.clear();
  {
    b2AABB box;
    box.lowerBound = p1;
    box.upperBound = p1;
    QueryTrees(mask, box);
  }
  std::sort(candidates_.begin(), candidates_.end(), [](const Entry* a, const Entry* b) { return a->Id < b->Id; });
  for (const Entry* e : candidates_) {
    // Without QueriesStartInColliders such a collider is simply passed over.
    if (!QueriesStartInColliders || !QueryAccepts(*e, mask) || !e->Shape.Contains(ray.Origin)) continue;
    out.push_back(MakeHit(e->Collider, ray.Origin, ray.Direction, 0.0f, ray.Requested, -ray.Direction));
    if (closestOnly) return;
  }
  if (!(ray.Length > 0.0f)) return;

  struct Callback {
    PhysicsScene2D& Scene;
    const b2DynamicTree* Tree;
    const Ray& R;
    LayerMask Mask;
    bool ClosestOnly;
    std::vector<RaycastHit2D>& Out;

    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
      const Entry* e = static_cast<const Entry*>(Tree->GetUserData(proxyId));
      // -1 passes over a proxy without shortening the ray.
      if (!Scene.QueryAccepts(*e, Mask) || e->Shape.Contains(R.Origin)) return -1.0f;
      b2RayCastOutput hitOut;
      if (!e->Shape.RayCast(hitOut, input)) return -1.0f;
      const RaycastHit2D hit = MakeHit(e->Collider, R.Origin, R.Direction, hitOut.fraction * R.Length, R.Requested,
                                       glm::vec2(hitOut.normal.x, hitOut.normal.y));
      if (!ClosestOnly) {
        Out.push_back(hit);
        return input.maxFraction;
      }
      if (Out.empty()) {
        Out.push_back(hit);
      } else if (Nearer(hit, Out.front())) {
        Out.front() = hit;
      }
      return hitOut.fraction;
    }
  };
  b2RayCastInput input;
  input.p1 = p1;
  input.p2 = b2Vec2(ray.Origin.x + ray.Direction.x * ray.Length, ray.Origin.y + ray.Direction.y * ray.Length);
  input.maxFraction = 1.0f;
  Callback callback{*this, nullptr, ray, mask, closestOnly, out};
  for (int layer = 0; layer < LayerMask::kLayerCount; ++layer) {
    const auto& tree = trees_[static_cast<size_t>(layer)];
    if (!tree || !mask.Contains(layer)) continue;
    // The nearest hit so far bounds the next tree's search; a hit at the same distance is still
    // reported, so ties still go to the earlier collider.
    if (closestOnly && !out.empty() && ray.Length > 0.0f) {
      input.maxFraction = std::min(1.0f, out.front().Distance / ray.Length);
    }
    callback.Tree = tree.get();
    tree->RayCast(&callback, input);
  }
  std::sort(out.begin(), out.end(), Nearer);
}

RaycastHit2D PhysicsScene2D::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask) {
  BeforeQuery();
  Ray ray;
  if (!MakeRay(origin, direction, distance, ray)) return {};
  CastRay(ray, mask, true, hits_);
  return hits_.empty() ? RaycastHit2D{} : hits_.front();
}

void PhysicsScene2D::RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask,
                                std::vector<RaycastHit2D>& out) {
  out.clear();
  BeforeQuery();
  Ray ray;
  if (!MakeRay(origin, direction, distance, ray)) return;
  CastRay(ray, mask, false, out);
}

RaycastHit2D PhysicsScene2D::CircleCast(glm::vec2 origin, float radius, glm::vec2 direction, float distance,
                                        LayerMask mask) {
  BeforeQuery();
  if (std::isnan(radius) || radius < 0.0f) radius = 0.0f;
  Ray ray;
  if (!(radius <= detail::ColliderShape::kMaxCoordinate) || !MakeRay(origin, direction, distance, ray)) return {};
  ray.Length = std::min(ray.Requested, ray.Length + radius);
  const detail::ColliderShape start = detail::ColliderShape::Circle(origin, radius);
  if (!start.Valid()) return {};

  // Everything the circle can meet on its way.
  const glm::vec2 end = origin + ray.Direction * ray.Length;
  b2AABB swept;
  swept.lowerBound.Set(std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius);
  swept.upperBound.Set(std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius);
  candidates_.clear();
  QueryTrees(mask, swept);
  std::sort(candidates_.begin(), candidates_.end(), [](const Entry* a, const Entry* b) { return a->Id < b->Id; });

  RaycastHit2D best;
  b2RayCastInput input;
  input.p1.Set(origin.x, origin.y);
  input.p2.Set(end.x, end.y);
  input.maxFraction = 1.0f;
  for (const Entry* e : candidates_) {
    if (!QueryAccepts(*e, mask)) continue;
    if (e->Shape.Overlaps(start)) {
      if (!QueriesStartInColliders) continue;
      // Candidates are in id order, so the first one met at the start wins every tie.
      return MakeHit(e->Collider, origin, ray.Direction, 0.0f, ray.Requested, -ray.Direction);
    }
    b2RayCastOutput sweep;
    if (!(ray.Length > 0.0f) || !e->Shape.SweepCircle(sweep, input, radius)) continue;
    const glm::vec2 normal(sweep.normal.x, sweep.normal.y);
    RaycastHit2D hit = MakeHit(e->Collider, origin, ray.Direction, sweep.fraction * ray.Length, ray.Requested, normal);
    hit.Point = hit.Centroid - normal * radius;
    if (!best || Nearer(hit, best)) best = hit;
  }
  return best;
}

Collider2D* PhysicsScene2D::OverlapPoint(glm::vec2 point, LayerMask mask) {
  BeforeQuery();
  if (!InRange(point)) return nullptr;
  b2AABB box;
  box.lowerBound.Set(point.x, point.y);
  box.upperBound = box.lowerBound;
  candidates_.clear();
  QueryTrees(mask, box);
  std::sort(candidates_.begin(), candidates_.end(), [](const Entry* a, const Entry* b) { return a->Id < b->Id; });
  for (const Entry* e : candidates_) {
    if (QueryAccepts(*e, mask) && e->Shape.Contains(point)) return e->Collider;
  }
  return nullptr;
}

void PhysicsScene2D::OverlapCircleAll(glm::vec2 center, float radius, LayerMask mask, std::vector<Collider2D*>& out) {
  out.clear();
  BeforeQuery();
  const detail::ColliderShape circle = detail::ColliderShape::Circle(center, radius);
  if (!circle.Valid()) return;
  candidates_.clear();
  QueryTrees(mask, circle.aabb);
  std::sort(candidates_.begin(), candidates_.end(), [](const Entry* a, const Entry* b) { return a->Id < b->Id; });
  for (const Entry* e : candidates_) {
    if (QueryAccepts(*e, mask) && e->Shape.Overlaps(circle)) out.push_back(e->Collider);
  }
}

}  // namespace engine
