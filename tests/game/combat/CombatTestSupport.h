#pragma once
// A battle in a fresh test world: the combat layer matrix, a registry holding the catalogues a
// case gives it, an object pool with the battle's templates, and pawns bound to plain controllers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/pool/TheObjectPool.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/CombatPawnFactory.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/effects/EffectsController.h"
#include "game/combat/health/Health.h"
#include "game/combat/pawns/CombatMovement2D.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/weapons/CombatFirePower.h"
#include "game/combat/weapons/CombatGun.h"
#include "game/core/config/Configs.h"
#include "support/TestWorld.h"

namespace qvtest {

inline QV::FEffect MakeEffect(std::string uid, std::string kind, float duration, std::vector<float> values,
                              bool unique = false, bool ticking = false) {
  QV::FEffect e;
  e.UID = std::move(uid);
  e.ImplUID = std::move(kind);
  e.Duration = duration;
  e.FVals = std::move(values);
  e.bUnique = unique;
  e.bTicking = ticking;
  return e;
}

inline QV::FProjectile MakeProjectile(std::string uid, float damage, float speed, float range, float lifetime = 0.0f,
                                      std::string spawnOnDestroy = "") {
  QV::FProjectile p;
  p.UID = std::move(uid);
  p.Damage = damage;
  p.Speed = speed;
  p.Range = range;
  p.Lifetime = lifetime;
  p.SpawnOnDestroy = std::move(spawnOnDestroy);
  return p;
}

inline QV::FGun MakeGun(std::string id, float cooldown, std::vector<QV::FShotData> shots, float damageMF = 1.0f) {
  QV::FGun g;
  g.ID = std::move(id);
  g.FireCooldown = cooldown;
  g.DamageMF = damageMF;
  g.Shots = std::move(shots);
  return g;
}

inline QV::FShotData Shot(std::string bullet, float delay = 0.0f, float scatter = 0.0f, bool random = false) {
  QV::FShotData s;
  s.BulletUID = std::move(bullet);
  s.Delay = delay;
  s.ScatterAngle = scatter;
  s.bRndAngle = random;
  return s;
}

class CombatRig {
 public:
  TestWorld tw;
  QV::Configs* Registry = nullptr;
  HBPlugin::TheObjectPool* Pool = nullptr;
  std::vector<std::unique_ptr<QV::FEffect>> Records;

  /// The registry holds these projectiles, effects and skills; the pool is made with the first pawn
  /// or by MakePool.
  explicit CombatRig(std::vector<QV::FProjectile> projectiles = {}, std::vector<QV::FEffect> effects = {},
                     std::vector<QV::FSkill> skills = {}) {
    QV::CombatLayers::Setup();
    Registry = engine::GameObject::Create("Configs")->AddComponent<QV::Configs>();
    Registry->AllProjectiles = std::make_shared<QV::ProjectilesSO>();
    Registry->AllProjectiles->AllProjectiles = std::move(projectiles);
    Registry->AllEffects = std::make_shared<QV::EffectsConfigSO>();
    Registry->AllEffects->Data = std::move(effects);
    Registry->AllEffects->OnEnable();
    Registry->AllSkills = std::make_shared<QV::AllSkillsSO>();
    Registry->AllSkills->Skills = std::move(skills);
    Registry->AllSkills->OnEnable();
  }

  void MakePool(int perKind = 8) {
    if (Pool != nullptr) return;
    engine::GameObject* go = engine::GameObject::Create("ObjectPool");
    go->SetActive(false);
    Pool = go->AddComponent<HBPlugin::TheObjectPool>();
    QV::CombatTemplates::DescribePools(*Pool, Registry->AllProjectiles.get(), perKind);
    go->SetActive(true);
  }

  /// A pawn with a plain controller (or the one given), alive at `position`.
  QV::CombatPawn* Spawn(int uid, int team, glm::vec3 position, std::vector<QV::FGun> guns = {}, int maxHP = 100,
                        QV::CombatPawnController* controller = nullptr) {
    MakePool();
    if (controller == nullptr) {
      controller =
          engine::GameObject::Create("Controller" + std::to_string(uid))->AddComponent<QV::CombatPawnController>();
    }
    QV::PawnSetup setup;
    setup.Player.UID = uid;
    setup.Player.TeamID = team;
    setup.Player.HeroName = "Pawn" + std::to_string(uid);
    setup.Position = position;
    setup.Guns = std::move(guns);
    setup.MaxHP = maxHP;
    return QV::CombatPawnFactory::Spawn(setup, *controller);
  }

  /// An effect record kept alive for the test (effects point at their records).
  const QV::FEffect* Keep(QV::FEffect effect) {
    Records.push_back(std::make_unique<QV::FEffect>(std::move(effect)));
    return Records.back().get();
  }

  /// Applies the record to the pawn and steps one frame so it activates.
  void Apply(QV::CombatPawn* pawn, QV::FEffect effect) {
    pawn->Controller->ApplyEffect(Keep(std::move(effect)));
    tw.Step();
  }
};

}  // namespace qvtest
