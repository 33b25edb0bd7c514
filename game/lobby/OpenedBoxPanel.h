#pragma once
// The opening of a loot box: the background fades in, the chest plays and bursts, the rewards pop
// up one after another (0.5 s apart after the burst), a button offers to double a common or
// uncommon box's rewards for an advertisement, and collecting sends the currencies and cards
// flying to the hub (or, in a battle, hands them to the end-of-combat screen).
//
// While the doubling advertisement runs both buttons are locked, so a collect tap cannot end the
// panel and lose the doubling; the doubling is granted at most once and collecting happens once.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/items/Item.h"
#include "framework/lootbox/FLootBox.h"
#include "framework/ui/Panel.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace QV {

class UIResView;
class UIUpgradePopup;

class OpenedBoxPanel : public HBPlugin::Panel {
 public:
  static constexpr const char* kAdPlacement = "double_lootbox";
  /// Seconds of the chest animation from its start to its burst, at speed 1.
  static constexpr float kChestSeconds = 1.4f;
  static constexpr float kButtonSeconds = 0.4f;

  engine::Ref<engine::CanvasGroup> Background;
  engine::Ref<engine::GameObject> BoxShadow;
  engine::Ref<engine::Image> BoxImage;
  engine::Ref<engine::Button> CollectButton;
  engine::Ref<engine::Button> AdButton;
  engine::Ref<engine::Button> ChestButton;
  /// Where the reward views are made.
  engine::Ref<engine::GameObject> Parent;
  /// Opened by a tap on a part card.
  engine::Ref<UIUpgradePopup> UpgradePopup;
  float Delay = 0.5f;
  float StartDelay = 0.5f;
  float Duration = 0.5f;
  float AnimSpeedUpValue = 7.0f;
  float AnimSpeed = 1.0f;
  std::vector<engine::Ref<UIResView>> ResList;
  std::vector<engine::Ref<engine::GameObject>> CardsList;
  std::vector<HBPlugin::Item> Reward;
  HBPlugin::FLootBox Box;
  bool bCanBeDoubled = false;
  bool bBurst = false;
  bool bDoubled = false;
  bool bCollected = false;
  bool bAdRunning = false;
  /// Scene time of the burst (tests measure the pop-ups from it).
  double BurstTime = -1.0;
  /// Outside the lobby (the end of a battle), collecting hands the reward views here instead of
  /// sending them flying to the hub.
  std::function<void(const std::vector<engine::Ref<engine::GameObject>>&, const std::vector<engine::Ref<UIResView>>&)>
      OnCollected;

  void Init(const HBPlugin::FLootBox& MyBox, const std::vector<HBPlugin::Item>& Rewards);
  /// A tap while the chest plays: the chest plays sevenfold faster.
  void SpeedUpAnimation();
  void OnCollectClick();
  void OnAdClick();
  bool CanShowAd() const;
  /// The chest's burst: the rewards pop up.
  void Burst();

 protected:
  void Start() override;

 private:
  /// The view of one reward (none for a loot box).
  engine::GameObject* MakeView(const HBPlugin::Item& item);
  void PopIn(engine::GameObject& view, float delay);
  void ShowButton(engine::Button* button, float delay);
  void OnAdFinished(bool bSuccess);
  double chestStarted_ = -1.0;
};

/// Builds the opened-box panel on a template's root (the lobby's, and the end of a battle's).
void BuildOpenedBoxPanel(engine::GameObject& root);

}  // namespace QV
