/*
 * Bounds-checks a chapter index and returns a pointer into Chapters, good only until that vector
 * changes or dies.
 */
#include "game/core/config/Arcade.h"

#include "engine/core/Log.h"

namespace QV {

const ArcadeChapter* Arcade::GetChapter(int Index) const {
  if (Index < 0 || static_cast<size_t>(Index) >= Chapters.size()) {
    engine::Log::Error("Unable to find chapter with index: " + std::to_string(Index));
    return nullptr;
  }
  return &Chapters[static_cast<size_t>(Index)];
}

}  // namespace QV
