#pragma once
// Draws a mesh deformed by a skeleton (the mech bases' legs). The bones are the animator's
// business; here it is a renderer with its own mesh.

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> SharedMesh;
};

}  // namespace engine
