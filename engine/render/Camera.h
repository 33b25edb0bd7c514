#pragma once
// A view of the scene from its object's world pose: perspective or orthographic, with the
// conversions between world, viewport and screen points that game code asks for.
//
// Conventions (those of the phone engine): the camera looks along its forward (+z) axis with its
// up (+y) axis up; viewport coordinates run from (0, 0) at the bottom left to (1, 1) at the top
// right, screen coordinates likewise in pixels of the Screen; the z of a viewport or screen point
// is the depth, the distance along the camera's forward axis. The object's scale is ignored.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Ray.h"

namespace engine {

class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  /// The first enabled camera (in the order they were enabled) of the current world whose object
  /// is active and tagged "MainCamera"; null when there is none.
  static Camera* Main();

  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
  /// Vertical field of view in degrees, kept within [0.00001, 179].
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  /// Half the vertical size of the orthographic view in world units, at least 0.00001.
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float halfHeight);
  /// Clip planes in world units along forward. Near is at least 0.01; far stays beyond near.
  float NearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance);
  float FarClipPlane() const { return far_; }
  void SetFarClipPlane(float distance);

  /// Width / height: the screen's aspect unless one was set.
  float Aspect() const;
  /// Fixes the aspect (a render target of another shape); a value that is not a positive finite
  /// number is refused. ResetAspect follows the screen again.
  void SetAspect(float aspect);
  void ResetAspect() { aspectOverride_ = 0.0f; }
  /// The pixel size of the view: the screen's.
  int PixelWidth() const;
  int PixelHeight() const;

  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  /// `viewport.z` (or `screen.z`) is the depth of the world point wanted. In perspective, depth 0
  /// gives the camera's position.
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  /// The ray from the near plane through the point (its z is ignored): from the camera's position
  /// outward in perspective, along forward in orthographic.
  Ray ViewportPointToRay(const glm::vec3& viewport) const;
  Ray ScreenPointToRay(const glm::vec3& screen) const;

  /// World space to camera space (x right, y up, z forward), for a renderer.
  glm::mat4 WorldToCameraMatrix() const;
  /// Camera space to clip space: w is the depth in perspective; x, y and z in [-w, w] are inside
  /// the view (z from the near to the far plane).
  glm::mat4 ProjectionMatrix() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Half the view's height and width at `depth` (depth is ignored in orthographic).
  glm::vec2 HalfExtents(float depth) const;

  bool orthographic_ = false;
  float fieldOfView_ = 60.0f;
  float orthographicSize_ = 5.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float aspectOverride_ = 0.0f;  // 0: follow the screen
};

}  // namespace engine
