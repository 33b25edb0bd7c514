/*
 * Passes build, sampling and path requests on to the mesh held by the current world's NavWorld.
 * Reads go through CurrentMesh, which gives null when there is no world, no navigation state or no
 * mesh, and they then return an empty result. Installing a mesh goes through NavWorld::Current
 * instead.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/World.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshBuildSource.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavWorld.h"

namespace engine {

namespace {

// Queries never create the world's navigation state: asking is not a reason to start a crowd.
std::shared_ptr<NavMeshData> CurrentMesh() {
  World* world = World::CurrentOrNull();
  NavWorld* nav = world != nullptr ? NavWorld::Find(*world) : nullptr;
  return nav != nullptr ? nav->Mesh() : nullptr;
}

}  // namespace

bool NavMesh::Build(const NavMeshBuildSource& source, const NavMeshBuildSettings& settings, const Object* context) {
  auto data = NavMeshData::Build(source, settings, context);
  if (!data) return false;
  // Reached only with a finished mesh, so a failed build leaves the one in use untouched.
  NavWorld::Current().SetMesh(std::move(data));
  return true;
}

std::shared_ptr<NavMeshData> NavMesh::Active() { return CurrentMesh(); }

void NavMesh::SetActive(std::shared_ptr<NavMeshData> data) {
  // Clearing when no mesh is set stops here, before NavWorld::Current is asked for navigation
  // state.
  if (!data && CurrentMesh() == nullptr) return;
  NavWorld::Current().SetMesh(std::move(data));
}

std::optional<glm::vec3> NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, int areaMask) {
  const auto mesh = CurrentMesh();
  if (!mesh) return std::nullopt;
  return mesh->SamplePosition(point, maxDistance, areaMask);
}

NavMeshPath NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask) {
  const auto mesh = CurrentMesh();
  if (!mesh) return {};
  return mesh->CalculatePath(from, to, areaMask);
}

}  // namespace engine
