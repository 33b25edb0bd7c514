#pragma once
// One arcade chapter: its icon and its stages, played in order.

#include <string>
#include <vector>

#include "game/core/config/ArcadeCombat.h"

namespace QV {

struct ArcadeChapter {
  /// Icon name; the chapter's title is the text of "SID_" + this.
  std::string SpriteUID;
  std::vector<ArcadeCombat> Combats;

  /// The stage at that index; null, with the error "Unable to find Combat with index: <index>",
  /// outside the list.
  const ArcadeCombat* GetCombat(int Index) const;

  template <class V>
  void Fields(V& v) {
    v("SpriteUID", SpriteUID);
    v("Combats", Combats);
  }
};

}  // namespace QV
