#pragma once
// The contents of a purchase or a daily deal: resource views and cards pop up one after another,
// and collecting sends the currencies and the cards flying to the hub. A loot box in the contents
// gets no view (it goes to its slot); a tap on a part card opens the upgrade popup for it.

#include <vector>

#include "engine/core/Object.h"
#include "framework/items/Item.h"
#include "framework/ui/Panel.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace QV {

class UIResView;
class UIUpgradePopup;

class NewRewardPanel : public HBPlugin::Panel {
 public:
  engine::Ref<engine::CanvasGroup> Background;
  engine::Ref<engine::Button> CollectButton;
  engine::Ref<engine::GameObject> Parent;
  /// Opened by a tap on a part card.
  engine::Ref<UIUpgradePopup> UpgradePopup;
  float Delay = 0.5f;
  float StartDelay = 0.5f;
  float Duration = 0.5f;
  std::vector<engine::Ref<UIResView>> ResList;
  std::vector<engine::Ref<engine::GameObject>> CardsList;
  bool bCollected = false;

  void Init(const std::vector<HBPlugin::Item>& Reward);
  void OnCollectClick();

 protected:
  void Start() override;
};

}  // namespace QV
