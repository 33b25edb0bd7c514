#pragma once
// The quick match's four difficulties and the rule that picks one from the player's record.
//
// JSON form: {"Easy": address, "EasyCombatsCap": 10, "Medium": address, "MediumCombatsCap": 30,
// "Hard": address, "HardCombatsCap": 300, "VeryHard": address, "MediumQuickMatchesTodayCap": 3};
// each address names a QuickMatchCombatSettingsSO file.

#include <string>

#include "engine/json/Json.h"
#include "game/core/config/AssetRef.h"
#include "game/core/config/QuickMatchCombatSettingsSO.h"

namespace QV {

class IPlayerRecord;

class QuickMatchConfigSO {
 public:
  AssetRef<QuickMatchCombatSettingsSO> Easy;
  int EasyCombatsCap = 10;
  AssetRef<QuickMatchCombatSettingsSO> Medium;
  int MediumCombatsCap = 30;
  AssetRef<QuickMatchCombatSettingsSO> Hard;
  int HardCombatsCap = 300;
  AssetRef<QuickMatchCombatSettingsSO> VeryHard;
  int MediumQuickMatchesTodayCap = 3;

  /// The difficulty of the next quick match for `Record` (the installed player record when
  /// omitted; none counts as no battles): Easy up to EasyCombatsCap quick matches, Medium up to
  /// MediumCombatsCap, then each UTC day's first MediumQuickMatchesTodayCap matches Medium and the
  /// later ones Hard (VeryHard past HardCombatsCap). The first call of a new UTC day resets the
  /// day's counter ("Flush Quick Match!"). Null only when the chosen difficulty is unresolved.
  QuickMatchCombatSettingsSO* GetSettings() const;
  QuickMatchCombatSettingsSO* GetSettings(IPlayerRecord* Record) const;

  /// The registry's reader (catalogue rules).
  static bool FromJson(const engine::Json& json, QuickMatchConfigSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("Easy", Easy);
    v("EasyCombatsCap", EasyCombatsCap);
    v("Medium", Medium);
    v("MediumCombatsCap", MediumCombatsCap);
    v("Hard", Hard);
    v("HardCombatsCap", HardCombatsCap);
    v("VeryHard", VeryHard);
    v("MediumQuickMatchesTodayCap", MediumQuickMatchesTodayCap);
  }
};

}  // namespace QV
