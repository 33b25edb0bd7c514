#pragma once
// A gradient background: a quad that fills the camera's view just before its far plane, with one
// vertex colour channel per corner (red top-left, green top-right, blue bottom-left, alpha
// bottom-right) for the material to blend its four corner colours by. Goes on the camera's object.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace HBPlugin {

class CameraBGPlane : public engine::Component {
 public:
  /// The gradient material; the plane wears a copy of it.
  std::shared_ptr<engine::Material> BGPlaneMat;
  /// Size the plane from the orthographic size instead of the field of view.
  bool bOrtho = false;
  /// Scale of the plane on every axis when above 0.
  float Scale = 0.0f;

  static constexpr const char* kPlaneName = "Gradient Plane";
  static constexpr const char* kSecondTextureUV = "_SecondTextureUV";
  static constexpr const char* kNoCameraError = "[ERROR] CameraGradientBackground must be attached to the Camera!";

  /// Builds the plane under the camera (another one on every call). Without a camera on this
  /// object it logs kNoCameraError and builds nothing. Returns the plane, or null.
  engine::GameObject* InitBackground();

  /// The quad's mesh for half-width `w` and half-height `h`, at z 1. Its two triangles wind
  /// clockwise as seen from the camera, the front face of the phone engine's convention.
  static engine::Mesh BuildQuad(float w, float h);

 protected:
  void Awake() override;
};

}  // namespace HBPlugin
