/*
 * Holds a pawn's hit points and leads damage hits and direct changes into ChangeHP, which clamps
 * the value, plays feedback and raises EventOnChange. TakeHit first checks whether the hit may
 * reach and scales it by armour, while DeltaHP does neither. BeginPlay sets the maximum but does
 * not fill HP, which starts at 0, so a new pawn needs Revive before it can take any change.
 */
#include "game/combat/health/Health.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Platform.h"
#include "framework/pool/TheObjectPool.h"
#include "game/combat/health/Damage.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/screen/PostProcessEffects.h"
#include "game/core/config/Configs.h"
#include "game/core/mechvisual/Mech.h"

namespace QV {

void Health::Awake() {
  HPCollider = engine::Component::Owner().GetComponent<engine::CircleCollider2D>();
  if (!HPCollider) engine::Log::Error("Health! Something went wrong here!", &engine::Component::Owner());
  MaxHP = std::max(1, Configs::GetBaseHealth());
}

void Health::BeginPlay(CombatPawn* OwnerToSet) {
  Owner = OwnerToSet;
  if (OwnerToSet != nullptr && OwnerToSet->MyMech) {
    const int fromMech = engine::MathUtil::RoundToInt(OwnerToSet->MyMech->GetStat("Stats", "HP"));
    // The stat is rounded before the test, so 0.4 becomes 0 and gives 44, while 0.6 becomes 1 and
    // is kept.
    MaxHP = fromMech < 1 ? 44 : fromMech;
  }
  HP = std::min(HP, MaxHP);
}

void Health::Revive() {
  HP = MaxHP;
  SetEnabled(true);
  if (HPCollider) HPCollider->SetEnabled(true);
  Percent = 1.0f;
  EventOnChange.Raise(HP, MaxHP, 0, -1);
}

void Health::DeltaHP(int Delta, int Instigator) { ChangeHP(Delta, Instigator); }

bool Health::CanBeHitBy(const Damage& Hit) const {
  if (!Enabled() || HP <= 0) return false;
  // Without friendly fire a damage never harms the pawn of the player who caused it.
  const int ownUID = Owner ? Owner->FCPlayer.UID : -1;
  // Hit points without an owner use UID -1, which is also the default instigator of a Damage, so
  // such a hit is refused unless it has friendly fire.
  return !(Hit.InstigatorID == ownUID && !Hit.bFriendlyFire);
}

bool Health::TakeHit(const Damage& Hit) {
  if (!CanBeHitBy(Hit)) return false;
  // With an ArmorMF of 0.5, an Amount of -30 takes 15 hit points.
  ChangeHP(engine::MathUtil::RoundToInt(ArmorMF * static_cast<float>(Hit.Amount)), Hit.InstigatorID);
  return true;
}

void Health::AddArmorFactor(float Factor) {
  armorFactors_.push_back(Factor);
  // The product is built anew from the whole list instead of being multiplied or divided in place,
  // so a factor of 0 can be taken away again and rounding errors do not pile up.
  float product = 1.0f;
  for (float f : armorFactors_) product *= f;
  ArmorMF = product;
}

bool Health::RemoveArmorFactor(float Factor) {
  // The comparison is exact, so a caller has to pass the same float it added. Only one match goes:
  // with 0.5 held twice, ArmorMF rises from 0.25 to 0.5.
  const auto found = std::find(armorFactors_.begin(), armorFactors_.end(), Factor);
  if (found == armorFactors_.end()) return false;
  armorFactors_.erase(found);
  float product = 1.0f;
  for (float f : armorFactors_) product *= f;
  ArmorMF = product;
  return true;
}

void Health::SetMaxHP(int NewMaxHP) {
  MaxHP = std::max(1, NewMaxHP);
  // HP 80 under a new maximum of 50 becomes 50. HP 0 stays 0, so a larger maximum does not bring
  // back a dead pawn.
  HP = std::clamp(HP, 0, MaxHP);
  Percent = static_cast<float>(HP) / static_cast<float>(MaxHP);
}

void Health::ChangeHP(int Delta, int Instigator) {
  if (HP <= 0) return;  // dead: only a revive brings it back
  // At full hit points a heal or a zero change ends here, without feedback or event.
  if (Delta >= 0 && HP >= MaxHP) return;
  // Added in 64 bits so that a huge Delta cannot overflow before the clamp. With a maximum of 100,
  // 90 plus 20 gives 100, and 10 minus 30 gives 0.
  const long long next = static_cast<long long>(HP) + Delta;
  HP = static_cast<int>(std::clamp<long long>(next, 0, MaxHP));
  Percent = static_cast<float>(HP) / static_cast<float>(MaxHP);
  PlayFeedback(Delta);
  if (HPCollider) HPCollider->SetEnabled(HP > 0);
  if (Delta < 0 && Owner && Owner->FCPlayer.UID == 0) {
    if (auto haptics = engine::Platform::Haptics()) haptics->Pulse(engine::IHaptics::HapticStrength::Light);
    ICombatHud::Current().ShowHurtVignette(0.25f);
    if (PostProcessEffects* screen = PostProcessEffects::Active()) screen->PlayVignetteEffect(true, 0.25f);
  }
  if (Delta != 0) {
    const glm::vec3 at = GetTransform().Position();
    // Heals pass -1, while each hit passes the running count and moves it on, so successive hits
    // get different values.
    const int direction = Delta > 0 ? -1 : DirectionIndex++;
    HBPlugin::TheObjectPool::PlayVFX("DamageHPVisual", at, glm::quat(1, 0, 0, 0));
    ICombatHud::Current().ShowDamageNumber(at, Delta, direction);
  }
  // Raised last, so listeners find HP, Percent and the collider already up to date. Delta is not
  // cut to what was applied: a hit of -30 on 10 hit points still reports -30.
  EventOnChange.Raise(HP, MaxHP, Delta, Instigator);
}

void Health::PlayFeedback(int Delta) {
  if (!Owner || !Owner->MyMech) return;
  const glm::vec3 at = GetTransform().Position() + glm::vec3(0.0f, -1.0f, -4.0f);
  if (Delta < 0) {
    Owner->MyMech->Blink(HurtBlinkColor, HurtBlinkTime);
    HBPlugin::TheObjectPool::Get("BP_VFX_Hurt", at, glm::quat(1, 0, 0, 0), true);
  } else {
    const glm::quat turn = Delta > 0 ? engine::MathUtil::Euler(glm::vec3(0.0f, 180.0f, 0.0f)) : glm::quat(1, 0, 0, 0);
    HBPlugin::TheObjectPool::Get("BP_VFX_Heal", at, turn, true);
  }
}

}  // namespace QV
