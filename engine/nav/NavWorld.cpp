#include "engine/nav/NavWorld.h"

// Notes on driving Detour's crowd.
//
// - Placement and planning are done here, synchronously, with the mesh's own query, so that
//   SetDestination can answer whether a path exists and RemainingDistance is right at once. The
//   crowd is then given the same target and keeps the corridor up to date as the agent moves.
// - The crowd knows nothing of a stopping distance. Each sub-step the agent's top speed is capped
//   to sqrt(2 * acceleration * (remaining - stopping distance)), so it brakes and comes to rest
//   at that distance (kArriveDistance when that is smaller); a stopped agent's cap is 0. With a cap of 0 the
//   obstacle-avoidance sampling is switched off for the agent: it has no velocities to choose between.
// - Separation (the crowd's push between agents within the query range) stays off: it shoves
//   resting agents off their points. Overlaps are still resolved by the crowd's collision pass.
// - Agents join the crowd in enable order and the crowd's slots are taken lowest first, so a run
//   with the same frames and inputs gives the same positions bit for bit.
// - The capacity grows by rebuilding the crowd (every agent re-added where it stands, paths
//   re-planned): rare, and simpler than guessing a bound.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

namespace {

constexpr float kGroundY = 0.0f;
constexpr float kSearchHeight = 2.0f;
constexpr float kMovedEpsilon = 1e-3f;
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 64;
constexpr unsigned char kMovingFlags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
constexpr unsigned char kRestingFlags = 0;
// Closer than this to the end of its path an agent has arrived, even with a stopping distance of
// 0: the crowd's own slow-down only approaches the end, and avoidance near a wall can hold it
// off by a hair.
constexpr float kArriveDistance = 0.05f;
// Neighbours are looked for within this many radii. The crowd takes at most 32 candidates from its
// grid, whose cells are three of the largest radius the crowd was made for, in cell order rather
// than by distance: a range (or cell) much wider than the bodies lets a dense crowd miss its
// nearest neighbours and walk agents into each other.
constexpr float kNeighbourRadii = 8.0f;

std::map<const World*, NavWorld*>& Registry() {
  static std::map<const World*, NavWorld*> registry;
  return registry;
}

unsigned short IncludeFlags(int areaMask) {
  return static_cast<unsigned short>(static_cast<unsigned int>(areaMask) & 0xFFFFu);
}

float SearchRadius(const NavMeshAgent& agent) { return std::max(2.0f, 4.0f * agent.Radius()); }

float PlanarDistance(const float* a, const float* b) { return std::hypot(b[0] - a[0], b[2] - a[2]); }

}  // namespace

void NavWorld::CrowdDeleter::operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }

NavWorld& NavWorld::Of(World& world) {
  if (NavWorld* found = Find(world)) return *found;
  auto nav = std::make_shared<NavWorld>(Token{}, world);
  Registry()[&world] = nav.get();
  // The system owns the state, so it ends with the world, after the world's objects are gone.
  world.AddSystem(FramePhase::Physics, [nav] { nav->Step(nav->world_.Clock().DeltaTime); });
  return *nav;
}

NavWorld& NavWorld::Current() { return Of(World::Current()); }

NavWorld* NavWorld::Find(const World& world) {
  auto& registry = Registry();
  auto it = registry.find(&world);
  return it == registry.end() ? nullptr : it->second;
}

NavWorld::NavWorld(Token, World& world) : world_(world), filterMasks_{NavMesh::AllAreas} {
  corners_.resize(static_cast<size_t>(kMaxCorners) * 3);
}

NavWorld::~NavWorld() {
  for (const auto& ref : agents_) {
    if (NavMeshAgent* agent = ref.Get()) {
      agent->registered_ = false;
      agent->crowdIndex_ = -1;
    }
  }
  auto& registry = Registry();
  if (auto it = registry.find(&world_); it != registry.end() && it->second == this) registry.erase(it);
}

// ---------------------------------------------------------------- mesh

void NavWorld::SetMesh(std::shared_ptr<NavMeshData> mesh, const void* owner) {
  meshOwner_ = mesh ? owner : nullptr;
  if (mesh == mesh_) return;
  mesh_ = std::move(mesh);
  crowd_.reset();
  for (const auto& ref : agents_) {
    if (NavMeshAgent* agent = ref.Get()) {
      agent->crowdIndex_ = -1;
      agent->velocity_ = agent->desiredVelocity_ = glm::vec2(0.0f);
      if (!mesh_) agent->ClearPathState();
    }
  }
  if (mesh_) RebuildCrowd(capacity_);
}

void NavWorld::ClearMesh(const void* owner) {
  if (mesh_ && meshOwner_ == owner) SetMesh(nullptr);
}

