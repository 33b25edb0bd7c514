#pragma once
// Draws the mesh of the MeshFilter on the same object.

#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {};

}  // namespace engine
