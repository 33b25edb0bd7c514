/*
 * On Awake this sizes a quad from the camera on its own object and hangs it under that object near
 * the far plane. The camera is measured only then, so a later change of aspect, field of view or
 * clip plane leaves the quad as it was.
 */
#include "framework/ui/CameraBGPlane.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace HBPlugin {

namespace {
// The plane sits this far in front of the far plane, inside the view but behind everything.
constexpr float kFarInset = 2.0f;
// Tiling of the material's second texture across the plane, width scaled by the aspect.
constexpr float kSecondTextureTilingX = 2.8f;
constexpr float kSecondTextureTilingY = 2.0f;
}  // namespace

engine::Mesh CameraBGPlane::BuildQuad(float w, float h) {
  engine::Mesh mesh;
  mesh.Name = kPlaneName;
  // Corners run top-left, top-right, bottom-left, bottom-right; Colors and Uv follow the same
  // order, and both triangles share the edge 1-2.
  mesh.Vertices = {{-w, h, 1.0f}, {w, h, 1.0f}, {-w, -h, 1.0f}, {w, -h, 1.0f}};
  mesh.Colors = {
      {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  mesh.Uv = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
  mesh.Triangles = {0, 1, 2, 2, 1, 3};
  return mesh;
}

void CameraBGPlane::Awake() { InitBackground(); }

engine::GameObject* CameraBGPlane::InitBackground() {
  engine::Camera* cam = Owner().GetComponent<engine::Camera>();
  if (cam == nullptr) {
    engine::Log::Error(kNoCameraError, this);
    return nullptr;
  }
  const float aspect = cam->Aspect();
  float w = 0.0f;
  float h = 0.0f;
  if (bOrtho) {
    w = cam->OrthographicSize();
    h = cam->OrthographicSize() / aspect;
  } else {
    // The mesh lies at z 1 and its object at far - 2, so the quad is really far - 1 from the
    // camera. With far 101, a 90 degree view and aspect 2, h is 100 * tan(45) = 100 and w is 200.
    h = (cam->FarClipPlane() - 1.0f) * std::tan(cam->FieldOfView() * engine::MathUtil::Deg2Rad * 0.5f);
    w = aspect * h;
  }

  engine::GameObject* plane = engine::GameObject::Create(kPlaneName);
  plane->SetLayer(0);
  auto* filter = plane->AddComponent<engine::MeshFilter>();
  filter->SharedMesh = std::make_shared<engine::Mesh>(BuildQuad(w, h));
  auto* renderer = plane->AddComponent<engine::MeshRenderer>();
  std::shared_ptr<engine::Material> material;
  if (BGPlaneMat) {
    // A copy, so that the tiling set below stays off the material assigned to BGPlaneMat.
    material = std::make_shared<engine::Material>(*BGPlaneMat);
  } else {
    engine::Log::Warning("CameraBGPlane has no gradient material; the plane is built without one", this);
  }
  renderer->SetSharedMaterial(material);
  plane->SetParent(&Owner(), false);
  plane->GetTransform().SetLocalPosition({0.0f, 0.0f, cam->FarClipPlane() - kFarInset});
  if (material)
    material->SetVector(kSecondTextureUV, {aspect * kSecondTextureTilingX, kSecondTextureTilingY, 0.0f, 0.0f});
  // The scale also multiplies the mesh's own z of 1: at 1.5 the quad moves half a unit further
  // away.
  if (Scale > 0.0f) plane->GetTransform().SetLocalScale(glm::vec3(Scale));
  return plane;
}

}  // namespace HBPlugin
