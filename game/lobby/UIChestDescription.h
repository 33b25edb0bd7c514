#pragma once
// A box's possible rewards inside the box popup: how many rewards it gives, the hard and soft
// currency ranges, and the rarities of the parts it may hold (lowest first).

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/lootbox/FLootBox.h"

namespace engine {
class Text;
}

namespace QV {

class UIResView;

class UIChestDescription : public engine::Component {
 public:
  engine::Ref<engine::Text> RewardsAmount;
  engine::Ref<UIResView> HardView;
  engine::Ref<UIResView> SoftView;
  /// The rarity names shown, lowest first.
  engine::Ref<engine::Text> Rarities;
  bool bUpperCase = false;
  /// The rarities of the last description, lowest first.
  std::vector<std::string> ShownRarities;

  void SetDescription(const HBPlugin::FLootBox& Box);
};

}  // namespace QV
