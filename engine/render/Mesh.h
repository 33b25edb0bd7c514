#pragma once
// Geometry built in code (background planes and the like): vertices with optional per-vertex
// colours, texture coordinates and normals, and triangles as triples of vertex indices.

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

struct Mesh {
  std::string Name;
  std::vector<glm::vec3> Vertices;
  /// Empty, or one per vertex.
  std::vector<glm::vec4> Colors;
  std::vector<glm::vec2> Uv;
  std::vector<glm::vec3> Normals;
  /// Three indices per triangle.
  std::vector<int> Triangles;

  void Clear();
  /// True when every per-vertex list is empty or as long as Vertices, the triangle list is whole
  /// triples and every index names a vertex. Otherwise `error` says what is wrong.
  bool IsValid(std::string* error = nullptr) const;
};

}  // namespace engine