size_t NavWorld::AgentCount() const {
  return static_cast<size_t>(std::count_if(agents_.begin(), agents_.end(), [](const auto& r) { return bool(r); }));
}

void NavWorld::RebuildCrowd(int capacity) {
  std::erase_if(agents_, [](const Ref<NavMeshAgent>& r) { return !r; });
  // Where each agent stands, read before the old crowd (which may hold its only position) goes.
  std::vector<glm::vec2> where;
  float largestRadius = 0.1f;  // sizes the crowd's neighbour grid (see kNeighbourRadii)
  for (const auto& ref : agents_) {
    NavMeshAgent& agent = *ref;
    const bool simulated = agent.crowdIndex_ >= 0 && !agent.updatePosition_;
    where.push_back(simulated ? agent.position_ : glm::vec2(agent.GetTransform().Position()));
    largestRadius = std::max(largestRadius, agent.radius_);
    agent.crowdIndex_ = -1;
  }
  crowd_.reset();
  if (!mesh_) return;
  while (capacity < static_cast<int>(agents_.size())) capacity *= 2;
  crowd_.reset(dtAllocCrowd());
  if (!crowd_ || !crowd_->init(capacity, largestRadius, mesh_->DetourMesh())) {
    Log::Error("Navigation crowd couldn't be set up for " + std::to_string(capacity) + " agents");
    crowd_.reset();
    return;
  }
  capacity_ = capacity;
  for (size_t i = 0; i < filterMasks_.size(); ++i) {
    dtQueryFilter* filter = crowd_->getEditableFilter(static_cast<int>(i));
    filter->setIncludeFlags(IncludeFlags(filterMasks_[i]));
    filter->setExcludeFlags(0);
  }
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent& agent = *agents_[i];
    agent.lastSynced_ = glm::vec2(agent.GetTransform().Position());
    agent.synced_ = true;
    if (!Place(agent, where[i])) agent.ClearPathState();
  }
}

int NavWorld::FilterSlot(int areaMask) {
  const unsigned short flags = IncludeFlags(areaMask);
  for (size_t i = 0; i < filterMasks_.size(); ++i) {
    if (IncludeFlags(filterMasks_[i]) == flags) return static_cast<int>(i);
  }
  if (filterMasks_.size() >= static_cast<size_t>(DT_CROWD_MAX_QUERY_FILTER_TYPE)) {
    if (!warnedFilters_) {
      Log::Warning("Navigation agents use more than 16 different area masks; the others walk every area");
      warnedFilters_ = true;
    }
    return 0;
  }
  filterMasks_.push_back(areaMask);
  if (crowd_) {
    dtQueryFilter* filter = crowd_->getEditableFilter(static_cast<int>(filterMasks_.size() - 1));
    filter->setIncludeFlags(flags);
    filter->setExcludeFlags(0);
  }
  return static_cast<int>(filterMasks_.size() - 1);
}

// ---------------------------------------------------------------- agents

void NavWorld::Register(NavMeshAgent& agent) {
  if (agent.registered_) return;
  agent.registered_ = true;
  agent.crowdIndex_ = -1;
  agent.synced_ = false;
  agent.ClearPathState();
  agents_.emplace_back(&agent);
  if (!crowd_) {
    if (mesh_) RebuildCrowd(capacity_);
    return;
  }
  if (static_cast<int>(AgentCount()) > capacity_) {
    RebuildCrowd(capacity_ * 2);
  } else {
    SyncFromTransform(agent);
  }
}

void NavWorld::Unregister(NavMeshAgent& agent) {
  if (!agent.registered_) return;
  RemoveFromCrowd(agent);
  agent.registered_ = false;
  agent.ClearPathState();
  agent.velocity_ = agent.desiredVelocity_ = glm::vec2(0.0f);
  std::erase_if(agents_, [&agent](const Ref<NavMeshAgent>& r) { return !r || r.Get() == &agent; });
}

