#pragma once
// The box popup. For a slot it offers to start the unlock (or says the opening limit is reached),
// to speed the unlock up by an advertisement, or to open the box at once for hard currency at
// ceil(seconds left / seconds per coin); it follows the controller and closes when its slot is
// emptied. For the shop it offers one box, or as many as the player can pay (at most five).
//
// Every action acts on the box the popup shows: it is compared with the slot's current box first,
// so a popup left over from an earlier state never starts, speeds up or opens another box. Opening
// at once opens first and takes the price only when the box did open; a button whose request runs
// refuses further presses.

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/items/Item.h"
#include "framework/lootbox/FLootBox.h"
#include "framework/lootbox/FLootBoxStore.h"
#include "framework/ui/PopupPanel.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace HBPlugin {
class LootBoxController;
}

namespace QV {

class UIResView;
class UIChestDescription;

class LootboxPanel : public HBPlugin::PopupPanel {
 public:
  static constexpr int kSpeedUpSeconds = 1800;
  static constexpr int kMaxBoxesAtOnce = 5;
  static constexpr const char* kAdPlacement = "speed_up";

  engine::Ref<engine::Button> OpenButton;
  engine::Ref<engine::Button> SpeedupButton;
  engine::Ref<engine::Button> UnlockButton;
  engine::Ref<engine::Button> OpenForHardButton;
  engine::Ref<engine::GameObject> SpeedupContainer;
  engine::Ref<engine::GameObject> UnlockLocked;
  engine::Ref<engine::Image> MainImage;
  engine::Ref<engine::Text> TitleText;
  engine::Ref<engine::Text> UnlockTime;
  engine::Ref<engine::CanvasGroup> CGroup;
  engine::Ref<UIResView> HardPrice;
  engine::Ref<engine::Text> TimerText;
  engine::Ref<engine::Text> OpenManyChestAmount;
  engine::Ref<engine::Text> OpenManyChestCost;
  engine::Ref<engine::GameObject> ManyChestButton;
  engine::Ref<engine::Button> BuyButton;
  engine::Ref<engine::Button> ManyBuyButton;
  engine::Ref<QV::UIChestDescription> UIChestDescription;
  HBPlugin::FLootBox MyBox;
  int32_t SecondsLeft = 0;
  engine::Ref<HBPlugin::LootBoxController> LBController;
  int32_t Index = -1;
  float SecondsInGemsCoeff = 1.0f;
  int32_t HardPriceToUnlock = 0;
  std::function<void(int)> BuyCallback;
  int32_t HowManyCanBuy = 0;

  /// ceil(seconds / coeff) in single precision; 0 for no time left, a coefficient that is not
  /// positive counts as 1, and a price past the integer range is held at its top.
  static int32_t PriceFor(int32_t seconds, float coeff);

  void Init(const HBPlugin::FLootBox& Box, int Indx);
  void InitForShop(const HBPlugin::FLootBox& Box, const HBPlugin::Item& Cost, std::function<void(int)> BuyLootboxAction);
  void SetUpButtons();
  void OnControllerUpdate(const HBPlugin::FLootBoxStore& Boxes);
  /// The unlock button: starts an IDLE box.
  void OnUnlockClick();
  /// The open button: opens a READY_TO_OPEN box.
  void OnOpenClick();
  void OnAdButtonClick();
  void OnOpenNowClick();
  void OnBuyClick();
  void OnManyBuyClick();

 protected:
  void Start() override;
  void OnDisable() override;
  void OnCloseFinish() override;

 private:
  void Describe();
  void Unsubscribe();
  /// The slot's current box when it is still the box shown; null otherwise.
  const HBPlugin::FLootBox* SameBoxInSlot() const;
  engine::Routine CountdownRoutine();
  void OnAdFinished(bool bSuccess, HBPlugin::FLootBox AskedFor);
  bool bSubscribed = false;
  bool bAdRunning = false;
  bool bBought = false;
};

}  // namespace QV
