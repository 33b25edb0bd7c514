/*
 * Builds the supply point's object tree in code and offers it to the asset registry as a template.
 * The pads are made under one parent, then the spawn point, labels and stage panel, and last the
 * SupplyPoint component, which is handed references to them. The registered builder calls the same
 * function and drops the pointer it returns, so a direct call and an instantiated template give
 * the same tree.
 */
#include "game/combat/supply/SupplyPointTemplate.h"

#include <glm/vec3.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/ui/Text.h"
#include "game/combat/modes/ArcadeGameMode.h"
#include "game/combat/supply/StageUnlockedPanel.h"
#include "game/combat/supply/SupplyPoint.h"

namespace QV {

namespace {

/// Triggers sit on the layer the raycasts skip, as the arena's do.
constexpr int kTriggerLayer = 2;
constexpr float kPadRadius = 1.5f;

// The trigger collider, the pad type and the PadPresence go on one object, since PadPresence
// counts the colliders that enter and leave the pad it sits beside.
void Pad(const char* Name, EPointType Type, glm::vec3 Position, engine::GameObject& Parent) {
  engine::GameObject* object = engine::GameObject::Create(Name, &Parent);
  object->SetLayer(kTriggerLayer);
  object->GetTransform().SetLocalPosition(Position);
  object->AddComponent<engine::CircleCollider2D>(kPadRadius)->SetIsTrigger(true);
  object->AddComponent<SupplyPointTriggerEnter>()->MyType = Type;
  object->AddComponent<PadPresence>();
}

}  // namespace

SupplyPoint* BuildSupplyPoint(engine::GameObject& Root) {
  engine::GameObject* pads = engine::GameObject::Create("ActionPoints", &Root);
  Pad("HealPad", EPointType::HEAL, glm::vec3(-6.0f, 4.0f, 0.0f), *pads);
  Pad("SkillPad", EPointType::SKILL, glm::vec3(6.0f, 4.0f, 0.0f), *pads);
  Pad("ExitPad", EPointType::EXIT, glm::vec3(0.0f, 12.0f, 0.0f), *pads);
  engine::GameObject* spawn = engine::GameObject::Create("SpawnPoint", &Root);
  // The heal and skill pads lie 10 units from here (6 across, 8 up) and the exit pad 16, well
  // beyond the 1.5 pad radius, so a pawn put back here has left its pad and the next step on
  // counts as a new visit.
  spawn->GetTransform().SetLocalPosition(glm::vec3(0.0f, -4.0f, 0.0f));
  engine::GameObject* heals = engine::GameObject::Create("HealsLabel", &Root);
  engine::GameObject* skills = engine::GameObject::Create("SkillsLabel", &Root);
  engine::GameObject* panelObject = engine::GameObject::Create("StageUnlockedPanel", &Root);
  auto* panel = panelObject->AddComponent<StageUnlockedPanel>();
  panelObject->SetActive(false);

  // Added once the objects it refers to exist. Its fields are filled after AddComponent returns,
  // so a constructor would still see them unset.
  auto* point = Root.AddComponent<SupplyPoint>();
  point->ActionPointsParent = engine::Ref<engine::GameObject>(pads);
  point->SpawnPoint = engine::Ref<engine::GameObject>(spawn);
  point->HealsLabel = engine::Ref<engine::Text>(heals->AddComponent<engine::Text>());
  point->SkillsLabel = engine::Ref<engine::Text>(skills->AddComponent<engine::Text>());
  point->StagePanel = engine::Ref<StageUnlockedPanel>(panel);
  return point;
}

void RegisterSupplyPointTemplate(engine::AssetRegistry& Registry) {
  Registry.RegisterTemplate(ArcadeGameMode::kSupplyPointAddress, [](engine::GameObject& root) { BuildSupplyPoint(root); });
}

}  // namespace QV
