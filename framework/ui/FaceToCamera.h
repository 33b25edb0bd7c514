#pragma once
// A billboard: after every frame's updates the object turns as the camera is turned (forward
// along the camera's forward, up along its up), so labels and sprites in the scene face the screen.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace HBPlugin {

class FaceToCamera : public engine::Component {
 public:
  /// The main camera, taken whenever the component is enabled.
  engine::Ref<engine::Camera> FaceToMe;

 protected:
  void OnEnable() override;
  void LateUpdate() override;
};

}  // namespace HBPlugin
