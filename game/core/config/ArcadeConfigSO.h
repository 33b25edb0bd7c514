#pragma once
// The arcade campaign: difficulties of chapters of stages, and the lookups of a position in it.
//
// JSON form: {"AllDifficulties": [{"SpriteUID", "Chapters": [{"SpriteUID", "Combats": [
// {"Players": {"x","y"}, "AILevelCoef", "AIPrototype": FMech, "MechPartLvl", "SubMode",
// "CombatSettingsSO": address}]}]}]}.

#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "game/core/config/Arcade.h"

namespace QV {

class ArcadeProgress;

class ArcadeConfigSO {
 public:
  std::vector<Arcade> AllDifficulties;

  /// The difficulty at that index; null outside the list (quietly).
  const Arcade* GetArcade(int Index) const;
  /// Through Arcade::GetChapter and ArcadeChapter::GetCombat (which log a missing index); null
  /// when any level is missing.
  const ArcadeChapter* GetChapter(int DifficultyIndex, int ChapterIndex) const;
  const ArcadeCombat* GetCombat(int DifficultyIndex, int ChapterIndex, int CombatIndex) const;
  /// The same with a position's indices; null for a null position.
  const Arcade* GetArcade(const ArcadeProgress* Progress) const;
  const ArcadeChapter* GetChapter(const ArcadeProgress* Progress) const;
  const ArcadeCombat* GetCombat(const ArcadeProgress* Progress) const;
  /// The same with the installed player's position: index 0 for every level when no player
  /// record is installed, null when the record holds no position.
  const Arcade* GetCurrentArcade() const;
  const ArcadeChapter* GetCurrentChapter() const;
  const ArcadeCombat* GetCurrentCombat() const;

  /// The stage to play for a position: its own stage when it exists, otherwise the nearest one
  /// inside the campaign (each index held inside its list), so a position past the last stage (a
  /// finished campaign, a damaged record) plays the last stage instead of nothing. Null only for
  /// a campaign without stages on that path. Quiet: no lookup errors.
  const ArcadeCombat* GetPlayableCombat(int DifficultyIndex, int ChapterIndex, int CombatIndex) const;
  /// The same for the installed player's position (index 0 without a record, the first stage
  /// for a record without a position).
  const ArcadeCombat* GetCurrentPlayableCombat() const;

  /// Every stage in campaign order.
  std::vector<const ArcadeCombat*> AllCombats() const;

  /// Logs (does not refuse) authoring slips as warnings: a difficulty without chapters, a
  /// chapter without stages, a stage without settings, player counts that cannot make a match,
  /// a part level below 1, a level factor that is not positive.
  void Validate() const;

  /// The registry's reader (catalogue rules).
  static bool FromJson(const engine::Json& json, ArcadeConfigSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("AllDifficulties", AllDifficulties);
  }
};

}  // namespace QV
