#pragma once
// A part card, in the wardrobe's lists and in the reward panels: the part's picture, its rarity
// frame and label, and for an owned part its level and cards held over cards needed for the next
// level. A reward card also shows "x" + the amount won, and its equipped mark when the lobby's
// preview wears the part.
//
// Every card follows the upgrades of its part on its own: it listens to the application's
// part-upgrade event while it exists.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"
#include "framework/items/ItemWithPrice.h"
#include "game/core/mech/FMechPart.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace QV {

class QVGameInstance;

class UIInventoryItemView : public engine::Component {
 public:
  using ClickHandler = std::function<void(UIInventoryItemView*)>;

  engine::Ref<engine::Text> NameLabel;
  engine::Ref<engine::Text> LevelLabel;
  /// "{held}/{needed}" cards and their ratio, shown for owned parts.
  engine::Ref<engine::Text> AmountLabel;
  engine::Ref<engine::Slider> ProgressSlider;
  engine::Ref<engine::GameObject> CanUpgradeImage;
  engine::Ref<engine::GameObject> LockedView;
  engine::Ref<engine::Image> MainImage;
  engine::Ref<engine::GameObject> SelectedFrame;
  engine::Ref<engine::GameObject> EquippedMark;
  engine::Ref<engine::Image> EquippedMarkImage;
  /// The rarity frame (coloured by the catalogue's rarity colours) and its label.
  engine::Ref<engine::Image> RarityFrame;
  engine::Ref<engine::Text> RarityLabel;
  /// "x" + the amount won, on reward cards.
  engine::Ref<engine::Text> RewardsAmountLabel;
  engine::Ref<engine::Button> Button;
  Davud::FMechPart Part;
  HBPlugin::ItemWithPrice Price;
  /// The player's item (type and UID of the part, Amount the cards, MaxAmount the level); empty UID when not owned.
  HBPlugin::Item UserItem;
  bool bRewardView = false;
  ClickHandler OnClick;

  /// A card with its elements under `parent`, named after the part; a press calls OnClick.
  static UIInventoryItemView* Build(engine::GameObject* parent, const std::string& name);

  bool IsOwned() const { return !UserItem.UID.empty(); }
  /// Shows the part with its price entry and, when owned, the player's item.
  void Init(const HBPlugin::ItemWithPrice& PriceEntry, const Davud::FMechPart& PartData, const HBPlugin::Item* Owned);
  /// A reward card for a won part item: the player's item and a fresh catalogue copy of the part
  /// by the item's UID ("Unable to find Data for: ..." logged when the catalogue has none), the
  /// amount won, and the equipped mark when the preview wears the part. Nothing without the
  /// application instance.
  void InitForReward(const HBPlugin::Item& Reward, ClickHandler OnTap);
  /// A reward card for a won skin: its icon, its name and the amount won; no level, no cards.
  void InitForSkinReward(const HBPlugin::Item& Reward);
  /// Whether the card shows a catalogue part (a reward card of an unknown UID does not).
  bool HasPartData() const { return !Part.UID.empty(); }
  /// Cards over the requirement of the next level.
  float CardsRatio() const;
  void SetSelected(bool bSelected);
  /// The equipped mark, in the active (entry 0) or inactive (entry 1) colour; hidden when !bEquipped.
  void SetEquipped(bool bEquipped, bool bActive);
  void IndicateEquippedInRewarded();
  bool IsEquippedMarked() const;
  bool IsSelectedMarked() const;
  void Refresh();
  /// The player's item after a change (its cards and level).
  void Refresh(const HBPlugin::Item& Stored);

 protected:
  void OnDestroy() override;

 private:
  void OnPartUpgraded(const HBPlugin::Item& Upgraded);
  void Subscribe();
  engine::Ref<QVGameInstance> instance_;
};

}  // namespace QV
