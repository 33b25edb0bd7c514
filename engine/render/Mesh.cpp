/*
 * Empties a mesh's geometry and checks that its lists agree. The check stops at the first fault
 * found and leaves the error text alone when the mesh passes.
 */
#include "engine/render/Mesh.h"

namespace engine {

// The name is kept.
void Mesh::Clear() {
  Vertices.clear();
  Colors.clear();
  Uv.clear();
  Normals.clear();
  Triangles.clear();
}

bool Mesh::IsValid(std::string* error) const {
  auto fail = [error](std::string what) {
    if (error != nullptr) *error = std::move(what);
    return false;
  };
  const size_t n = Vertices.size();
  if (!Colors.empty() && Colors.size() != n)
    return fail("colours: " + std::to_string(Colors.size()) + " for " + std::to_string(n) + " vertices");
  if (!Uv.empty() && Uv.size() != n)
    return fail("texture coordinates: " + std::to_string(Uv.size()) + " for " + std::to_string(n) + " vertices");
  if (!Normals.empty() && Normals.size() != n)
    return fail("normals: " + std::to_string(Normals.size()) + " for " + std::to_string(n) + " vertices");
  if (Triangles.size() % 3 != 0)
    return fail("triangles: " + std::to_string(Triangles.size()) + " indices is not whole triangles");
  // Without vertices every index fails here, while a mesh with neither vertices nor triangles
  // passes.
  for (size_t i = 0; i < Triangles.size(); ++i) {
    const int index = Triangles[i];
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // value.
    if (index < 0 || static_cast<size_t>(index) >= n)
      return fail("triangles: index " + std::to_string(index) + " at " + std::to_string(i) + " names no vertex");
  }
  return true;
}

}  // namespace engine
