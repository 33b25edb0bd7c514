/*
 * Builds small coloured meshes, wraps them in a mesh filter and renderer, and sets up the camera
 * that frames the field. Paint sizes the colour list from the vertex list, so a mesh needs its
 * vertices before it is painted. A finished mesh goes to AddShape, or to AddShapeChild when it
 * should sit on a child object of its own. The functions keep no state between calls.
 */
#include "game/combat/CombatShapes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/templates/PartShapes.h"

namespace QV::CombatShapes {

void Paint(engine::Mesh& mesh, const glm::vec4& colour) { mesh.Colors.assign(mesh.Vertices.size(), colour); }

std::shared_ptr<engine::Mesh> Block(float height, const glm::vec4& colour, std::string name) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->Name = std::move(name);
  shapes::AddBox(*mesh, glm::vec3(-0.5f, -0.5f, -height), glm::vec3(0.5f, 0.5f, 0.0f));
  Paint(*mesh, colour);
  return mesh;
}

std::shared_ptr<engine::Mesh> Pillar(float radius, float height, const glm::vec4& colour, std::string name,
                                     int segments) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->Name = std::move(name);
  // The centre lies half the height above the ground: a height of 0.3 puts it at z -0.15, spanning
  // -0.3 to 0. Fewer than three segments could not enclose an area, hence the lower limit.
  shapes::AddCylinderZ(*mesh, glm::vec3(0.0f, 0.0f, -height * 0.5f), height, radius, radius, std::max(3, segments));
  Paint(*mesh, colour);
  return mesh;
}

std::shared_ptr<engine::Mesh> Floor(const glm::vec2& min, const glm::vec2& max, const glm::vec4& colour) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->Name = "Floor";
  mesh->Vertices = {{min.x, min.y, 0.0f}, {max.x, min.y, 0.0f}, {max.x, max.y, 0.0f}, {min.x, max.y, 0.0f}};
  mesh->Normals.assign(4, glm::vec3(0.0f, 0.0f, -1.0f));
  mesh->Triangles = {0, 1, 2, 0, 2, 3};
  Paint(*mesh, colour);
  return mesh;
}

std::shared_ptr<engine::Mesh> PawnBody() {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->Name = "PawnBody";
  // Hull, turret, then a barrel pointing along +x; the darker turret reads as the top.
  shapes::AddCylinderZ(*mesh, glm::vec3(0.0f, 0.0f, -0.3f), 0.6f, 0.8f, 0.7f, 12);
  // Must run before the boxes are added: it colours the hull alone, and the resize below gives
  // just the new vertices the darker shade.
  Paint(*mesh, kPawnColour);
  shapes::AddBox(*mesh, glm::vec3(-0.4f, -0.4f, -1.0f), glm::vec3(0.4f, 0.4f, -0.6f));
  shapes::AddBox(*mesh, glm::vec3(0.3f, -0.12f, -0.92f), glm::vec3(1.2f, 0.12f, -0.68f));
  mesh->Colors.resize(mesh->Vertices.size(), kPawnColour * glm::vec4(0.55f, 0.55f, 0.55f, 1.0f));
  return mesh;
}

engine::MeshRenderer* AddShape(engine::GameObject& object, std::shared_ptr<engine::Mesh> mesh,
                               const std::string& materialName) {
  object.AddComponent<engine::MeshFilter>()->SharedMesh = std::move(mesh);
  auto* renderer = object.AddComponent<engine::MeshRenderer>();
  // A mesh may be shared between objects, but the material is made per call, so TintPawn colours
  // one pawn without touching the others.
  renderer->SetSharedMaterial(engine::Material::Create("Standard", materialName));
  return renderer;
}

engine::MeshRenderer* AddShapeChild(engine::GameObject& parent, const std::string& name,
                                    std::shared_ptr<engine::Mesh> mesh, const std::string& materialName) {
  return AddShape(*engine::GameObject::Create(name, &parent), std::move(mesh), materialName);
}

void TintPawn(engine::GameObject& pawnRoot, const glm::vec4& colour) {
  // The name has to match the child that CombatTemplates::Pawn creates.
  engine::GameObject* body = pawnRoot.FindChild("Body");
  if (body == nullptr) return;
  if (auto* renderer = body->GetComponent<engine::MeshRenderer>()) {
    if (auto material = renderer->SharedMaterial()) material->SetColor(colour);
  }
}

engine::Camera* CreateBattleCamera(const glm::vec2& centre, const glm::vec2& size, float aspect, float tiltDegrees) {
  constexpr float kDistance = 40.0f;
  engine::GameObject* object = engine::GameObject::Create("Main Camera");
  object->SetTag(engine::Camera::kMainCameraTag);
  // Turned about x so the view looks down on the field from its -y side.
  const glm::quat turn = glm::angleAxis(glm::radians(-tiltDegrees), glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::vec3 forward = turn * glm::vec3(0.0f, 0.0f, 1.0f);
  // At 25 degrees forward is about (0, 0.42, 0.91), which places the camera 16.9 towards -y and
  // 36.3 above the ground.
  object->GetTransform().SetPosition(glm::vec3(centre, 0.0f) - forward * kDistance);
  object->GetTransform().SetRotation(turn);
  auto* camera = object->AddComponent<engine::Camera>();
  camera->SetOrthographic(true);
  camera->SetFarClipPlane(kDistance * 3.0f);
  const float safeAspect = std::isfinite(aspect) && aspect > 0.0f ? aspect : 16.0f / 9.0f;
  // The tilt shortens the field's depth on screen by the cosine.
  const float halfHeight = 0.5f * size.y * std::cos(glm::radians(tiltDegrees));
  // Divided by the aspect to express the width as a half height. A 40 by 30 field at 16:9 and 25
  // degrees needs 13.6 for its depth and 11.25 for its width, so 13.6 wins and becomes about 14.3
  // with the margin.
  const float halfWidth = 0.5f * size.x / safeAspect;
  // The lower limit of 1 keeps a field without extent from giving a size of zero.
  camera->SetOrthographicSize(std::max({halfHeight, halfWidth, 1.0f}) * 1.05f);
  return camera;
}

}  // namespace QV::CombatShapes
