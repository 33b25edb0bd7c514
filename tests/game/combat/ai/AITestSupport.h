#pragma once
// Opponents in a test battle: a walkable field with a navigation mesh, pawns bound to AI
// controllers on their own agents, and plain pawns to be seen, chased and avoided.

#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshBuildSource.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/combat/ai/AIAgent.h"
#include "game/combat/ai/AIBlackBoard.h"
#include "game/combat/ai/AIController.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace qvtest {

inline QV::FSkill ActiveSkill(std::string uid, float cooldown = 10.0f) {
  QV::FSkill skill;
  skill.UID = std::move(uid);
  skill.bActive = true;
  skill.Cooldown = cooldown;
  skill.Effects.push_back(MakeEffect(skill.UID + "_FX", "ANIM_TRIGGER", 0.0f, {}));
  return skill;
}

class AIRig : public CombatRig {
 public:
  /// A field of 80 x 60 around the origin, meshed for agents of radius 1.
  /// Opponents carry one gun of range 20 (a keep distance of 10 to 25), hitting for 1.
  explicit AIRig(std::vector<QV::FSkill> skills = {})
      : CombatRig({MakeProjectile("Slug", -1.0f, 30.0f, 20.0f)}, {}, std::move(skills)) {
    engine::NavMeshBuildSource source;
    source.SetRectangle(glm::vec2(0.0f), glm::vec2(80.0f, 60.0f));
    engine::NavMeshBuildSettings settings;
    settings.AgentRadius = 1.0f;
    settings.CellSize = 0.25f;
    EXPECT_TRUE(engine::NavMesh::Build(source, settings));
  }

  /// The level track opponents are made with (none unless set).
  std::shared_ptr<const HBPlugin::ProgressConfigSO> Levels;

  /// An opponent at `position`, alive, its controller not yet active.
  QV::AIController* Opponent(int uid, glm::vec3 position, int maxHP = 100, float speed = 5.0f) {
    MakePool();
    engine::GameObject* agent = QV::AIAgent::Create(position);
    auto* controller = engine::GameObject::Create("AI" + std::to_string(uid))->AddComponent<QV::AIController>();
    controller->InitAI(agent);
    QV::PawnSetup setup;
    setup.Player.UID = uid;
    setup.Player.TeamID = uid;
    setup.Player.HeroName = "Opponent" + std::to_string(uid);
    setup.Position = position;
    setup.MaxHP = maxHP;
    setup.Speed = speed;
    setup.Agent = agent;
    setup.Levels = Levels;
    setup.Guns.push_back(MakeGun("Gun", 1.0f, {Shot("Slug")}));
    QV::CombatPawnFactory::Spawn(setup, *controller);
    return controller;
  }

  static float Distance2D(const QV::CombatPawn* a, const glm::vec3& b) {
    return glm::distance(glm::vec2(a->GetTransform().Position()), glm::vec2(b));
  }
};

}  // namespace qvtest
