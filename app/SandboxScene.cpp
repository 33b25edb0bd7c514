#include "app/SandboxScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace qvapp {

void SandboxPilot::Update() {
  const glm::vec2 axis = engine::Input::MovementAxis();
  const glm::vec3 delta(axis.x * Speed * engine::Time::DeltaTime(), axis.y * Speed * engine::Time::DeltaTime(), 0.0f);
  GetTransform().Translate(delta);
  distance_ += static_cast<double>(glm::length(delta));
}

void RegisterSandboxScene(engine::World& world) {
  world.RegisterScene(kSandboxScene, [](engine::World&) {
    engine::GameObject* pilot = engine::GameObject::Create("Pilot");
    pilot->SetTag("Player");
    pilot->AddComponent<SandboxPilot>();
  });
}

}  // namespace qvapp
