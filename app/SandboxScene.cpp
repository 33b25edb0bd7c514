/*
 * Builds a small playable scene: a camera, a flat ground slab and a box that the movement input
 * drives. Registering only hands the world a callback, and the objects are made when that callback
 * runs. Both visible shapes take the same path: BoxMesh makes the geometry and AddShape attaches
 * it with a material of its own. After that SandboxPilot moves its object in its Update and sums
 * the distance covered.
 */
#include "app/SandboxScene.h"

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace qvapp {

// Moves in x and y only, so the pilot stays at its z. Scaling by the frame time makes the speed
// independent of the step: at full deflection on one axis, a 0.1 s frame moves it 0.5 units.
void SandboxPilot::Update() {
  const glm::vec2 axis = engine::Input::MovementAxis();
  const glm::vec3 delta(axis.x * Speed * engine::Time::DeltaTime(), axis.y * Speed * engine::Time::DeltaTime(), 0.0f);
  GetTransform().Translate(delta);
  // Adds the length of the step rather than the distance from the start, so going out and back
  // counts both ways. The sum is a double so that small steps still register once the total is
  // large.
  distance_ += static_cast<double>(glm::length(delta));
}

namespace {

/// An axis-aligned box of the given size centred on the origin, one colour per face direction
/// left to the material.
std::shared_ptr<engine::Mesh> BoxMesh(const char* name, glm::vec3 size) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->Name = name;
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3 n : normals) {
    // Two axes across the face.
    const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    // With v = n x u, u x v gives n again on each of the six faces, so one corner order winds them
    // all the same way relative to their normals.
    const glm::vec3 v = glm::cross(n, u);
    const int first = static_cast<int>(mesh->Vertices.size());
    for (const glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
      // The sum in brackets has 1 or -1 in each component, and h scales it to the box. For size
      // (40, 24, 0.5), h is (20, 12, 0.25), and the first corner of the +x face is (1, -1, -1) * h
      // = (20, -12, -0.25).
      mesh->Vertices.push_back((n + u * c.x + v * c.y) * h);
      mesh->Normals.push_back(n);
      mesh->Uv.push_back((c + 1.0f) * 0.5f);
    }
    // Two triangles share the diagonal from corner 0 to corner 2. Faces don't share vertices,
    // since each needs its own normal, so the box has 24 vertices and 36 indices.
    for (const int i : {0, 1, 2, 0, 2, 3}) mesh->Triangles.push_back(first + i);
  }
  return mesh;
}

// Takes over the caller's mesh pointer and creates a new material per call, named after the
// object, so the shapes are coloured independently.
void AddShape(engine::GameObject& object, std::shared_ptr<engine::Mesh> mesh, const glm::vec4& color) {
  object.AddComponent<engine::MeshFilter>()->SharedMesh = std::move(mesh);
  auto material = engine::Material::Create("Sandbox/Lit", object.Name());
  material->SetColor(color);
  object.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

}  // namespace

void RegisterSandboxScene(engine::World& world) {
  world.RegisterScene(kSandboxScene, [](engine::World&) {
    // Seen from in front of the plane the pilot moves in (x right, y up), as from above.
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->SetTag(engine::Camera::kMainCameraTag);
    eye->GetTransform().SetPosition({0.0f, 0.0f, -14.0f});
    eye->AddComponent<engine::Camera>()->SetFieldOfView(60.0f);

    engine::GameObject* ground = engine::GameObject::Create("Ground");
    // The slab is 0.5 deep, so it spans z 0.75 to 1.25. The pilot's box reaches z 0.6, which
    // leaves a gap of 0.15 between them.
    ground->GetTransform().SetPosition({0.0f, 0.0f, 1.0f});
    AddShape(*ground, BoxMesh("Ground", {40.0f, 24.0f, 0.5f}), {0.25f, 0.32f, 0.28f, 1.0f});

    engine::GameObject* pilot = engine::GameObject::Create("Pilot");
    pilot->SetTag("Player");
    pilot->AddComponent<SandboxPilot>();
    AddShape(*pilot, BoxMesh("Pilot", {1.2f, 1.2f, 1.2f}), {0.95f, 0.55f, 0.15f, 1.0f});
  });
}

}  // namespace qvapp
