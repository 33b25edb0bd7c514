#pragma once
// Draws the particles of the ParticleSystem on the same object.

#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystemRenderer : public Renderer {};

}  // namespace engine
