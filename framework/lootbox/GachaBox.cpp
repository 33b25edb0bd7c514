#include "framework/lootbox/GachaBox.h"

#include <bit>
#include <limits>

#include "engine/core/Log.h"
#include "engine/math/Random.h"

namespace HBPlugin {

namespace {

constexpr int64_t kMaxTotal = std::numeric_limits<int32_t>::max();

}  // namespace

int32_t RandomInclusive(int32_t min, int32_t max) {
  if (max < min) return min;
  // Random::Range excludes its upper bound, so max + 1 is asked for unless that would overflow;
  // at the very top the range is shifted down by one instead, and the full 32-bit range is a
  // raw draw.
  if (max < std::numeric_limits<int32_t>::max()) return engine::Random::Range(min, max + 1);
  if (min > std::numeric_limits<int32_t>::min()) return engine::Random::Range(min - 1, max) + 1;
  return std::bit_cast<int32_t>(engine::Random::NextUInt());
}

void GachaBox::InitBoxWithData(const BoxData& Data) {
  UID = Data.BoxUID;
  TotalWeight = 0;
  InnerRewardList.clear();
  InnerRewardList.reserve(Data.RewardsList.size());
  bDrawsByWeight = false;
  // A negative weight counts as 0: its entry is never drawn, and the entries after it keep their
  // own share instead of having it taken away. The running total is kept in 64 bits so that no
  // authored weights can overflow it.
  int64_t total = 0;
  for (size_t i = 0; i < Data.RewardsList.size(); ++i) {
    const GachaItem& entry = Data.RewardsList[i];
    if (entry.Weight < 0) {
      engine::Log::Error("GACHA box '" + UID + "': entry " + std::to_string(i) + " has the negative weight " +
                         std::to_string(entry.Weight) + "; it is never drawn");
    } else {
      total += entry.Weight;
    }
    InnerRewardList.emplace_back();
    InnerRewardList.back().Item = entry.Item;
    InnerRewardList.back().Weight = static_cast<int32_t>(total > kMaxTotal ? kMaxTotal : total);
  }
  if (total > kMaxTotal) {
    engine::Log::Error("GACHA box '" + UID + "': the weights add up to " + std::to_string(total) +
                       ", past the 32-bit range; draws pick an entry at random instead");
  } else if (total == 0 && !InnerRewardList.empty()) {
    engine::Log::Error("GACHA box '" + UID + "': no entry has a positive weight; draws pick an entry at random");
  } else {
    bDrawsByWeight = !InnerRewardList.empty();
  }
  TotalWeight = static_cast<int32_t>(total > kMaxTotal ? kMaxTotal : total);
}

std::vector<Item> GachaBox::OpenBox(int Amount) const {
  std::vector<Item> result;
  if (Amount <= 0) return result;
  for (int i = 0; i < Amount; ++i) {
    if (std::optional<Item> reward = GenerateReward()) result.push_back(std::move(*reward));
  }
  return result;
}

std::optional<Item> GachaBox::GenerateReward() const {
  if (InnerRewardList.empty()) {
    engine::Log::Error("Rewards are null! (GACHA box '" + UID + "')");
    return std::nullopt;
  }
  if (bDrawsByWeight) {
    const int32_t r = engine::Random::Range(0, TotalWeight);
    for (const GachaItem& entry : InnerRewardList) {
      if (entry.Weight <= r) continue;
      if (!entry.Item) {
        engine::Log::Error("GACHA box '" + UID + "': the entry drawn has no item; the draw gives nothing");
        return std::nullopt;
      }
      return Item(entry.Item->Type, entry.Item->UID, RandomInclusive(entry.Item->Amount, entry.Item->MaxAmount), 0);
    }
  }
  // No entry can be drawn by weight: one configured entry is handed out as authored (its lower
  // amount, no draw), so that opening a box still gives something.
  engine::Log::Error("Couldn't generate reward by weight! (GACHA box '" + UID + "')");
  std::vector<const Item*> configured;
  configured.reserve(InnerRewardList.size());
  for (const GachaItem& entry : InnerRewardList) {
    if (entry.Item) configured.push_back(&*entry.Item);
  }
  if (configured.empty()) {
    engine::Log::Error("GACHA box '" + UID + "': no entry has an item; the draw gives nothing");
    return std::nullopt;
  }
  const int count = configured.size() > static_cast<size_t>(kMaxTotal) ? static_cast<int>(kMaxTotal)
                                                                       : static_cast<int>(configured.size());
  const Item& chosen = *configured[static_cast<size_t>(engine::Random::Range(0, count))];
  // MaxAmount 0 as for every drawn reward: the range's upper end is not a count (and a new
  // inventory entry would take it as a part's level).
  return Item(chosen.Type, chosen.UID, chosen.Amount, 0);
}

std::optional<std::vector<Item>> GachaBox::GetPossibleRewards() const {
  if (InnerRewardList.empty()) return std::nullopt;
  std::vector<Item> result;
  for (const GachaItem& entry : InnerRewardList) {
    if (!entry.Item) continue;
    Item* same = nullptr;
    for (Item& known : result) {
      if (known.Type == entry.Item->Type && known.UID == entry.Item->UID) {
        same = &known;
        break;
      }
    }
    if (same == nullptr) {
      result.push_back(*entry.Item);
      continue;
    }
    if (entry.Item->Amount < same->Amount) same->Amount = entry.Item->Amount;
    if (entry.Item->MaxAmount > same->MaxAmount) same->MaxAmount = entry.Item->MaxAmount;
  }
  return result;
}

}  // namespace HBPlugin
