/*
 * Fills a box's description from its gacha table. SetDescription writes the reward count, hides
 * what the previous box showed, then walks the possible rewards once, showing currency ranges
 * directly and collecting part rarities. The collected rarities go to ShowRarityMarkers, which
 * reuses or clones sibling markers. The same component serves one box after another, so each call
 * has to reset the views before filling them.
 */
#include "game/lobby/UIChestDescription.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "framework/locale/Locale.h"
#include "framework/lootbox/Gacha.h"
#include "framework/lootbox/LootBoxController.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Configs.h"
#include "game/core/mech/FMechPart.h"
#include "game/lobby/UIResView.h"
#include "game/lobby/shop/UIRarityPart.h"

namespace QV {

// Each link from game instance to gacha may be absent. The caller then still shows the reward
// count, but no currency and no markers.
std::optional<std::vector<HBPlugin::Item>> UIChestDescription::PossibleRewards(const HBPlugin::FLootBox& Box) {
  if (!QVGameInstance::Exist()) return std::nullopt;
  HBPlugin::LootBoxController* c = QVGameInstance::I()->LBController.Get();
  HBPlugin::Gacha* gacha = c != nullptr ? c->GACHA.Get() : nullptr;
  if (gacha == nullptr) return std::nullopt;
  return gacha->GetPossibleReward(Box.GACHAuid);
}

void UIChestDescription::SetDescription(const HBPlugin::FLootBox& Box) {
  if (engine::Text* t = RewardsAmount.Get()) {
    std::string text = HBPlugin::Locale::GetText("SID_POSSIBLE_REWARDS") + "(" + std::to_string(Box.RewardAmount) + "):";
    // The parameter is an unsigned char because toupper is undefined for negative values, which a
    // plain char can hold.
    if (bUpperCase) std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    t->SetText(text);
  }
  // Both currencies are hidden first and shown again below if the table lists them, so a range
  // from the previous box cannot linger.
  if (UIResView* v = HardView.Get()) v->Owner().SetActive(false);
  if (UIResView* v = SoftView.Get()) v->Owner().SetActive(false);
  ShownRarities.clear();
  const std::optional<std::vector<HBPlugin::Item>> possible = PossibleRewards(Box);
  // The set merges parts of equal rarity and orders them by enum value, which gives one marker per
  // rarity, lowest first.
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
  std::vector<int> sorted(rarities.begin(), rarities.end());
  // Filled before the markers are touched, so the list is right even when there is no marker
  // template.
  for (int r : sorted) ShownRarities.emplace_back(Davud::RarityName(static_cast<Davud::FMechPart::ERarity>(r)));
  ShowRarityMarkers(sorted);
}

void UIChestDescription::ShowRarityMarkers(const std::vector<int>& Rarities) {
  Davud::UIRarityPart* marker = UIRarityPart.Get();
  if (marker == nullptr) return;
  engine::GameObject& tpl = marker->Owner();
  engine::GameObject* parent = tpl.Parent();
  if (parent == nullptr) return;
  const int reserved = 2;  // the parent's last two children are not markers
  // Counted afresh on each call because every clone below adds a child to the parent.
  const auto count = [parent] { return static_cast<int>(parent->ChildCount()); };
  // Hides old markers but not the template at 0 or the last two children: with five children, 1
  // and 2 are hidden.
  for (int i = 1; i <= count() - 1 - reserved; ++i) {
    if (engine::GameObject* child = parent->Child(static_cast<size_t>(i))) child->SetActive(false);
  }
  // A box without parts shows no marker, not the one a previous box left on the template.
  tpl.SetActive(!Rarities.empty());
  // Also guards the front() call below, which needs at least one rarity.
  if (Rarities.empty()) return;
  const auto set = [](Davud::UIRarityPart& view, int rarity) {
    const auto r = static_cast<Davud::FMechPart::ERarity>(rarity);
    view.SetRarityColors(r, std::string(), rarity);
  };
  set(*marker, Rarities.front());
  for (size_t i = 1; i < Rarities.size(); ++i) {
    const int index = static_cast<int>(i);
    // True while a marker already stands at this index. With the template and two reserved
    // children, index 1 is not below 3 - 2, so a copy is made; the count is then 4, and index 2
    // needs a copy too.
    if (index < count() - reserved) {
      engine::GameObject* child = parent->Child(i);
      if (child == nullptr) continue;
      child->SetActive(true);
      Davud::UIRarityPart* view = child->GetComponent<Davud::UIRarityPart>();
      if (view == nullptr) {
        engine::Log::Error("Something went wrong here!", this);
        continue;
      }
      set(*view, Rarities[i]);
    } else {
      engine::GameObject* copy = engine::UI::CloneSubtree(tpl, parent);
      if (copy == nullptr) continue;
      copy->SetName("Rarity" + std::to_string(index));
      // Moves the copy to its marker position, which keeps the two reserved elements last and the
      // markers in rarity order.
      copy->SetSiblingIndex(index);
      if (Davud::UIRarityPart* view = copy->GetComponent<Davud::UIRarityPart>()) set(*view, Rarities[i]);
    }
  }
}

}  // namespace QV
