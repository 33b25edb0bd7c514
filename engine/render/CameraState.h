#pragma once
// What a virtual camera asks of the real one: a pose and a lens. Blends interpolate between two.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// The lens a virtual camera gives the camera it drives. Same units and bounds as Camera.
struct LensSettings {
  float FieldOfView = 60.0f;
  float OrthographicSize = 5.0f;
  float NearClipPlane = 0.3f;
  float FarClipPlane = 1000.0f;
};

struct CameraState {
  glm::vec3 Position{0.0f};
  glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
  LensSettings Lens;

  /// Position and lens linearly, rotation along the shorter arc; t is clamped to [0, 1].
  static CameraState Lerp(const CameraState& from, const CameraState& to, float t);
};

}  // namespace engine
