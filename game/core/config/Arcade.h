#pragma once
// One arcade difficulty: its icon and its chapters, played in order.

#include <string>
#include <vector>

#include "game/core/config/ArcadeChapter.h"

namespace QV {

struct Arcade {
  /// Icon name; the lobby loads "ArcadeDifficulties/" + this + ".png".
  std::string SpriteUID;
  std::vector<ArcadeChapter> Chapters;

  /// The chapter at that index; null, with the error "Unable to find chapter with index: <index>",
  /// outside the list.
  const ArcadeChapter* GetChapter(int Index) const;

  template <class V>
  void Fields(V& v) {
    v("SpriteUID", SpriteUID);
    v("Chapters", Chapters);
  }
};

}  // namespace QV
