#pragma once
// A battle with the real HUD: the combat rig's world and pool, a main camera looking at the
// arena, the HUD built over it, and a UI driver to tap and read it by path.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiDriver.h"
#include "game/combat_hud/CombatHud.h"
#include "game/combat_hud/CombatHudBuilder.h"
#include "game/combat_hud/CombatUI.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace qvtest {

inline constexpr const char* kHud = "CombatHUD";
inline std::string HudPath(const std::string& rest) { return std::string(kHud) + "/" + rest; }

class HudRig : public CombatRig {
 public:
  engine::Camera* Camera = nullptr;
  QV::CombatHud* Hud = nullptr;
  QV::CombatUI* UI = nullptr;
  engine::UiDriver Driver;

  explicit HudRig(std::vector<QV::FProjectile> projectiles = {}, std::vector<QV::FEffect> effects = {},
                  std::vector<QV::FSkill> skills = {})
      : CombatRig(std::move(projectiles), std::move(effects), std::move(skills)), Driver(tw.World()) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag(engine::Camera::kMainCameraTag);
    cameraObject->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -20.0f));
    Camera = cameraObject->AddComponent<engine::Camera>();
    Camera->SetOrthographic(true);
    Camera->SetOrthographicSize(12.0f);
    MakePool();
    Hud = QV::CombatHudBuilder::Build();
    UI = Hud->Root.Get();
    tw.Step();
  }
};

}  // namespace qvtest
