#pragma once
// One skill of the skill catalogue: when it may be offered, how often it is drawn, and the effects
// it applies (at once, or on demand for an active skill).

#include <string>
#include <vector>

#include "game/core/catalog/FEffect.h"

namespace QV {

struct FSkill {
  /// Selects the button colours; kind D counts against the active-skill limit in offers.
  enum class EType : int { A = 0, B = 1, C = 2, D = 3, E = 4 };

  std::string UID;
  EType Type = EType::A;
  /// Lowest pawn level at which the skill may be offered.
  int UnlockLevel = 0;
  /// Draw weight in offers; 0 keeps the skill out of offers.
  int Weight = 0;
  /// How many times one owner may take it.
  int MaxAmount = 0;
  /// True: taken into the owner's active skills, used on demand, then unavailable for `Cooldown`.
  /// False: its effects apply when taken.
  bool bActive = false;
  /// Seconds between uses of an active skill.
  float Cooldown = 0.0f;
  /// Icon name.
  std::string Sprite;
  std::vector<FEffect> Effects;

  friend bool operator==(const FSkill&, const FSkill&) = default;

  template <class V>
  void Fields(V& v) {
    v("UID", UID);
    v("Type", Type);
    v("UnlockLevel", UnlockLevel);
    v("Weight", Weight);
    v("MaxAmount", MaxAmount);
    v("bActive", bActive);
    v("Cooldown", Cooldown);
    v("Sprite", Sprite);
    v("Effects", Effects);
  }
};

}  // namespace QV
