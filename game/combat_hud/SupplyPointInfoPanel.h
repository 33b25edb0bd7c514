#pragma once
// The supply offer popup of the arcade supply point and of the boss arenas: one full heal, or one
// more skill choice ("training"), for its hard-currency price or for a rewarded advertisement
// (placement "supply_point_heal" / "supply_point_skill"). The outcome (bought, heal) reaches the
// opener exactly once per offer: (true, heal) once paid or earned, (false, heal) when the player
// closes the popup (or the battle ends while it is open).
//
// A player short of the price who presses Buy gets the small in-battle shop over the offer; the
// offer's content takes no taps until the shop is closed (one shop at a time), and the balance
// shown follows every change of the player's hard currency meanwhile. An advertisement that does
// not start, or is not watched to the end, gives the offer back as it was: still open, taking
// taps. An offer made while the last one is still closing opens once that close has finished.
//
// The popup is a scene object kept by the HUD root and shown again for every offer.

#include <functional>
#include <optional>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "framework/items/Item.h"
#include "framework/ui/PopupPanel.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

namespace QV {

class CombatUI;
class Inventory;
class UIResView;

class SupplyPointInfoPanel : public HBPlugin::PopupPanel {
 public:
  /// (success, heal).
  using OnPanelClosed = std::function<void(bool, bool)>;

  static constexpr const char* kPlacementPrefix = "supply_point_";
  static constexpr glm::vec4 kAffordable{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr glm::vec4 kTooDear{1.0f, 0.0f, 0.0f, 1.0f};

  /// The offer's content: Buy, the advertisement and the close button.
  engine::Ref<engine::CanvasGroup> CGroup;
  engine::Ref<engine::Button> AdButton;
  engine::Ref<engine::Button> BuyButton;
  engine::Ref<engine::Text> Description;
  engine::Ref<engine::Text> Title;
  engine::Ref<UIResView> HardCostView;
  /// Optional.
  engine::Ref<engine::Text> OwnedHardLabel;
  /// Turns the offer down.
  engine::Ref<engine::Button> CloseB;
  /// Where the small shop is asked for.
  engine::Ref<CombatUI> HudRoot;
  OnPanelClosed OnPanelClosedCallback;
  HBPlugin::Item HardCost;
  bool bHeal = false;

  /// The heal offer at that price.
  void ShowHeals(OnPanelClosed Callback, const HBPlugin::Item& Cost);
  /// The skill offer at that price; `bMoreSkills` words it as more skills (the boss arenas).
  void ShowSkills(int SkillsLeft, OnPanelClosed Callback, const HBPlugin::Item& Cost, bool bMoreSkills);

  void OnBuyClick();
  void OnAdClick();
  void OnCloseClick();
  /// Turns an open offer down on the player's behalf (the battle is over, or another offer came),
  /// closing the small shop opened for it; nothing when no offer is open.
  void Decline();

  /// Builds the popup (inactive) under the HUD root:
  ///   <root>/SupplyPanel/Inner/Content/Buy (its label the price), Ad, Close, Title, Description, Owned
  static SupplyPointInfoPanel* Build(engine::GameObject* Root);

  /// Whether an offer is open and not yet answered.
  bool IsOfferOpen() const { return !bAnswered_; }
  /// Whether the small shop asked for by Buy has not reported back yet.
  bool IsWaitingForShop() const { return bWaitingForShop_; }
  /// Whether a rewarded advertisement asked for by the offer is still running.
  bool IsWaitingForAd() const { return bWaitingForAd_; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void OnCloseFinish() override;

 private:
  struct Offer {
    bool bHeal = false;
    bool bMoreSkills = false;
    HBPlugin::Item Cost;
    OnPanelClosed Callback;
  };
  void Open(Offer Next);
  void Answer(bool bSuccess);
  void SetContentTaps(bool bTaps);
  /// The price colour and the balance, from the inventory as it is now.
  void RefreshBalance();
  void WriteOwned(int32_t Amount);
  void OnResChange(HBPlugin::Item& Changed, int32_t Delta, bool bInstant);
  void Subscribe(bool bOn);
  void OnShopClosed(bool bBought);
  void OnAdFinished(unsigned OfferId, bool bSuccess);

  std::optional<Offer> pending_;
  bool bAnswered_ = true;
  bool bWaitingForShop_ = false;
  bool bWaitingForAd_ = false;
  /// The inventory the balance listens to while the shop is open.
  Inventory* subscribed_ = nullptr;
  unsigned offerId_ = 0;
};

}  // namespace QV
