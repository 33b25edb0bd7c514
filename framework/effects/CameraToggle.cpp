#include "framework/effects/CameraToggle.h"

#include "engine/core/GameObject.h"

namespace HBPlugin {

void CameraToggle::Awake() { CamComp = engine::Ref<engine::Camera>(Owner().GetComponent<engine::Camera>()); }

void CameraToggle::Start() {
  // Compared as handles: a destroyed camera and no main camera both read as null and match, as
  // the phone engine's comparison of a missing camera with a missing main camera did.
  if (engine::Camera::Main() != CamComp.Get()) Owner().SetActive(false);
}

}  // namespace HBPlugin
