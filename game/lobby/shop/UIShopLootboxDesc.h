#pragma once
// The reward summary on a shop box tile: how many rewards the box gives, whether it may hold hard
// or soft currency, and one cube per rarity of the parts it may hold. The box tile's template
// binds it to the tile, which describes its box when it is filled.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/lootbox/FLootBox.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace QV {

class UIShopLootboxDesc : public engine::Component {
 public:
  engine::Ref<engine::Text> RewardsAmount;
  engine::Ref<engine::GameObject> SoftImage;
  engine::Ref<engine::GameObject> HardImage;
  /// One cube per part rarity, by rarity index.
  std::vector<engine::Ref<engine::GameObject>> RarityCubes;

  /// "SID_POSSIBLE_REWARDS" with the reward count, upper-cased; the currency marks and each
  /// rarity's cube shown once for what the box's table may give, everything else hidden.
  void SetDescription(const HBPlugin::FLootBox& Box);
};

}  // namespace QV
