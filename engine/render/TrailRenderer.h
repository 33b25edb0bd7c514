#pragma once
// Draws a fading trail behind a moving object (wheel tracks, projectiles).

#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
 public:
  /// Seconds a point of the trail lasts.
  float TrailTime = 5.0f;
  bool Emitting = true;
  /// World units across at the object and at the tail's end; the width runs linearly between.
  float StartWidth = 1.0f;
  float EndWidth = 1.0f;
};

}  // namespace engine
