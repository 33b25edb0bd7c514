#pragma once
// The revive offer: for a few seconds the player may bring the destroyed mech back by paying hard
// currency (the price doubles with every paid revive while this popup lives, that is for the
// battle scene) or by watching a rewarded advertisement; closing it or letting the countdown run
// out gives up. Exactly one of the revive and exit callbacks runs per offer. The popup is kept
// and shown again for the next offer.
//
// An advertisement that cannot start (any answer but OK) gives the offer back as it was: the
// buttons take taps again and the countdown goes on from where it stopped. An offer made while
// the last one is still closing opens once that close has finished (the close would otherwise
// switch the new offer off half-way and nothing would ever answer it).
//
// While an offer stands the player's mech is shown on the popup: the pawn visual's base is
// borrowed under Placement wearing the full-resolution texture of the mech's active skin (asked
// of the battle's set-up), every part shown, with fire effects on the cockpit and on the guns of
// the left and right slots. Closing gives the base and the battle texture back.

#include <array>
#include <functional>
#include <optional>

#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/items/Item.h"
#include "framework/ui/PopupPanel.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace QV {

class CombatInitialization;
class CombatPawn;
class CombatPawnVisual;
class Inventory;
class UIResView;

class RevivePanel : public HBPlugin::PopupPanel {
 public:
  static constexpr const char* kPlacement = "revive";
  static constexpr const char* kPayError = "Error in paying!";

  engine::Ref<engine::Button> AdsButton;
  engine::Ref<engine::Button> PayHardButton;
  engine::Ref<engine::Button> CloseB;
  engine::Ref<UIResView> HardCostView;
  engine::Ref<engine::Text> TimerLabel;
  /// [0] for the last third of the countdown, [2] for the first.
  std::array<glm::vec4, 3> TimerLabelColors{glm::vec4{1.0f, 0.25f, 0.2f, 1.0f}, glm::vec4{1.0f, 0.8f, 0.2f, 1.0f},
                                            glm::vec4{1.0f, 1.0f, 1.0f, 1.0f}};
  engine::Ref<engine::Text> OwnedHardLabel;
  /// Where the mech is shown.
  engine::Ref<engine::GameObject> Placement;
  /// Home of the fire effects while no mech is shown.
  engine::Ref<engine::GameObject> FiresPlacement;
  /// [0] stays in place, [1] goes on the cockpit, [2] on the left gun, [3] on the right gun.
  std::array<engine::Ref<engine::GameObject>, 4> FireVFX;
  /// The player pawn's visual while its base is borrowed for the preview.
  engine::Ref<QV::CombatPawnVisual> CombatPawnVisual;
  /// The pawn shown; the game mode's player pawn when unset.
  engine::Ref<CombatPawn> PreviewPawn;
  /// Where the skin textures come from; the game mode's set-up when unset.
  engine::Ref<CombatInitialization> SkinSetup;
  /// The current price; set by the first offer and kept for the popup's life.
  std::optional<HBPlugin::Item> ReviveCost;
  std::function<void()> ExitCallback;
  std::function<void()> OverlayCallback;
  std::function<void()> ReviveCallback;
  int ReviveSeconds = 8;
  int ReviveSecondsLeft = -1;
  float ReviveCoeff = 2.0f;
  /// The game mode's answer to "may the player revive for an advertisement now"; shown when unset.
  std::function<bool()> CanReviveByAd;
  /// Where the hard currency is paid from; the application instance's inventory when unset.
  Inventory* Wallet = nullptr;
  /// The battle's answer to "is this revive still wanted"; asked before anything is charged or
  /// granted. A no drops the offer: the popup closes and neither callback runs. Always yes when
  /// unset. Whoever opens an offer sets it first; an offer waiting for the close keeps its own.
  std::function<bool()> CanAccept;

  RevivePanel();

  /// Opens an offer: the price (`Cost` unless a price is already kept), the countdown, the buttons.
  void Init(const HBPlugin::Item& Cost, std::function<void()> ReviveCallbackToSet,
            std::function<void()> ExitCallbackToSet, std::function<void()> OverlayCallbackToSet);
  void OnPayClick();
  void OnAdsClick();
  void OnCloseClick();
  /// Closes an open offer without an answer (the battle moved on): neither callback runs, an
  /// advertisement still running grants nothing, and an offer waiting for the close is dropped.
  void Dismiss();
  /// Whether an offer is open and not yet answered.
  bool IsOfferOpen() const { return !bAnswered_; }
  /// The countdown colour for that many seconds left.
  glm::vec4 TimerColor(int SecondsLeft) const;

 protected:
  void Start() override;
  void OnDisable() override;
  void OnCloseStart() override;
  void OnCloseFinish() override;

 private:
  struct Offer {
    HBPlugin::Item Cost;
    std::function<void()> Revive;
    std::function<void()> Exit;
    std::function<void()> Overlay;
    std::function<bool()> Accept;
  };
  engine::Routine Countdown();
  engine::Routine MechPreview();
  /// The fire effects home and off; the borrowed base and the battle texture given back.
  void EndPreview();
  CombatPawn* ResolvePreviewPawn() const;
  CombatInitialization* ResolveSkinSetup() const;
  void StartCountdown();
  void SetButtons(bool bInteractable);
  void OnAdFinished(bool bSuccess);
  /// Runs the revive or the exit, once per offer.
  void Answer(bool bRevive);
  void GiveUp();
  /// False (and the offer dropped) when the battle no longer wants the revive.
  bool StillWanted();
  Inventory* ResolveWallet() const;
  bool CanPay() const;

  /// An offer that came while the last one was still closing; it opens when the close ends.
  std::optional<Offer> pending_;
  bool bAnswered_ = true;
  bool bWaitingForAd_ = false;
  engine::RoutineHandle countdown_;
  engine::RoutineHandle preview_;
};

}  // namespace QV
