/*
 * Copies the main camera's facing in LateUpdate. Looking along the camera's forward, not at its
 * position, keeps off-centre objects parallel to the screen.
 */
#include "framework/ui/FaceToCamera.h"

#include "engine/core/GameObject.h"

namespace HBPlugin {

void FaceToCamera::OnEnable() { FaceToMe = engine::Ref<engine::Camera>(engine::Camera::Main()); }

void FaceToCamera::LateUpdate() {
  const engine::Camera* cam = FaceToMe.Get();
  if (cam == nullptr) return;
  const engine::Transform& view = cam->GetTransform();
  engine::Transform& t = GetTransform();
  t.LookAt(t.Position() + view.Forward(), view.Up());
}

}  // namespace HBPlugin
