#include "game/lobby/UIChestDescription.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/lootbox/Gacha.h"
#include "framework/lootbox/LootBoxController.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Configs.h"
#include "game/core/mech/FMechPart.h"
#include "game/lobby/UIResView.h"

namespace QV {

void UIChestDescription::SetDescription(const HBPlugin::FLootBox& Box) {
  if (engine::Text* t = RewardsAmount.Get()) {
    std::string text = HBPlugin::Locale::GetText("SID_POSSIBLE_REWARDS") + "(" + std::to_string(Box.RewardAmount) + "):";
    if (bUpperCase) std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    t->SetText(text);
  }
  if (UIResView* v = HardView.Get()) v->Owner().SetActive(false);
  if (UIResView* v = SoftView.Get()) v->Owner().SetActive(false);
  ShownRarities.clear();
  std::optional<std::vector<HBPlugin::Item>> possible;
  if (QVGameInstance::Exist()) {
    if (HBPlugin::LootBoxController* c = QVGameInstance::I()->LBController.Get()) {
      if (HBPlugin::Gacha* gacha = c->GACHA.Get()) possible = gacha->GetPossibleReward(Box.GACHAuid);
    }
  }
  std::set<int> rarities;
  if (possible) {
    for (const HBPlugin::Item& item : *possible) {
      UIResView* view = item.UID == "HARD" ? HardView.Get() : item.UID == "SOFT" ? SoftView.Get() : nullptr;
      if (view != nullptr) {
        view->Owner().SetActive(true);
        view->SetAmountRange(item.Amount, item.MaxAmount);
      } else if (std::optional<Davud::FMechPart> part = Configs::GetMechPartInfo(item.UID)) {
        rarities.insert(static_cast<int>(part->Rarity));
      }
    }
  }
  std::string names;
  for (int r : rarities) {
    ShownRarities.emplace_back(Davud::RarityName(static_cast<Davud::FMechPart::ERarity>(r)));
    names += (names.empty() ? "" : " ") + ShownRarities.back();
  }
  if (engine::Text* t = Rarities.Get()) t->SetText(names);
}

}  // namespace QV
