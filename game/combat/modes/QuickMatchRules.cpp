/*
 * Turns the player's average performance, held within 0 to 1, into the part chances, target level
 * and participants of a quick match. The fuller overloads work on the values passed in, while the
 * shorter ones fetch the average, name and mech from QVGameInstance and pass them on. Start data
 * is built with the player first and the opponents after, all from the same mech.
 */
#include "game/combat/modes/QuickMatchRules.h"

#include <climits>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/MathUtil.h"
#include "game/combat/modes/OpponentGeneration.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Configs.h"
#include "game/core/config/QuickMatchCombatSettingsSO.h"
#include "game/core/profile/Stats.h"
#include "game/core/profile/User.h"

namespace QV {

float QuickMatchRules::ClampPerfomance(float Perf) {
  // A damaged saved average must not make every chance and level below NaN.
  if (!std::isfinite(Perf) || Perf <= 0.0f) {
    // Positive infinity also ends here and counts as 0, not as a perfect 1.
    return 0.0f;
  }
  return Perf >= 1.0f ? 1.0f : Perf;
}

float QuickMatchRules::CurrentPerfomance() { return ClampPerfomance(QVGameInstance::GetStat(Stats::AvPerfomance)); }

int QuickMatchRules::GetFillEmptySlotChance(const QuickMatchCombatSettingsSO& Settings, float Perf) {
  // An average of 0.75 with a setting of 25 gives 18.75, so the chance is 19.
  return engine::MathUtil::RoundToInt(ClampPerfomance(Perf) * static_cast<float>(Settings.AIFillEmptySlotsChance));
}

float QuickMatchRules::GetBetterRarityChance(const QuickMatchCombatSettingsSO& Settings, float Perf) {
  // The clamped average is finite, so only a broken setting can make the product fail the test
  // below.
  const float chance = ClampPerfomance(Perf) * Settings.AIBetterRarityPartChance;
  return std::isfinite(chance) ? chance : 0.0f;
}

std::optional<int> QuickMatchRules::GetTargetLevel(Vector2 Scale, float Perf, std::optional<int> PlayerLevel) {
  if (!PlayerLevel) {
    return std::nullopt;
  }
  const float perf = ClampPerfomance(Perf);
  // Runs in a straight line from Scale.x at performance 0 to Scale.y at 1. A scale of 0.8 to 1.2,
  // performance 0.75 and player level 10 give 1.1 x 10 = 11.
  const float target = (Scale.x + (Scale.y - Scale.x) * perf) * static_cast<float>(*PlayerLevel);
  if (!std::isfinite(target)) {
    return std::nullopt;
  }
  return engine::MathUtil::RoundToInt(target);
}

std::optional<int> QuickMatchRules::GetTargetLevel(const QuickMatchCombatSettingsSO& Settings,
                                                   std::optional<int> PlayerLevel) {
  return GetTargetLevel(Settings.AILevelScaleByPerfomance, CurrentPerfomance(), PlayerLevel);
}

std::optional<QuickMatchRules::LevelRaise> QuickMatchRules::AdjustLevelForAI(int CurrentLevel,
                                                                             std::optional<int> TargetLevel) {
  // Levels are only raised: an opponent at 12 with a target of 10 stays at 12.
  if (!TargetLevel || CurrentLevel >= *TargetLevel) {
    return std::nullopt;
  }
  // Going from level 3 to 8 gives 5 new skills. The wider type keeps a large target minus a
  // negative level from overflowing before the cap is applied.
  const long long gain = static_cast<long long>(*TargetLevel) - static_cast<long long>(CurrentLevel);
  return LevelRaise{gain > INT_MAX ? INT_MAX : static_cast<int>(gain), *TargetLevel};
}

CombatStartData QuickMatchRules::GenerateStartData(const QuickMatchCombatSettingsSO& Settings, float Perf,
                                                   std::string PlayerName, Davud::FMech* PlayerMech,
                                                   const std::string& DefaultSkin) {
  CombatStartData data;
  data.ActiveMaxPlayers = Settings.ActiveMaxPlayers;
  int teamCounter = 0;
  data.Players.push_back(OpponentGeneration::GeneratePlayerData(std::move(PlayerName), PlayerMech, teamCounter));

  const Vector2Int interval = OpponentGeneration::GetMechPartLevelInterval(PlayerMech, Settings.AIMechPartLevels);
  const std::vector<std::string> skins = OpponentGeneration::GetAvailableSkins(Settings.AIAvailableSkins, DefaultSkin);
  // The player takes one of the x places, so x = 6 makes UIDs 1 to 5, and x = 1 or less leaves the
  // player alone.
  for (int uid = 1; uid < Settings.ActiveMaxPlayers.x; ++uid) {
    std::optional<FCombatPlayer> opponent = OpponentGeneration::GenerateAIPlayerData(
        PlayerMech, uid, interval, OpponentGeneration::SkinForOpponent(skins, uid),
        GetFillEmptySlotChance(Settings, Perf), GetBetterRarityChance(Settings, Perf), teamCounter);
    if (opponent) {
      data.Players.push_back(std::move(*opponent));
    }
  }
  return data;
}

CombatStartData QuickMatchRules::GenerateStartData(const QuickMatchCombatSettingsSO& Settings) {
  if (QVGameInstance::Exist()) {
    // The player fights with the profile's own mech record, so what the battle changes on it is
    // what the profile keeps.
    User* user = QVGameInstance::I()->Usr.Get();
    if (user != nullptr && user->Data.MyMech.has_value()) {
      return GenerateStartData(Settings, CurrentPerfomance(), QVGameInstance::GetUserName(), &*user->Data.MyMech,
                               Configs::GetDefaultSkin());
    }
  }
  // Without a player's record the battle keeps a mech of its own.
  auto mech = std::make_shared<Davud::FMech>(QVGameInstance::GetUserMechData());
  CombatStartData data = GenerateStartData(Settings, QVGameInstance::Exist() ? CurrentPerfomance() : 0.0f,
                                           QVGameInstance::GetUserName(), mech.get(), Configs::GetDefaultSkin());
  // Must come after the opponents are built, since the move empties the local pointer. From here
  // the player's record keeps the mech alive once this function returns.
  data.Players.front().MechData = std::move(mech);
  return data;
}

void QuickMatchRules::OnKillCounted(int KillerUID, const std::function<void(std::string_view, int)>& UserStat) {
  if (KillerUID != 0) {
    return;
  }
  // A caller's own function receives the count instead of the profile, not in addition to it.
  if (UserStat) {
    UserStat(Stats::QMTotalKills, 1);
  } else {
    QVGameInstance::UpdateStats(Stats::QMTotalKills, 1, false);
  }
}

}  // namespace QV
