#pragma once
// An icon and an amount: prices and rewards on every screen.

#include <optional>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace QV {

class UIResView : public engine::Component {
 public:
  engine::Ref<engine::Image> ResImage;
  engine::Ref<engine::Text> ResAmount;
  /// Stands for the text's shadow: on or off.
  bool bShadow = false;

  /// The reward item, kept only by SetForReward (these views fly on collecting).
  const std::optional<HBPlugin::Item>& GetItem() const { return Item; }

  /// Icon and amount; nothing for a missing item or an empty UID.
  void SetBoth(const HBPlugin::Item* ItemToShow, bool bUseX);
  void SetSprite(const std::string& Type, const std::string& Sprite);
  /// The amount in decimal, "x" first when bUseX.
  void SetAmount(int Amount, bool bUseX);
  /// "Min - Max".
  void SetAmountRange(int Min, int Max);
  void SetTextColor(const glm::vec4& Color);
  void EnableShadow(bool bUseShadow) { bShadow = bUseShadow; }
  /// Keeps the item, shows its amount and its shop icon ("ShopResources", UID + "_1").
  void SetForReward(const HBPlugin::Item& Reward);

 private:
  std::optional<HBPlugin::Item> Item;
};

}  // namespace QV
