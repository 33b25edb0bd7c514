/*
 * Makes the root object that mech visuals start from: one Mech wearing two materials of the same
 * shader, told apart by colour alone. The registered builder runs BuildMechVisual and drops the
 * pointer it returns, which direct callers use to go on setting up the Mech.
 */
#include "game/core/templates/MechVisualTemplate.h"

#include <glm/vec4.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "game/core/mechvisual/Mech.h"

namespace QV {

Davud::Mech* BuildMechVisual(engine::GameObject& root) {
  auto* mech = root.AddComponent<Davud::Mech>();
  mech->ActiveMaterial = engine::Material::Create("Davud/Mech", "M_Davud_Active");
  mech->ActiveMaterial->SetColor(Davud::Mech::kAddColor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  mech->InactiveMaterial = engine::Material::Create("Davud/Mech", "M_Davud_Inactive");
  mech->InactiveMaterial->SetColor(glm::vec4(0.45f, 0.45f, 0.45f, 1.0f));
  mech->InactiveMaterial->SetColor(Davud::Mech::kAddColor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  return mech;
}

void RegisterMechVisualTemplate(engine::AssetRegistry& registry) {
  registry.RegisterTemplate(kMechVisualAddress, [](engine::GameObject& root) { BuildMechVisual(root); });
}

}  // namespace QV
