/*
 * Builds the participants' records of a battle from the player's mech, the settings and random
 * draws. A caller first derives one level interval and one shuffled skin list, then makes the
 * player's record and each opponent's, passing the same TeamCounter by reference so that each
 * record made takes the next team. An opponent's mech is rolled first and its part levels are
 * drawn afterwards, over whatever the roll set. Nothing is stored here, but the draws share one
 * generator, so the order of calls affects the outcome.
 */
#include "game/combat/modes/OpponentGeneration.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Random.h"
#include "game/combat/modes/RandomNames.h"
#include "game/core/config/CombatSettingsSO.h"
#include "game/core/config/Configs.h"

namespace QV {

Vector2Int OpponentGeneration::GetMechPartLevelInterval(const Davud::FMech* PlayerMech, Vector2 Coefficients) {
  // A mech without parts has no mean level; 1 is the least level a part can have, so opponents
  // of such a mech are built as if every part were new.
  int mean = 1;
  if (PlayerMech != nullptr && PlayerMech->PartsAmount() > 0) {
    const float level = static_cast<float>(PlayerMech->GetLevel());
    // The division has to be in floats: level 13 over 4 parts is 3.25 and rounds up to 4, while
    // integers would cut it to 3 first.
    mean = engine::MathUtil::CeilToInt(level / static_cast<float>(PlayerMech->PartsAmount()));
  }
  const float meanF = static_cast<float>(mean);
  // With a mean of 4, coefficients 0.8 and 1.2 give 3.2 and 4.8, so the interval is 4 to 5.
  const int a = engine::MathUtil::CeilToInt(Coefficients.x * meanF);
  const int b = engine::MathUtil::CeilToInt(Coefficients.y * meanF);
  // Coefficients written the wrong way round would leave an inclusive draw with no value in it.
  return {std::min(a, b), std::max(a, b)};
}

std::vector<std::string> OpponentGeneration::GetAvailableSkins(const std::vector<std::string>& AIAvailableSkins,
                                                               const std::string& DefaultSkin) {
  if (AIAvailableSkins.empty()) {
    return {DefaultSkin};
  }
  std::vector<std::pair<float, std::string>> keyed;
  keyed.reserve(AIAvailableSkins.size());
  for (const std::string& skin : AIAvailableSkins) {
    // Each key is drawn once, before the sort. Drawing inside the comparison would give
    // contradictory answers, which the sort does not allow.
    keyed.emplace_back(engine::Random::Value(), skin);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  std::vector<std::string> out;
  out.reserve(keyed.size());
  for (auto& entry : keyed) {
    out.push_back(std::move(entry.second));
  }
  return out;
}

std::vector<std::string> OpponentGeneration::GetAvailableSkins(const CombatSettingsSO& Settings) {
  return GetAvailableSkins(Settings.AIAvailableSkins, Configs::GetDefaultSkin());
}

std::string OpponentGeneration::SkinForOpponent(const std::vector<std::string>& Skins, int UID) {
  if (Skins.empty()) {
    return {};
  }
  // The signed type matters: against the unsigned size, a negative UID would turn into a huge
  // positive number. A remainder takes the sign of the UID, so -1 with 3 skins gives -1 and then
  // index 2.
  const auto count = static_cast<long long>(Skins.size());
  long long index = static_cast<long long>(UID) % count;
  if (index < 0) {
    index += count;
  }
  return Skins[static_cast<std::size_t>(index)];
}

FCombatPlayer OpponentGeneration::GeneratePlayerData(std::string Name, Davud::FMech* Mech, int& TeamCounter) {
  FCombatPlayer player;
  player.UID = 0;
  player.TeamID = TeamCounter++;
  player.HeroName = std::move(Name);
  player.MechData = FCombatPlayer::ShareMech(Mech);
  return player;
}

std::optional<FCombatPlayer> OpponentGeneration::GenerateAIPlayerData(const Davud::FMech* Prototype, int UID,
                                                                      Vector2Int Interval, std::string_view SkinUID,
                                                                      int FillChance, float BetterRarityChance,
                                                                      int& TeamCounter) {
  if (Prototype == nullptr) {
    engine::Log::Error("Opponent " + std::to_string(UID) + " has no prototype mech; left out");
    return std::nullopt;
  }
  FCombatPlayer player;
  player.UID = UID;
  player.TeamID = TeamCounter++;
  player.HeroName = RandomNames::GetName();
  std::optional<Davud::FMech> mech =
      Davud::FMech::RandomFromPrototype(Prototype, SkinUID, FillChance, BetterRarityChance);
  // A roll that yields nothing still leaves the opponent a default mech, so MechData is not null.
  player.MechData = std::make_shared<Davud::FMech>(mech ? std::move(*mech) : Davud::FMech());
  SetAIMechLevel(player, Interval);
  return player;
}

int OpponentGeneration::DrawPartLevel(Vector2Int Interval) {
  const int lo = std::min(Interval.x, Interval.y);
  const int hi = std::max(Interval.x, Interval.y);
  // Range takes an exclusive upper bound; shift the draw down by one where hi + 1 would overflow.
  const int level = hi < INT_MAX
                        ? engine::Random::Range(lo, hi + 1)
                        : (lo > INT_MIN ? engine::Random::Range(lo - 1, hi) + 1 : engine::Random::Range(lo, hi));
  // An interval of 0 to 2 can draw 0, which becomes 1 here, so level 1 then comes up more often
  // than 2.
  return std::max(level, 1);
}

void OpponentGeneration::SetAIMechLevel(Davud::FMech& Mech, Vector2Int Interval) {
  // A missing part takes no draw, so the levels of later parts depend on which earlier ones are
  // present.
  for (Davud::FMech::Place* place : {&Mech.Base, &Mech.Cockpit, &Mech.Backpack, &Mech.LGun, &Mech.TGun, &Mech.RGun}) {
    if (place->has_value()) {
      (*place)->Lvl = DrawPartLevel(Interval);
    }
  }
}

void OpponentGeneration::SetAIMechLevel(FCombatPlayer& Player, Vector2Int Interval) {
  if (Player.MechData) {
    SetAIMechLevel(*Player.MechData, Interval);
  }
}

}  // namespace QV
