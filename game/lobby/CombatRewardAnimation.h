#pragma once
// The rewards of the last battle, played on every arrival in the lobby: new loot boxes fly from
// the middle of the screen into their slots (0.15 s apart) and are acknowledged when the last one
// lands; the rating and soft-currency rewards fly into the currency bar, which first shows the
// soft amount from before the battle. A finished arcade chapter then shows the new-chapter panel.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
}  // namespace engine

namespace QV {

class UILootBox;

class CombatRewardAnimation : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kWaitSeconds = 1.0f;
  static constexpr float kFlightSeconds = 0.5f;
  static constexpr float kBetweenBoxes = 0.15f;

  engine::Ref<engine::Image> MainImage;
  engine::Ref<engine::GameObject> LootboxPart;
  engine::Ref<engine::CanvasGroup> CGroup;
  engine::Ref<engine::CanvasGroup> Overlay;
  std::vector<engine::Ref<UILootBox>> Lootboxes;
  /// The images flying, one per new box, in slot order.
  std::vector<engine::Ref<engine::GameObject>> Flying;
  HBPlugin::Item RatingItem;
  HBPlugin::Item GoldItem;
  /// Scene times at which each box's flight started (tests read them).
  std::vector<double> FlightStarts;
  bool bFinished = false;

  void Init(const std::vector<engine::Ref<UILootBox>>& Boxes);

 private:
  void FlyBoxes();
  void FlyResources();
  void OnBoxesLanded();
};

}  // namespace QV