void NavWorld::RemoveFromCrowd(NavMeshAgent& agent) {
  if (crowd_ && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
}

const dtCrowdAgent* NavWorld::CrowdAgent(const NavMeshAgent& agent) const {
  return crowd_ && agent.crowdIndex_ >= 0 ? crowd_->getAgent(agent.crowdIndex_) : nullptr;
}

void NavWorld::SyncFromTransform(NavMeshAgent& agent) {
  if (!crowd_ || !agent.registered_) return;
  if (agent.crowdIndex_ >= 0 && !agent.updatePosition_) return;
  const glm::vec2 here(agent.GetTransform().Position());
  if (agent.synced_ && std::abs(here.x - agent.lastSynced_.x) <= kMovedEpsilon &&
      std::abs(here.y - agent.lastSynced_.y) <= kMovedEpsilon) {
    return;
  }
  // Marked first, so that a spot with no mesh nearby is not tried again every frame.
  agent.lastSynced_ = here;
  agent.synced_ = true;
  Place(agent, here);
}

bool NavWorld::Place(NavMeshAgent& agent, glm::vec2 position) {
  if (!crowd_ || !std::isfinite(position.x) || !std::isfinite(position.y)) return false;
  if (std::abs(position.x) > NavMeshData::kMaxCoordinate || std::abs(position.y) > NavMeshData::kMaxCoordinate) {
    return false;
  }
  const int slot = FilterSlot(agent.areaMask_);
  const float search = SearchRadius(agent);
  const float center[3] = {position.x, kGroundY, position.y};
  const float halfExtents[3] = {search, kSearchHeight, search};
  dtPolyRef ref = 0;
  float nearest[3] = {position.x, kGroundY, position.y};
  mesh_->DetourQuery()->findNearestPoly(center, halfExtents, crowd_->getFilter(slot), &ref, nearest);
  if (ref == 0) return false;

  RemoveFromCrowd(agent);
  agent.filterSlot_ = slot;
  dtCrowdAgentParams params{};
  params.radius = agent.radius_;
  params.height = agent.height_;
  params.maxAcceleration = agent.acceleration_;
  params.maxSpeed = agent.speed_;
  params.collisionQueryRange = agent.radius_ * kNeighbourRadii;
  params.pathOptimizationRange = agent.radius_ * 30.0f;
  params.separationWeight = 2.0f;
  params.updateFlags = kMovingFlags;
  params.queryFilterType = static_cast<unsigned char>(slot);
  const int index = crowd_->addAgent(nearest, &params);
  if (index < 0) {
    Log::Error("Navigation crowd is full", &agent);
    return false;
  }
  agent.crowdIndex_ = index;
  agent.position_ = glm::vec2(nearest[0], nearest[2]);
  agent.velocity_ = agent.desiredVelocity_ = glm::vec2(0.0f);
  if (agent.hasPath_ && !Plan(agent, agent.requested_)) agent.ClearPathState();
  if (agent.updatePosition_) WriteTransform(agent);
  return true;
}

bool NavWorld::Plan(NavMeshAgent& agent, const glm::vec3& target) {
  const dtCrowdAgent* crowdAgent = CrowdAgent(agent);
  if (crowdAgent == nullptr || !std::isfinite(target.x) || !std::isfinite(target.y)) return false;
  if (std::abs(target.x) > NavMeshData::kMaxCoordinate || std::abs(target.y) > NavMeshData::kMaxCoordinate) {
    return false;
  }
  const dtNavMeshQuery& query = *mesh_->DetourQuery();
  const dtQueryFilter* filter = crowd_->getFilter(agent.filterSlot_);
  const float search = SearchRadius(agent);
  const float center[3] = {target.x, kGroundY, target.y};
  const float halfExtents[3] = {search, kSearchHeight, search};
  dtPolyRef endRef = 0;
  float endPos[3] = {target.x, kGroundY, target.y};
  query.findNearestPoly(center, halfExtents, filter, &endRef, endPos);
  const dtPolyRef startRef = crowdAgent->corridor.getFirstPoly();
  if (endRef == 0 || startRef == 0) return false;

  dtPolyRef polys[kMaxPathPolys];
  int polyCount = 0;
  const dtStatus status =
      query.findPath(startRef, endRef, crowdAgent->npos, endPos, filter, polys, &polyCount, kMaxPathPolys);
  if (dtStatusFailed(status) || polyCount == 0) return false;
  const bool partial = polys[polyCount - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
  float reached[3] = {endPos[0], endPos[1], endPos[2]};
  if (partial) query.closestPointOnPoly(polys[polyCount - 1], endPos, reached, nullptr);
  if (!crowd_->requestMoveTarget(agent.crowdIndex_, endRef, endPos)) return false;

  int cornerCount = 0;
  float length = PlanarDistance(crowdAgent->npos, reached);
  if (dtStatusSucceed(query.findStraightPath(crowdAgent->npos, reached, polys, polyCount, corners_.data(), nullptr,
                                             nullptr, &cornerCount, kMaxCorners)) &&
      cornerCount > 0) {
    length = PlanarDistance(crowdAgent->npos, &corners_[0]);
    for (int i = 1; i < cornerCount; ++i) length += PlanarDistance(&corners_[(i - 1) * 3], &corners_[i * 3]);
    length += PlanarDistance(&corners_[(cornerCount - 1) * 3], reached);
  }
  agent.hasPath_ = true;
  agent.requested_ = target;
  agent.destination_ = glm::vec2(reached[0], reached[2]);
  agent.status_ = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
  agent.remaining_ = length;
  return true;
}

void NavWorld::ResetPath(NavMeshAgent& agent) {
  if (crowd_ && agent.crowdIndex_ >= 0) crowd_->resetMoveTarget(agent.crowdIndex_);
  agent.ClearPathState();
}

// ---------------------------------------------------------------- step

void NavWorld::Step(float dt) {
  std::erase_if(agents_, [](const Ref<NavMeshAgent>& r) { return !r; });
  if (!crowd_ || !(dt > 0.0f) || !std::isfinite(dt)) return;
  for (const auto& ref : agents_) SyncFromTransform(*ref);

  const double wanted = std::ceil(static_cast<double>(dt) / static_cast<double>(kMaxSubStep));
  const int steps = wanted >= kMaxSubSteps ? kMaxSubSteps : std::max(1, static_cast<int>(wanted));
  const float h = dt / static_cast<float>(steps);
  for (int s = 0; s < steps; ++s) {
    for (const auto& ref : agents_) {
      if (ref->crowdIndex_ >= 0) PushSettings(*ref);
    }
    crowd_->update(h, nullptr);
    for (const auto& ref : agents_) {
      if (ref->crowdIndex_ >= 0) PullState(*ref);
    }
  }
}

void NavWorld::PushSettings(NavMeshAgent& agent) {
  const dtCrowdAgent* crowdAgent = CrowdAgent(agent);
  float limit = agent.speed_;
  if (agent.stopped_) {
    limit = 0.0f;
  } else if (agent.hasPath_ && crowdAgent->targetState == DT_CROWDAGENT_TARGET_VALID) {
    const float left = agent.remaining_ - std::max(agent.stoppingDistance_, kArriveDistance);
    limit = left <= 0.0f ? 0.0f : std::min(limit, std::sqrt(2.0f * agent.acceleration_ * left));
  }
  dtCrowdAgentParams params = crowdAgent->params;
  params.radius = agent.radius_;
  params.height = agent.height_;
  params.maxAcceleration = agent.acceleration_;
  params.maxSpeed = limit > 1e-4f ? limit : 0.0f;
  params.collisionQueryRange = agent.radius_ * kNeighbourRadii;
  params.pathOptimizationRange = agent.radius_ * 30.0f;
  params.updateFlags = params.maxSpeed > 0.0f ? kMovingFlags : kRestingFlags;
  params.queryFilterType = static_cast<unsigned char>(agent.filterSlot_);
  crowd_->updateAgentParameters(agent.crowdIndex_, &params);
}

void NavWorld::PullState(NavMeshAgent& agent) {
  const dtCrowdAgent& crowdAgent = *CrowdAgent(agent);
  agent.position_ = glm::vec2(crowdAgent.npos[0], crowdAgent.npos[2]);
  agent.velocity_ = glm::vec2(crowdAgent.vel[0], crowdAgent.vel[2]);
  agent.desiredVelocity_ = glm::vec2(crowdAgent.dvel[0], crowdAgent.dvel[2]);
  if (agent.hasPath_) {
    if (crowdAgent.targetState == DT_CROWDAGENT_TARGET_VALID) {
      agent.remaining_ = MeasureRemaining(crowdAgent);
      agent.status_ = crowdAgent.partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
      agent.destination_ = glm::vec2(crowdAgent.corridor.getTarget()[0], crowdAgent.corridor.getTarget()[2]);
    } else if (crowdAgent.targetState == DT_CROWDAGENT_TARGET_FAILED) {
      agent.ClearPathState();
    }
  }
  if (agent.updatePosition_) WriteTransform(agent);
}

float NavWorld::MeasureRemaining(const dtCrowdAgent& crowdAgent) {
  const float* target = crowdAgent.corridor.getTarget();
  const int pathCount = crowdAgent.corridor.getPathCount();
  if (pathCount == 0) return PlanarDistance(crowdAgent.npos, target);
  int cornerCount = 0;
  const dtStatus status =
      mesh_->DetourQuery()->findStraightPath(crowdAgent.npos, target, crowdAgent.corridor.getPath(), pathCount,
                                             corners_.data(), nullptr, nullptr, &cornerCount, kMaxCorners);
  if (dtStatusFailed(status) || cornerCount == 0) return PlanarDistance(crowdAgent.npos, target);
  float length = PlanarDistance(crowdAgent.npos, &corners_[0]);
  for (int i = 1; i < cornerCount; ++i) length += PlanarDistance(&corners_[(i - 1) * 3], &corners_[i * 3]);
  // A path with more turns than the buffer holds: the rest counted as the straight line.
  return length + PlanarDistance(&corners_[(cornerCount - 1) * 3], target);
}

void NavWorld::WriteTransform(NavMeshAgent& agent) {
  Transform& transform = agent.GetTransform();
  const float z = transform.Position().z;
  transform.SetPosition(glm::vec3(agent.position_, z));
  agent.lastSynced_ = glm::vec2(transform.Position());
  agent.synced_ = true;
}

}  // namespace engine
