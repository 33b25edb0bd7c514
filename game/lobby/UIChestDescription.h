#pragma once
// A box's possible rewards inside the box popup: how many rewards it gives, the hard and soft
// currency ranges, and one rarity marker per rarity of the parts it may hold (lowest first).
//
// The markers are siblings: the template marker is the first child of their parent and the
// parent's last two children are other elements. Further markers reuse the template's siblings
// and are copied from the template when there are too few.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"
#include "framework/lootbox/FLootBox.h"

namespace engine {
class Text;
}
namespace Davud {
class UIRarityPart;
}

namespace QV {

class UIResView;

class UIChestDescription : public engine::Component {
 public:
  engine::Ref<engine::Text> RewardsAmount;
  engine::Ref<UIResView> HardView;
  engine::Ref<UIResView> SoftView;
  /// The template rarity marker.
  engine::Ref<Davud::UIRarityPart> UIRarityPart;
  bool bUpperCase = false;
  /// The rarities of the last description, lowest first.
  std::vector<std::string> ShownRarities;

  void SetDescription(const HBPlugin::FLootBox& Box);
  /// The possible rewards of the box's gacha table through the loot-box controller; nothing
  /// without an instance, controller, gacha or table.
  static std::optional<std::vector<HBPlugin::Item>> PossibleRewards(const HBPlugin::FLootBox& Box);

 private:
  void ShowRarityMarkers(const std::vector<int>& Rarities);
};

}  // namespace QV
