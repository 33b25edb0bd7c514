/*
 * Gathers a world-space outline and obstacle footprints into a build source, bakes that into mesh
 * data and hands the data to the world's NavWorld, with this component's address as the owner. A
 * mesh built while the component is disabled waits in data_ until OnEnable installs it. Withdrawal
 * goes through ClearMesh with the same owner, so a mesh that another surface has installed since
 * stays in place.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshBuildSource.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavWorld.h"

namespace engine {

namespace {

// The world z is dropped, so a shape tilted out of the plane counts as its projection onto x and
// y.
glm::vec2 World2(const Transform& transform, glm::vec2 local) {
  return glm::vec2(transform.TransformPoint(glm::vec3(local, 0.0f)));
}

}  // namespace

void NavMeshSurface::SetRectangle(glm::vec2 center, glm::vec2 size) {
  outline_ = NavMeshBuildSource::RectangleCorners(center, size, 0.0f);
}

void NavMeshSurface::AppendUnitSquare(const Transform& transform, NavMeshBuildSource& source, int area) {
  std::vector<glm::vec2> corners;
  for (const glm::vec2& local : NavMeshBuildSource::RectangleCorners(glm::vec2(0.0f), glm::vec2(1.0f), 0.0f)) {
    corners.push_back(World2(transform, local));
  }
  source.AddPolygon(std::move(corners), area);
}

NavMeshBuildSource NavMeshSurface::CollectSources() const {
  NavMeshBuildSource source;
  const Transform& transform = GetTransform();
  for (const glm::vec2& local : outline_) source.Bounds.push_back(World2(transform, local));
  source.GroundArea = defaultArea_;
  source.PlaneZ = transform.Position().z;
  auto visit = [&](const GameObject& object) {
    if (&object != &Owner()) CollectFrom(object, source);
    return true;
  };
  if (collect_ == Collect::Children) {
    Owner().VisitSubtree(false, visit);
  } else {
    for (const auto& root : GetWorld().Roots()) root->VisitSubtree(false, visit);
  }
  return source;
}

void NavMeshSurface::CollectFrom(const GameObject& object, NavMeshBuildSource& source) const {
  const auto obstacles = object.GetComponents<NavMeshObstacle>();
  if (!obstacles.empty()) {
    // An object that says what it is, even with every obstacle switched off, is not guessed at.
    for (const NavMeshObstacle* obstacle : obstacles) {
      if (obstacle->Enabled()) obstacle->AppendTo(source);
    }
    return;
  }
  const int layer = object.Layer();
  // The range test must come before the shift, which is undefined for a negative count or one of
  // 32 and more; layer 3 tests mask value 8.
  if (layer < 0 || layer >= 32) return;
  if ((static_cast<unsigned int>(obstacleLayers_) & (1u << static_cast<unsigned int>(layer))) == 0) return;
  // Anything a resolver adds before returning false stays in the source, and the unit square is
  // then added to it.
  if (resolver_ && resolver_(object, source)) return;
  AppendUnitSquare(object.GetTransform(), source);
}

bool NavMeshSurface::BuildNavMesh() {
  auto data = NavMeshData::Build(CollectSources(), settings_, this);
  if (!data) return false;
  data_ = std::move(data);
  if (IsActiveAndEnabled()) NavWorld::Of(GetWorld()).SetMesh(data_, this);
  return true;
}

void NavMeshSurface::RemoveData() {
  data_.reset();
  if (NavWorld* nav = NavWorld::Find(GetWorld())) nav->ClearMesh(this);
}

void NavMeshSurface::OnEnable() {
  if (data_) NavWorld::Of(GetWorld()).SetMesh(data_, this);
}

void NavMeshSurface::Start() {
  if (buildOnStart_) BuildNavMesh();
}

void NavMeshSurface::OnDisable() {
  // Find, unlike Of, doesn't create navigation state for a world that has none just to clear it.
  if (NavWorld* nav = NavWorld::Find(GetWorld())) nav->ClearMesh(this);
}

}  // namespace engine
