/*
 * Draws weighted rewards from tables prepared in advance. Init turns each authored definition into
 * a ready table and copies the multi-boxes; the opening methods then find a table by UID and leave
 * the drawing to it. Until Init has run with an asset, look-ups find nothing and openings give no
 * rewards.
 */
#include "framework/lootbox/Gacha.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"

namespace HBPlugin {

void Gacha::Init(const GachaConfigSO* GConfig) {
  // Pointers handed out earlier by FindBox and GetMultiBox point into these vectors and become
  // invalid here.
  GachaBoxes.clear();
  MultiBoxes.clear();
  if (GConfig == nullptr) {
    engine::Log::Error("Gacha: no reward-table asset to initialise from", this);
    return;
  }
  GachaBoxes.reserve(GConfig->Boxes.size());
  for (const BoxData& data : GConfig->Boxes) {
    GachaBoxes.emplace_back();
    GachaBoxes.back().InitBoxWithData(data);
  }
  MultiBoxes = GConfig->MultiBoxes;
}

const GachaBox* Gacha::FindBox(std::string_view BoxUID) const {
  for (const GachaBox& box : GachaBoxes) {
    if (box.UID == BoxUID) return &box;
  }
  return nullptr;
}

std::optional<std::vector<Item>> Gacha::OpenBox(std::string_view BoxUID, int Amount) const {
  const GachaBox* box = FindBox(BoxUID);
  if (box == nullptr) return std::nullopt;
  return box->OpenBox(Amount);
}

std::vector<Item> Gacha::OpenMultiBox(std::string_view UID) const {
  std::vector<Item> result;
  const GachaMultiBox* multi = GetMultiBox(UID);
  if (multi == nullptr) return result;
  for (const Item& part : multi->GachaBoxes) {
    // The upper bound is excluded: Amount 1 and MaxAmount 3 give one or two draws, not three.
    const int draws = engine::Random::Range(part.Amount, part.MaxAmount);
    std::optional<std::vector<Item>> rewards = OpenBox(part.UID, draws);
    // A part whose UID names no table is skipped, and the other parts still add their rewards.
    if (rewards) result.insert(result.end(), rewards->begin(), rewards->end());
  }
  return result;
}

const GachaMultiBox* Gacha::GetMultiBox(std::string_view UID) const { return FindMultiBox(MultiBoxes, UID); }

std::optional<std::vector<Item>> Gacha::GetPossibleReward(std::string_view BoxUID) const {
  const GachaBox* box = FindBox(BoxUID);
  if (box == nullptr) return std::nullopt;
  return box->GetPossibleRewards();
}

}  // namespace HBPlugin
