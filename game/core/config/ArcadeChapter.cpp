/*
 * Bounds-checks a stage index and returns a pointer into Combats, good only until that vector
 * changes or dies.
 */
#include "game/core/config/ArcadeChapter.h"

#include "engine/core/Log.h"

namespace QV {

const ArcadeCombat* ArcadeChapter::GetCombat(int Index) const {
  if (Index < 0 || static_cast<size_t>(Index) >= Combats.size()) {
    engine::Log::Error("Unable to find Combat with index: " + std::to_string(Index));
    return nullptr;
  }
  return &Combats[static_cast<size_t>(Index)];
}

}  // namespace QV
