/*
 * Draws battle scenes, works out match rewards and logs authoring slips for one kind of battle.
 * GetSceneName takes names out of AvailableScenes, which lives in the settings object, so everyone
 * holding the same object draws from one bag; the other methods here are const. GetReward sends
 * each reward item it keeps through AddItem, which adds the achievement bonus and appends the
 * result.
 */
#include "game/core/config/CombatSettingsSO.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Random.h"

namespace QV {
namespace {

bool IsCurrency(const HBPlugin::Item& item) {
  return item.Type == "Resource" && (item.UID == "SOFT" || item.UID == "HARD");
}

// The product of two 32-bit values always fits in 64 bits, so clamping afterwards is enough:
// 100000 x 100000 gives 2147483647 instead of wrapping.
int32_t SaturatingMultiply(int32_t a, int32_t b) {
  const int64_t product = static_cast<int64_t>(a) * static_cast<int64_t>(b);
  return static_cast<int32_t>(std::clamp<int64_t>(product, INT32_MIN, INT32_MAX));
}

}  // namespace

std::string CombatSettingsSO::LogName() const {
  return std::string(ClassName()) + " '" + (Name.empty() ? std::string("(unnamed)") : Name) + "'";
}

void CombatSettingsSO::WarnEffects(const std::vector<FEffect>& Effects, const char* Field) const {
  for (size_t i = 0; i < Effects.size(); ++i) {
    const std::string problem = FEffect::Check(Effects[i]);
    if (!problem.empty()) {
      engine::Log::Warning(LogName() + ": " + Field + "[" + std::to_string(i) + "]: " + problem);
    }
  }
}

std::string CombatSettingsSO::GetSceneName() {
  // The refill waits until the bag is empty, so the last scene of one pass can also be the first
  // of the next. AvailableScenes is listed in Fields too, so a bag may start out partly used.
  if (AvailableScenes.empty()) AvailableScenes = SceneNames;
  if (AvailableScenes.empty()) {
    // Drawing from an empty bag would index past its end; the caller's scene load then refuses
    // the empty name and the player stays where they are.
    engine::Log::Error(LogName() + ": no scene names to draw a battle scene from");
    return {};
  }
  const size_t size = AvailableScenes.size();
  const int count = size > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
  const size_t index = static_cast<size_t>(engine::Random::Range(0, count));
  // The name is moved out before erase closes the gap: with A, B, C and index 1, B is returned and
  // A, C stay in the bag.
  std::string scene = std::move(AvailableScenes[index]);
  AvailableScenes.erase(AvailableScenes.begin() + static_cast<std::ptrdiff_t>(index));
  return scene;
}

std::vector<HBPlugin::Item> CombatSettingsSO::GetReward(float Perfomance, int AchievementCount) const {
  std::vector<HBPlugin::Item> result;
  // NaN has to go first: `p < MinPerfomanceForResourceReward` is false for NaN, which would let
  // the currencies through.
  const float p = std::isnan(Perfomance) ? 0.0f : Perfomance;

  if (const HBPlugin::ProgressConfigSO* track = PerfomanceReward.Get()) {
    int32_t currentRequired = 0;
    int32_t nextRequired = 0;
    // The track sees the unclamped performance, so 1.2 asks for the level at 120, while the items
    // below stop at their full amount. The two required values are outputs of GetLevel that are
    // not needed here.
    const int32_t level = track->GetLevel(engine::MathUtil::RoundToInt(p * 100.0f), currentRequired, nextRequired);
    if (const HBPlugin::Item* reward = track->GetReward(level)) result.push_back(*reward);
  }

  const float share = engine::MathUtil::Clamp01(p);
  for (const HBPlugin::Item& item : CombatReward) {
    if (item.Type.empty() && item.UID.empty()) continue;
    // The comparison is strict, so a performance exactly at the minimum still pays currencies;
    // other items are kept at any performance.
    if (p < MinPerfomanceForResourceReward && IsCurrency(item)) continue;
    // The span is taken in 64 bits: MaxAmount - Amount can leave the 32-bit range.
    const double span = static_cast<double>(static_cast<int64_t>(item.MaxAmount) - item.Amount);
    // Amount 10, MaxAmount 30 and a share of 0.5 give 10 + 20 x 0.5 = 20.
    const float amount = static_cast<float>(item.Amount) + static_cast<float>(span) * share;
    AddItem(item, engine::MathUtil::RoundToInt(amount), AchievementCount, result);
  }
  return result;
}

void CombatSettingsSO::AddItem(const HBPlugin::Item& RewardItem, int InitialAmount, int AchievementCount,
                               std::vector<HBPlugin::Item>& List) const {
  int32_t bonus = 0;
  if (AchievementCount > 0) {
    // With a BonusItemRewardPercent of 0.1 and MaxAmount 25, 2.5 rounds up to 3, so four
    // achievements add 12. A percent of 0 still gives one item per achievement.
    const int perAchievement =
        std::max(1, engine::MathUtil::CeilToInt(BonusItemRewardPercent * static_cast<float>(RewardItem.MaxAmount)));
    bonus = SaturatingMultiply(AchievementCount, perAchievement);
  }
  HBPlugin::Item entry = RewardItem;
  entry.Amount = HBPlugin::SaturatingAdd(InitialAmount, bonus);
  entry.MaxAmount = bonus;
  List.push_back(std::move(entry));
}

void CombatSettingsSO::Validate() const {
  if (SceneNames.empty()) engine::Log::Warning(LogName() + ": SceneNames is empty, no battle scene can host it");
  for (size_t i = 0; i < SceneNames.size(); ++i) {
    if (SceneNames[i].empty()) {
      engine::Log::Warning(LogName() + ": SceneNames[" + std::to_string(i) + "] is empty");
    }
  }
  // The negated comparison also catches NaN, which fails every ordering test; isfinite is there
  // for infinity.
  if (!(MatchTimeSec > 0.0f) || !std::isfinite(MatchTimeSec)) {
    engine::Log::Warning(LogName() + ": MatchTimeSec must be a positive number of seconds");
  }
  if (ActiveMaxPlayers.x < 2 || ActiveMaxPlayers.y < ActiveMaxPlayers.x) {
    engine::Log::Warning(LogName() +
                         ": ActiveMaxPlayers needs at least two mechs at once (x) and no fewer in the match (y)");
  }
  WarnEffects(AIEffects, "AIEffects");
  WarnEffects(PlayerEffects, "PlayerEffects");
  if (!(MinHintTime >= 0.0f)) engine::Log::Warning(LogName() + ": MinHintTime must not be negative");
}

}  // namespace QV
