#pragma once
// The offer of the loot box won in a battle, opened by the end screen for the box of the reward
// level reached. It shows the box and offers to open it at once, for a rewarded advertisement
// or for hard currency at ceil(the box's unlock seconds / seconds per hard coin) x HardCostCoeff.
// A box that found a free slot can also be kept there for later (a tap beside the popup, once
// the choice has faded in); a box that found none is lost only when the player lets it go.
// Closing tells the end screen whether the box was opened, once.
//
// The rules it keeps:
// - An advertisement that is refused or does not end in a reward leaves the popup open with the
//   box still on offer and the content usable again; only a watched one opens the box.
// - Hard currency is taken only for a box that opened: the loot-box controller opens first and
//   charges after. Too little currency opens the battle's small shop (OpenShop) and keeps the
//   popup open and locked until the shop reports back, the owned amount following every change.
// - While every slot is full the popup cannot be closed beside the window; "let it go" is the
//   only way to give the box up, and reports false.
// - While an advertisement or the shop runs, nothing closes the popup.

#include <functional>
#include <optional>
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"
#include "framework/lootbox/FLootBox.h"
#include "game/lobby/LootboxPanel.h"

namespace engine {
class Animator;
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace QV {

class UIResView;

class LootboxInCombatPanel : public LootboxPanel {
 public:
  static constexpr const char* kAddress = "Combat/HUD/LootboxInCombat";
  static constexpr const char* kCombatAdPlacement = "combat_lootbox";
  static constexpr float kChoiceDelaySeconds = 2.0f;
  static constexpr float kChoiceFadeSeconds = 0.3f;
  static constexpr float kAttentionDelaySeconds = 1.0f;

  /// The advertisement button's face (its object carries the button).
  engine::Ref<engine::Image> AdButton;
  /// The "later" / "let it go" choice, faded in late.
  engine::Ref<engine::CanvasGroup> LaterLoseItCG;
  /// Closes by a tap beside the popup (a box with a slot only).
  engine::Ref<engine::Button> CloseOverlayButton;
  engine::Ref<engine::Animator> HardCostAnimator;
  engine::Ref<UIResView> HardCostResView;
  engine::Ref<engine::Button> HardCostButton;
  engine::Ref<engine::GameObject> LoseItText;
  engine::Ref<engine::GameObject> LaterText;
  engine::Ref<engine::GameObject> NoAdsText;
  engine::Ref<engine::Text> PanelTitle;
  engine::Ref<engine::Text> OwnedHardLabel;
  engine::Ref<engine::GameObject> FullSlots;
  engine::Ref<engine::GameObject> LoseItButton;
  std::string BoxUID;
  int BoxIndex = -1;
  float HardCostCoeff = 1.0f;
  HBPlugin::Item HardCost;
  std::function<void(bool)> OnLootboxPanelClosed;
  /// The box was opened (by advertisement or payment).
  bool bAdsWatched = false;
  /// Opens the battle's small shop and calls its argument when the shop is done; without it a
  /// shortfall only gives the buttons back.
  std::function<void(std::function<void()>)> OpenShop;

  /// The popup as the battle screen makes it, under kAddress. Paths from its root:
  ///   Beside (keep for later), Window/Ads, Window/Hard (its price in Window/Hard/Price/Amount),
  ///   Window/Choice/LoseIt, Window/Title, Window/Timer, Window/Owned, Window/FullSlots.
  static engine::Template Template();

  /// The price of opening at once: ceil(Seconds / SecondsPerCoin) (a rate that is not positive
  /// counts as 1), times Coeff, truncated.
  static int32_t HardPriceFor(int32_t Seconds, float SecondsPerCoin, float Coeff);

  /// Shows the offer of the catalogue box `Box`, kept in slot `BoxIndexToSet` (-1: no slot was
  /// free). A box the catalogue does not know cannot be offered: the popup closes at once,
  /// reporting false.
  void Init(const std::string& Box, int BoxIndexToSet, std::function<void(bool)> OnClosed);
  /// Closes the popup and tells OnLootboxPanelClosed whether the box was opened (once).
  void Close() override;
  void OnAdClick();
  void OnHardCostClick();
  /// "Let it go" (no slot) or "later": a plain close.
  void OnNoClick();
  void OnOverlayClick();

  bool IsShopOpen() const { return bShopOpen_; }
  bool IsAdRunning() const { return bAdRunning_; }
  bool IsClosedReported() const { return bClosedReported_; }

 protected:
  void Start() override;
  void OnCloseFinish() override;
  void OnDestroy() override;

 private:
  bool OpenWithAdvertisement();
  void OnAdFinished(bool bSuccess);
  void SetContentInteractable(bool bInteractable);
  void RefreshOwnedHard();
  void WatchWallet(bool bWatch);
  void OnShopClosed();
  bool Busy() const { return bAdRunning_ || bShopOpen_; }

  std::optional<HBPlugin::FLootBox> box_;
  bool bClosedReported_ = false;
  bool bAdRunning_ = false;
  bool bShopOpen_ = false;
  bool bWatchingWallet_ = false;
  bool bPaying_ = false;
};

}  // namespace QV
