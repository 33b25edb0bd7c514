/*
 * Colours a mine's circle by who laid it and, when the inherited trigger check spawns the
 * explosion, arms that object, announces the detonation and pools the mine.
 */
#include "game/combat/health/SpawnMine.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/pool/PoolExtensionMethods.h"
#include "game/combat/health/Damage.h"

namespace QV {

void SpawnMine::SetInstigator(int Instigator) {
  SpawnObjectOnTrigger::SetInstigator(Instigator);
  if (CircleUnderTheMine) CircleUnderTheMine->Color = Instigator == 0 ? FriendColor : EnemyColor;
}

engine::GameObject* SpawnMine::OnObjectSpawned(Health* HPComp) {
  engine::GameObject* spawned = SpawnObjectOnTrigger::OnObjectSpawned(HPComp);
  if (spawned != nullptr && HPComp != nullptr) {
    if (auto* damage = spawned->GetComponent<QV::Damage>()) {
      damage->Amount = -Damage;
      damage->BeginPlay(InstigatorID, false);
    }
    // Reset only after BeginPlay has taken the id, so the explosion still carries the mine's
    // placer.
    InstigatorID = -1;
    EventOnDetonate.Raise(this);
    HBPlugin::PoolExtensionMethods::CustomDestroy(&Owner());
  }
  return spawned;
}

}  // namespace QV
