/*
 * Fills the reward summary from one box: the heading with the reward count first, then the marks
 * for what the box's table may give. Each call hides all marks before it shows the ones it finds,
 * so describing a second box leaves nothing of the first.
 */
#include "game/lobby/shop/UIShopLootboxDesc.h"

#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/core/config/Configs.h"
#include "game/core/mech/FMechPart.h"
#include "game/lobby/UIChestDescription.h"

namespace QV {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

void UIShopLootboxDesc::SetDescription(const HBPlugin::FLootBox& Box) {
  if (engine::Text* t = RewardsAmount.Get()) {
    std::string text =
        HBPlugin::Locale::GetText("SID_POSSIBLE_REWARDS") + "(" + std::to_string(Box.RewardAmount) + "):";
    // Only ASCII letters change; the bytes of accented or non-Latin characters pass through as
    // they are.
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    t->SetText(text);
  }
  SetShown(HardImage, false);
  SetShown(SoftImage, false);
  for (const engine::Ref<engine::GameObject>& cube : RarityCubes) SetShown(cube, false);
  const std::optional<std::vector<HBPlugin::Item>> possible = UIChestDescription::PossibleRewards(Box);
  // Without a table the heading is already written and the marks stay hidden.
  if (!possible) return;
  for (const HBPlugin::Item& item : *possible) {
    if (item.UID == "HARD") {
      SetShown(HardImage, true);
    } else if (item.UID == "SOFT") {
      SetShown(SoftImage, true);
    } else if (std::optional<Davud::FMechPart> part = Configs::GetMechPartInfo(item.UID)) {
      // An index past the last cube shows nothing.
      const auto index = static_cast<size_t>(part->Rarity);
      if (index < RarityCubes.size()) SetShown(RarityCubes[index], true);
    }
  }
}

}  // namespace QV
