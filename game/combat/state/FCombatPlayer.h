#pragma once
// One participant of a battle as the game mode makes it up before set-up.

#include <memory>
#include <string>

#include "game/core/mech/FMech.h"

namespace QV {

struct FCombatPlayer {
  /// 0 for the human player; opponents 1, 2, 3 ... in the order they are made. Keys every
  /// statistic and stays with a pawn that is reused for a new opponent.
  int UID = 0;
  /// Every participant fights in a team of its own (0 for the human player).
  int TeamID = 0;
  /// Shown above the pawn and in the kill feed.
  std::string HeroName;
  /// The mech to build. The human player's points at the profile's own mech (shared, not
  /// owned: the profile outlives the battle); an opponent's is owned here.
  std::shared_ptr<Davud::FMech> MechData;

  /// A non-owning handle on a mech that lives elsewhere (the profile's); null stays null.
  static std::shared_ptr<Davud::FMech> ShareMech(Davud::FMech* Mech) {
    return std::shared_ptr<Davud::FMech>(std::shared_ptr<void>(), Mech);
  }
};

}  // namespace QV
