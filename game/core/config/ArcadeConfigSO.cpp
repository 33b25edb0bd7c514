/*
 * Finds stages in the nested campaign lists in two ways. The strict lookups descend one level at a
 * time and give null as soon as a level is missing, while the playable ones pull each index into
 * its list first. The "current" variants take their indices from the installed player record. All
 * the pointers returned point into AllDifficulties, so they must not outlive a change to it.
 * FromJson only reads; Validate is a separate call.
 */
#include "game/core/config/ArcadeConfigSO.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "game/core/catalog/CatalogJson.h"
#include "game/core/config/ArcadeProgress.h"
#include "game/core/config/IPlayerRecord.h"

namespace QV {
namespace {

/// Index held inside [0, size); -1 for an empty list.
int HoldInside(int index, size_t size) {
  // An empty list has to leave here: last would be -1, and std::clamp is undefined when its upper
  // bound is below its lower one. With size 3, index 7 gives 2 and index -4 gives 0.
  if (size == 0) return -1;
  const int last = size > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(size) - 1;
  return std::clamp(index, 0, last);
}

// The indices are zero-based, so (0, 1, 2) gives "AllDifficulties[0].Chapters[1].Combats[2]".
std::string StagePath(size_t d, size_t c, size_t s) {
  return "AllDifficulties[" + std::to_string(d) + "].Chapters[" + std::to_string(c) + "].Combats[" + std::to_string(s) +
         "]";
}

}  // namespace

const Arcade* ArcadeConfigSO::GetArcade(int Index) const {
  if (Index < 0 || static_cast<size_t>(Index) >= AllDifficulties.size()) return nullptr;
  return &AllDifficulties[static_cast<size_t>(Index)];
}

const ArcadeChapter* ArcadeConfigSO::GetChapter(int DifficultyIndex, int ChapterIndex) const {
  const Arcade* difficulty = GetArcade(DifficultyIndex);
  // A missing difficulty ends the lookup silently; only a bad chapter index under an existing
  // difficulty logs an error.
  return difficulty != nullptr ? difficulty->GetChapter(ChapterIndex) : nullptr;
}

const ArcadeCombat* ArcadeConfigSO::GetCombat(int DifficultyIndex, int ChapterIndex, int CombatIndex) const {
  const ArcadeChapter* chapter = GetChapter(DifficultyIndex, ChapterIndex);
  return chapter != nullptr ? chapter->GetCombat(CombatIndex) : nullptr;
}

const Arcade* ArcadeConfigSO::GetArcade(const ArcadeProgress* Progress) const {
  return Progress != nullptr ? GetArcade(Progress->DifficultyIndex) : nullptr;
}

const ArcadeChapter* ArcadeConfigSO::GetChapter(const ArcadeProgress* Progress) const {
  return Progress != nullptr ? GetChapter(Progress->DifficultyIndex, Progress->ChapterIndex) : nullptr;
}

const ArcadeCombat* ArcadeConfigSO::GetCombat(const ArcadeProgress* Progress) const {
  return Progress != nullptr ? GetCombat(Progress->DifficultyIndex, Progress->ChapterIndex, Progress->CombatIndex)
                             : nullptr;
}

const Arcade* ArcadeConfigSO::GetCurrentArcade() const {
  IPlayerRecord* record = IPlayerRecord::Current();
  return record == nullptr ? GetArcade(0) : GetArcade(record->GetArcadeProgress());
}

const ArcadeChapter* ArcadeConfigSO::GetCurrentChapter() const {
  IPlayerRecord* record = IPlayerRecord::Current();
  return record == nullptr ? GetChapter(0, 0) : GetChapter(record->GetArcadeProgress());
}

const ArcadeCombat* ArcadeConfigSO::GetCurrentCombat() const {
  IPlayerRecord* record = IPlayerRecord::Current();
  return record == nullptr ? GetCombat(0, 0, 0) : GetCombat(record->GetArcadeProgress());
}

const ArcadeCombat* ArcadeConfigSO::GetPlayableCombat(int DifficultyIndex, int ChapterIndex, int CombatIndex) const {
  // Past the end of a list, everything below it is past the end too: a finished difficulty plays
  // its last chapter's last stage, not that chapter's stage of the same number.
  const int d = HoldInside(DifficultyIndex, AllDifficulties.size());
  // Null comes only from an empty list on the chosen path; a neighbouring difficulty or chapter
  // that has stages is not tried instead.
  if (d < 0) return nullptr;
  const Arcade& difficulty = AllDifficulties[static_cast<size_t>(d)];
  // True only when the index was pulled down. A negative index is pulled up to 0 and does not
  // count as past the end, so (-1, 1, 0) still asks for chapter 1 of difficulty 0.
  const bool pastDifficulty = DifficultyIndex > d;
  // INT32_MAX makes the clamp pick the last entry. With two difficulties, the second having three
  // chapters and its last chapter five stages, (2, 0, 0) gives d = 1, c = 2 and s = 4.
  const int c = HoldInside(pastDifficulty ? INT32_MAX : ChapterIndex, difficulty.Chapters.size());
  if (c < 0) return nullptr;
  const ArcadeChapter& chapter = difficulty.Chapters[static_cast<size_t>(c)];
  const bool pastChapter = pastDifficulty || ChapterIndex > c;
  const int s = HoldInside(pastChapter ? INT32_MAX : CombatIndex, chapter.Combats.size());
  if (s < 0) return nullptr;
  return &chapter.Combats[static_cast<size_t>(s)];
}

const ArcadeCombat* ArcadeConfigSO::GetCurrentPlayableCombat() const {
  IPlayerRecord* record = IPlayerRecord::Current();
  const ArcadeProgress* progress = record != nullptr ? record->GetArcadeProgress() : nullptr;
  // A missing record and a record without a position both start at the first stage here, whereas
  // GetCurrentCombat returns null for the second case.
  if (progress == nullptr) return GetPlayableCombat(0, 0, 0);
  return GetPlayableCombat(progress->DifficultyIndex, progress->ChapterIndex, progress->CombatIndex);
}

std::vector<const ArcadeCombat*> ArcadeConfigSO::AllCombats() const {
  std::vector<const ArcadeCombat*> all;
  for (const Arcade& difficulty : AllDifficulties) {
    for (const ArcadeChapter& chapter : difficulty.Chapters) {
      // Stores addresses of the stages themselves, not copies, so the result must be dropped
      // before the campaign lists change.
      for (const ArcadeCombat& combat : chapter.Combats) all.push_back(&combat);
    }
  }
  return all;
}

void ArcadeConfigSO::Validate() const {
  if (AllDifficulties.empty()) engine::Log::Warning("ArcadeConfigSO: AllDifficulties is empty, no arcade to play");
  for (size_t d = 0; d < AllDifficulties.size(); ++d) {
    const Arcade& difficulty = AllDifficulties[d];
    if (difficulty.Chapters.empty()) {
      engine::Log::Warning("ArcadeConfigSO: AllDifficulties[" + std::to_string(d) + "] has no chapters");
    }
    for (size_t c = 0; c < difficulty.Chapters.size(); ++c) {
      const ArcadeChapter& chapter = difficulty.Chapters[c];
      if (chapter.Combats.empty()) {
        engine::Log::Warning("ArcadeConfigSO: AllDifficulties[" + std::to_string(d) + "].Chapters[" +
                             std::to_string(c) + "] has no stages");
      }
      for (size_t s = 0; s < chapter.Combats.size(); ++s) {
        const ArcadeCombat& stage = chapter.Combats[s];
        const std::string path = "ArcadeConfigSO: " + StagePath(d, c, s);
        // A reference made in code holds an asset but no address, so an empty address alone is no
        // slip. An address that is set but not resolved passes too.
        if (stage.CombatSettingsSO.Address.empty() && !stage.CombatSettingsSO) {
          engine::Log::Warning(path + " names no CombatSettingsSO");
        }
        // x = 2, y = 2 passes; x = 3, y = 2 warns, because the stage would hold fewer mechs than
        // fight at once.
        if (stage.Players.x < 2 || stage.Players.y < stage.Players.x) {
          engine::Log::Warning(path + ".Players needs at least two mechs at once (x) and no fewer in the stage (y)");
        }
        // The negated comparison also catches NaN, which is never above 0; infinity is above 0 and
        // needs the second test.
        if (!(stage.AILevelCoef > 0.0f) || !std::isfinite(stage.AILevelCoef)) {
          engine::Log::Warning(path + ".AILevelCoef must be a positive number");
        }
        if (stage.MechPartLvl < 1) engine::Log::Warning(path + ".MechPartLvl must be at least 1");
      }
    }
  }
}

bool ArcadeConfigSO::FromJson(const engine::Json& json, ArcadeConfigSO& out, std::string& error) {
  return CatalogJson::Read(json, out, error, "ArcadeConfigSO");
}

}  // namespace QV
