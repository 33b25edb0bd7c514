#pragma once
// A pawn's hit points. Every change goes through here: hits from damage components (scaled by the
// armour), direct changes from effects, and changes of the maximum. Raises EventOnChange after
// every accepted change and on revive.
//
// A dead pawn (HP 0) takes no change at all until it is revived, so its death is seen once.

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class CircleCollider2D;
}

namespace QV {

class CombatPawn;
class Damage;

class Health : public engine::Component {
 public:
  /// (HP, MaxHP, requested Delta, instigator UID or -1).
  using OnChange = engine::Event<int, int, int, int>;
  OnChange EventOnChange;

  int MaxHP = 100;
  int HP = 0;
  glm::vec4 HurtBlinkColor{1.0f, 0.2f, 0.2f, 1.0f};
  float HurtBlinkTime = 0.15f;
  /// The circle collider beside this component; enabled exactly while HP is above 0.
  engine::Ref<engine::CircleCollider2D> HPCollider;
  float Percent = 1.0f;
  engine::Ref<CombatPawn> Owner;
  /// Multiplies hits taken through damage components: the product of ArmorFactors.
  float ArmorMF = 1.0f;
  /// Counts the hits shown as damage numbers.
  int DirectionIndex = 0;

  /// Takes the maximum from the owner's mech stat "HP" (44 when below 1); without a mech the
  /// maximum stays as it is.
  void BeginPlay(CombatPawn* OwnerToSet);
  /// Full hit points, collider on, event (HP, MaxHP, 0, -1).
  void Revive();
  /// A direct change (not scaled by armour).
  void DeltaHP(int Delta, int Instigator);
  /// A hit of a damage component. False when it cannot reach this pawn: dead, disabled, or its
  /// own instigator's damage without friendly fire. True when it reached (even for 0 after armour).
  bool TakeHit(const Damage& Hit);
  /// Whether TakeHit would accept the damage now.
  bool CanBeHitBy(const Damage& Hit) const;

  /// Armour factors of the running armour effects; ArmorMF is their product.
  void AddArmorFactor(float Factor);
  /// Takes one equal factor away; false when none was present.
  bool RemoveArmorFactor(float Factor);
  const std::vector<float>& ArmorFactors() const { return armorFactors_; }

  /// A new maximum (at least 1), hit points clamped to it. No event: callers follow it with a change.
  void SetMaxHP(int NewMaxHP);

  bool Live() const { return HP > 0; }

 protected:
  void Awake() override;

 private:
  void ChangeHP(int Delta, int Instigator);
  void PlayFeedback(int Delta);

  std::vector<float> armorFactors_;
};

}  // namespace QV
