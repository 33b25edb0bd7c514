#pragma once
// Keeps a camera object only where it holds the scene's main camera: a template that carries its
// own camera switches itself off in a scene that already has one.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace HBPlugin {

class CameraToggle : public engine::Component {
 public:
  /// The camera of this object, taken when the component is created.
  engine::Ref<engine::Camera> CamComp;

 protected:
  void Awake() override;
  /// Deactivates the object unless the main camera is CamComp.
  void Start() override;
};

}  // namespace HBPlugin
