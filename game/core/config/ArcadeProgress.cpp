/*
 * Moves the three campaign indices after battles and settles them on entering the lobby, measuring
 * them against the lists of the registry's arcade configuration. An index equal to its list's size
 * means that level is finished, which is how a won last stage is recognised. The moves change
 * memory only; Save has to be called to keep them.
 */
#include "game/core/config/ArcadeProgress.h"

#include <climits>

#include "engine/core/Log.h"
#include "framework/persistence/Persistence.h"
#include "game/core/config/ArcadeConfigSO.h"
#include "game/core/config/Configs.h"

namespace QV {
namespace {

bool Below(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

int Count(size_t size) { return size > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size); }

}  // namespace

void ArcadeProgress::OnCombatResult(bool bWin) {
  if (!bWin) {
    CombatIndex = 0;
    return;
  }
  // Stops at INT_MAX, since overflowing a signed int is undefined.
  if (CombatIndex < INT_MAX) ++CombatIndex;
}

bool ArcadeProgress::HasCombats() const {
  const ArcadeConfigSO* config = Configs::GetArcadeConfig();
  if (config == nullptr) return false;
  const Arcade* difficulty = config->GetArcade(DifficultyIndex);
  // The chapter is bounds-checked here and indexed directly, so a position past the last chapter
  // does not log GetChapter's error.
  if (difficulty == nullptr || !Below(ChapterIndex, difficulty->Chapters.size())) return false;
  const ArcadeChapter& chapter = difficulty->Chapters[static_cast<size_t>(ChapterIndex)];
  return CombatIndex < Count(chapter.Combats.size());
}

bool ArcadeProgress::HasChapters() const {
  const ArcadeConfigSO* config = Configs::GetArcadeConfig();
  if (config == nullptr) return false;
  const Arcade* difficulty = config->GetArcade(DifficultyIndex);
  return difficulty != nullptr && ChapterIndex < Count(difficulty->Chapters.size());
}

bool ArcadeProgress::HasDifficulties() const {
  const ArcadeConfigSO* config = Configs::GetArcadeConfig();
  return config != nullptr && DifficultyIndex < Count(config->AllDifficulties.size());
}

void ArcadeProgress::NextChapter() {
  if (ChapterIndex < INT_MAX) ++ChapterIndex;
  CombatIndex = 0;
}

void ArcadeProgress::NextArcade() {
  if (DifficultyIndex < INT_MAX) ++DifficultyIndex;
  ChapterIndex = 0;
  CombatIndex = 0;
}

int ArcadeProgress::OnLobbyLoad() {
  const ArcadeConfigSO* config = Configs::GetArcadeConfig();
  if (config == nullptr) {
    // Moving on would count chapters and difficulties nobody can see; restarting the stage index
    // is what a lost run does anyway.
    engine::Log::Warning("ArcadeProgress: no arcade configuration; only the stage index is reset");
    CombatIndex = 0;
    return RESTART_CHAPTER;
  }
  // Must precede the Has checks: they mostly test upper bounds, so a negative CombatIndex would
  // count as a stage left.
  if (DifficultyIndex < 0) DifficultyIndex = 0;
  if (ChapterIndex < 0) ChapterIndex = 0;
  if (CombatIndex < 0) CombatIndex = 0;

  const int difficulties = Count(config->AllDifficulties.size());
  if (DifficultyIndex >= difficulties) {
    DifficultyIndex = difficulties;
    ChapterIndex = 0;
    CombatIndex = 0;
    return ALL_COMPLETE;
  }
  // In a chapter of three stages, CombatIndex 2 restarts it and 3 means it is finished. A chapter
  // without stages counts as finished too.
  if (HasCombats()) {
    CombatIndex = 0;
    return RESTART_CHAPTER;
  }
  // Each check judges the index just advanced, so the order matters. Finishing the last of two
  // chapters in difficulty 0 goes from (0, 1, n) to (0, 2, 0), then to (1, 0, 0).
  NextChapter();
  if (HasChapters()) return NEW_CHAPTER;
  NextArcade();
  return HasDifficulties() ? NEW_DIFFICULTY : ALL_COMPLETE;
}

void ArcadeProgress::Save() const { HBPlugin::Persistence::SaveEncrypted(SaveFileKey, *this); }

std::optional<ArcadeProgress> ArcadeProgress::Load() {
  return HBPlugin::Persistence::GetEncrypted<std::optional<ArcadeProgress>>(SaveFileKey, std::nullopt);
}

}  // namespace QV
