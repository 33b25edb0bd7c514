/*
 * Runs the timed revive offer, which ends in payment, a rewarded advertisement, giving up or
 * dismissal. Init starts the countdown and a preview that borrows the player's mech; the click
 * handlers and the countdown lead to Answer, which calls the revive or exit callback at most once
 * per offer, and then to Close. bAnswered_ and bWaitingForAd_ decide which events still count. The
 * panel is reused between offers, so an Init that arrives during closing is stored and replayed by
 * OnCloseFinish, and EndPreview returns everything borrowed.
 */
#include "game/combat_hud/RevivePanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/setup/CombatInitialization.h"
#include "game/combat/visuals/CombatPawnVisual.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/mechvisual/MechPart.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"
#include "game/lobby/UIResView.h"

namespace QV {

namespace {
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

// The same instance serves later offers, which is how the price raised or lowered by OnPayClick
// carries over to the next Init.
RevivePanel::RevivePanel() { DeleteOnClose = false; }

void RevivePanel::Start() {
  PopupPanel::Start();
  if (engine::Button* b = PayHardButton.Get()) b->OnClick.Add(this, &RevivePanel::OnPayClick);
  if (engine::Button* b = AdsButton.Get()) b->OnClick.Add(this, &RevivePanel::OnAdsClick);
  if (engine::Button* b = CloseB.Get()) b->OnClick.Add(this, &RevivePanel::OnCloseClick);
}

// A wallet set on the panel takes precedence over the user's inventory. Null when neither exists,
// which CanPay treats as unable to pay.
Inventory* RevivePanel::ResolveWallet() const {
  if (Wallet != nullptr) return Wallet;
  if (!QVGameInstance::Exist()) return nullptr;
  User* user = QVGameInstance::I()->Usr.Get();
  return user != nullptr ? user->Inv.get() : nullptr;
}

bool RevivePanel::CanPay() const {
  const Inventory* wallet = ResolveWallet();
  return wallet != nullptr && ReviveCost && wallet->HasItem(ReviveCost->UID, ReviveCost->Amount, "Resource");
}

// Splits the time into thirds, with index 2 for the most time left. With 10 seconds in all, 7 left
// gives 2.1 and index 2, 6 gives 1.8 and index 1, and 3 gives 0.9 and index 0. The full 10 gives
// 3, clamped to 2.
glm::vec4 RevivePanel::TimerColor(int SecondsLeft) const {
  const int seconds = std::max(1, ReviveSeconds);
  const int index = static_cast<int>(std::floor(static_cast<double>(SecondsLeft) * 3.0 / seconds));
  return TimerLabelColors[static_cast<size_t>(std::clamp(index, 0, 2))];
}

void RevivePanel::Init(const HBPlugin::Item& Cost, std::function<void()> ReviveCallbackToSet,
                       std::function<void()> ExitCallbackToSet, std::function<void()> OverlayCallbackToSet) {
  // Opening during the closing animation would clash with it, so the offer waits, together with
  // its CanAccept check. A further Init before the close finishes replaces the waiting offer.
  if (IsClosing()) {
    pending_ = Offer{Cost, std::move(ReviveCallbackToSet), std::move(ExitCallbackToSet),
                     std::move(OverlayCallbackToSet), std::move(CanAccept)};
    CanAccept = nullptr;
    return;
  }
  // OnCloseStart fades this group to 0, so a reused panel has to be made visible again.
  if (engine::CanvasGroup* inner = InnerCGroup.Get()) inner->SetAlpha(1.0f);
  Show();
  // Cost is used only for the first offer or once the stored price has reached 0. Otherwise the
  // price left by the last payment stands and Cost is ignored.
  if (!ReviveCost || ReviveCost->Amount == 0) ReviveCost = Cost;
  if (UIResView* view = HardCostView.Get()) view->SetAmount(ReviveCost->Amount, false);

  bAnswered_ = false;
  bWaitingForAd_ = false;
  ReviveSecondsLeft = ReviveSeconds;
  StartCountdown();

  SetButtons(true);
  // Without a CanReviveByAd check the advertisement button is shown.
  if (engine::Button* ads = AdsButton.Get()) ads->Owner().SetActive(CanReviveByAd ? CanReviveByAd() : true);
  if (const Inventory* wallet = ResolveWallet()) {
    if (engine::Text* owned = OwnedHardLabel.Get()) {
      const HBPlugin::Item* hard = wallet->AllItems.Get("Resource", "HARD");
      owned->SetText(HBPlugin::Locale::GetText("SID_YOU_HAVE") + std::to_string(hard != nullptr ? hard->Amount : 0));
    }
  }
  ReviveCallback = std::move(ReviveCallbackToSet);
  ExitCallback = std::move(ExitCallbackToSet);
  OverlayCallback = std::move(OverlayCallbackToSet);
  StopRoutine(preview_);
  preview_ = StartRoutine(MechPreview());
}

CombatPawn* RevivePanel::ResolvePreviewPawn() const {
  if (PreviewPawn) return PreviewPawn.Get();
  if (!CombatGameMode::Exist()) return nullptr;
  CombatPawnController* player = CombatGameMode::I()->PlayerController();
  return player != nullptr ? player->Pawn() : nullptr;
}

CombatInitialization* RevivePanel::ResolveSkinSetup() const {
  if (SkinSetup) return SkinSetup.Get();
  return CombatGameMode::Exist() ? CombatGameMode::I()->CInit.Get() : nullptr;
}

// Borrows the player's mech for the panel once its full-resolution skin has loaded. Nothing is
// changed before the load has succeeded, so the early exits leave nothing for EndPreview to undo.
engine::Routine RevivePanel::MechPreview() {
  CombatPawn* pawn = ResolvePreviewPawn();
  QV::CombatPawnVisual* visual = pawn != nullptr ? pawn->MyVisual.Get() : nullptr;
  Davud::Mech* mech = pawn != nullptr ? pawn->MyMech.Get() : nullptr;
  if (visual == nullptr || mech == nullptr || mech->FMECH() == nullptr) co_return;
  // The battle objects may be destroyed while the skin loads. These references are tested after
  // the wait, before the plain pointers are used again.
  const engine::Ref<QV::CombatPawnVisual> keepVisual(visual);
  const engine::Ref<Davud::Mech> keepMech(mech);
  CombatInitialization* setup = ResolveSkinSetup();
  if (setup == nullptr) co_return;
  const engine::Ref<CombatInitialization> keepSetup(setup);
  co_await setup->LoadPlayerHighTexture(mech->FMECH()->ActiveSkin);
  if (!keepVisual || !keepMech || !keepSetup) co_return;
  if (!setup->UserMechTextureHigh) {
    engine::Log::Warning("RevivePanel: no full-resolution skin for the preview", this);
    co_return;
  }
  mech->SetActiveSkinTexture(setup->UserMechTextureHigh);
  // Remembering the visual tells EndPreview that a mech was borrowed and has to be given back.
  CombatPawnVisual = keepVisual;
  if (engine::GameObject* place = Placement.Get(); place != nullptr && visual->Base) {
    visual->Base->SetParent(place, false);
  }
  for (const engine::Ref<Davud::MechPart>& part : mech->AllParts) {
    if (part) part->Owner().SetActive(true);
  }
  const auto mount = [](const engine::Ref<engine::GameObject>& fire, Davud::MechPart* part) {
    if (fire && part != nullptr) fire->SetParent(&part->Owner(), false);
  };
  // Entries 1 to 3 are attached to the cockpit, the left gun and the right gun; entry 0 keeps its
  // parent. A missing part leaves its fire where it was, though the loop below still switches it
  // on.
  mount(FireVFX[1], mech->GetCockpit());
  mount(FireVFX[2], mech->GetGun(Davud::EMechSlot::L));
  mount(FireVFX[3], mech->GetGun(Davud::EMechSlot::R));
  for (const engine::Ref<engine::GameObject>& fire : FireVFX) {
    if (fire) fire->SetActive(true);
  }
  preview_ = {};
}

// Stops a load still in progress, then undoes what MechPreview did: fires back to their own place,
// the normal skin back on the mech, the base back to its visual.
void RevivePanel::EndPreview() {
  StopRoutine(preview_);
  preview_ = {};
  // The fires leave first, while they still hang from the mech's parts, so they do not go back to
  // the battle with it.
  for (const engine::Ref<engine::GameObject>& fire : FireVFX) {
    if (!fire) continue;
    if (engine::GameObject* home = FiresPlacement.Get()) fire->SetParent(home, false);
    fire->SetActive(false);
  }
  QV::CombatPawnVisual* visual = CombatPawnVisual.Get();
  // Cleared before the return, so a second call only resets the fires and does not hand the base
  // back twice.
  CombatPawnVisual = {};
  if (visual == nullptr) return;
  Davud::Mech* mech = visual->MyMech.Get();
  CombatInitialization* setup = ResolveSkinSetup();
  if (mech != nullptr && setup != nullptr && mech->FMECH() != nullptr) {
    mech->SetActiveSkinTexture(setup->GetLoadedSkinByUID(mech->FMECH()->ActiveSkin));
  }
  visual->TakeBackBaseFromRevivePanel();
}

void RevivePanel::SetButtons(bool bInteractable) {
  if (engine::Button* b = AdsButton.Get()) b->SetInteractable(bInteractable);
  if (engine::Button* b = CloseB.Get()) b->SetInteractable(bInteractable);
  // The pay button needs a sufficient wallet as well, so SetButtons(true) can still leave it
  // disabled.
  const bool bPay = bInteractable && CanPay();
  if (engine::Button* b = PayHardButton.Get()) b->SetInteractable(bPay);
  // The price reads red whenever the player cannot pay it.
  if (UIResView* view = HardCostView.Get()) view->SetTextColor(CanPay() ? kWhite : kRed);
}

void RevivePanel::StartCountdown() {
  StopRoutine(countdown_);
  countdown_ = StartRoutine(Countdown());
}

// Shows the starting value at once, then counts down one second at a time. It works on
// ReviveSecondsLeft, so a restart goes on from the remaining time.
engine::Routine RevivePanel::Countdown() {
  if (engine::Text* label = TimerLabel.Get()) {
    label->SetText(std::to_string(ReviveSecondsLeft));
    label->SetColor(TimerColor(ReviveSecondsLeft));
  }
  while (ReviveSecondsLeft > 0) {
    co_await engine::WaitSeconds{1.0f};
    --ReviveSecondsLeft;
    if (engine::Text* label = TimerLabel.Get()) {
      engine::DOPunchScale(label->GetTransform(), glm::vec3(0.3f), 0.7f, 1, 0.0f);
      label->SetText(std::to_string(ReviveSecondsLeft));
      label->SetColor(TimerColor(ReviveSecondsLeft));
    }
  }
  // The handle is cleared first because GiveUp stops countdown_, which would otherwise be this
  // very routine while it is still running.
  countdown_ = {};
  GiveUp();
}

// Asks the battle just before a revive is granted. No CanAccept means yes; a refusal dismisses the
// panel, and the caller must then stop.
bool RevivePanel::StillWanted() {
  if (!CanAccept || CanAccept()) return true;
  engine::Log::Info("RevivePanel: the battle no longer takes this revive", this);
  Dismiss();
  return false;
}

// Closes without calling the revive or the exit callback. A waiting offer is dropped even when the
// current one is already answered, so it cannot reappear after the close.
void RevivePanel::Dismiss() {
  pending_.reset();
  if (bAnswered_) return;
  bAnswered_ = true;
  bWaitingForAd_ = false;
  StopRoutine(countdown_);
  countdown_ = {};
  SetButtons(false);
  Close();
}

void RevivePanel::OnPayClick() {
  if (bAnswered_ || bWaitingForAd_) return;
  if (!StillWanted()) return;
  SetButtons(false);
  Inventory* wallet = ResolveWallet();
  HBPlugin::Item remained;
  if (wallet != nullptr && ReviveCost && wallet->PayItem(*ReviveCost, remained)) {
    // The next revive costs the paid amount times ReviveCoeff, truncated: 5 with a coefficient of
    // 1.5 becomes 7. It is changed before Answer, so the callback already sees the new price.
    ReviveCost->Amount = static_cast<int32_t>(std::trunc(ReviveCoeff * static_cast<float>(ReviveCost->Amount)));
    Answer(true);
  } else {
    engine::Log::Error(kPayError, this);
    Answer(false);
  }
  Close();
}

void RevivePanel::OnAdsClick() {
  if (bAnswered_ || bWaitingForAd_) return;
  if (!Advorix::AdsManager::HasLoadedAd(Advorix::AdsManager::EAdType::REWARDED)) return;
  // The countdown must not run out and give up while the advertisement is showing.
  // ReviveSecondsLeft keeps its value for a possible restart.
  StopRoutine(countdown_);
  SetButtons(false);
  bWaitingForAd_ = true;
  engine::Ref<RevivePanel> self(this);
  const auto code = Advorix::AdsManager::ShowRewarded(
      &Owner(),
      [self](bool bSuccess) {
        if (RevivePanel* panel = self.Get()) panel->OnAdFinished(bSuccess);
      },
      kPlacement);
  if (code != Advorix::AdsManager::EResultCode::OK) {
    // Nothing will call back: the offer goes on as it was.
    bWaitingForAd_ = false;
    SetButtons(true);
    // Goes on from the seconds that were left, not from the full time.
    StartCountdown();
  }
}

void RevivePanel::OnAdFinished(bool bSuccess) {
  if (!bWaitingForAd_) return;
  bWaitingForAd_ = false;
  // An advertisement without a reward counts as giving up; the countdown is not resumed.
  if (!bSuccess) {
    GiveUp();
    return;
  }
  // The battle may have moved on during the advertisement, so it is asked again before the revive
  // is granted.
  if (!StillWanted()) return;
  Answer(true);
  Close();
}

void RevivePanel::OnCloseClick() {
  if (bWaitingForAd_) return;
  GiveUp();
}

// The shared way out for the close button, the end of the countdown and a failed advertisement.
// Once an answer has been given it does nothing.
void RevivePanel::GiveUp() {
  if (bAnswered_) return;
  SetButtons(false);
  StopRoutine(countdown_);
  Answer(false);
  Close();
}

void RevivePanel::Answer(bool bRevive) {
  if (bAnswered_) return;
  // Raised before the callback, so a call back into the panel cannot give a second answer.
  bAnswered_ = true;
  // A copy is called because the callback may lead to Init, which replaces the stored functions.
  const std::function<void()> callback = bRevive ? ReviveCallback : ExitCallback;
  if (callback) callback();
}

void RevivePanel::OnCloseStart() {
  if (engine::CanvasGroup* inner = InnerCGroup.Get()) engine::DOFade(inner, 0.0f, kCloseSeconds).SetUpdate(true);
  PopupPanel::OnCloseStart();
  if (OverlayCallback) {
    const std::function<void()> overlay = OverlayCallback;
    overlay();
  }
  // The mech goes back as closing begins, not after the fade, so the battle has it again without
  // waiting for the panel.
  EndPreview();
}

void RevivePanel::OnCloseFinish() {
  PopupPanel::OnCloseFinish();
  if (!pending_) return;
  // The offer is moved out and pending_ cleared before Init runs, so it is replayed only once.
  // CanAccept is restored separately because Init does not take it as an argument.
  Offer next = std::move(*pending_);
  pending_.reset();
  CanAccept = std::move(next.Accept);
  Init(next.Cost, std::move(next.Revive), std::move(next.Exit), std::move(next.Overlay));
}

// The handles are cleared along with the routines, so a later StopRoutine does not act on one that
// has already ended.
void RevivePanel::OnDisable() {
  StopAllRoutines();
  countdown_ = {};
  preview_ = {};
}

}  // namespace QV
