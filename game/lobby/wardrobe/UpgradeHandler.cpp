/*
 * Decides whether a part can be upgraded, carries the upgrade out through the inventory, and
 * drives the elements that offer it. UpdateState reads the state for the card in View and redraws
 * the area from it. A press goes to OnUpgradeClick directly or, for an advertisement, by way of
 * OnAdClick and OnAdFinished. After a success the upgrade is announced application-wide before the
 * area is redrawn.
 */
#include "game/lobby/wardrobe/UpgradeHandler.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/Inventory.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/UIResView.h"
#include "game/lobby/wardrobe/MechPreview.h"
#include "game/lobby/wardrobe/WardrobePanel.h"

namespace QV {

namespace {

// Null outside the lobby, so the notices below are skipped there.
UILobby* Hub() {
  if (!LobbyGameMode::Exist()) return nullptr;
  return LobbyGameMode::I()->UILobby.Get();
}

// HP keeps its sign and other "Stats" entries are negated: HP 120 gives "120", while another stat
// of 15 gives "-15". A part without such entries gives an empty text.
std::string StatText(const Davud::FMechPart& Part) {
  std::string text;
  for (const HBPlugin::Item& stat : Part.GetStats()) {
    if (stat.Type != "Stats") continue;
    const int amount = stat.UID == "HP" ? stat.Amount : -stat.Amount;
    text = std::to_string(amount);
  }
  return text;
}

}  // namespace

const char* UpgradeHandler::StateName(State S) {
  switch (S) {
    case State::CAN_UPGRADE: return "CAN_UPGRADE";
    case State::AD: return "AD";
    case State::NO_CARDS: return "NO_CARDS";
    case State::NOT_OWNED: return "NOT_OWNED";
  }
  return "?";
}

// The item is looked up by the type and UID of the price entry, while cost and card requirement
// come from PartData and so follow its level. Cost and RequiredAmount are filled even for
// NOT_OWNED.
UpgradeHandler::State UpgradeHandler::GetUpgradeState(const Davud::FMechPart& PartData, const HBPlugin::ItemWithPrice& ItemWP,
                                                      HBPlugin::Item*& UserItem, HBPlugin::Item& Cost, int& RequiredAmount) {
  Inventory* inv = MechPreview::UserInventory();
  UserItem = inv != nullptr ? inv->GetUserItem(ItemWP.Data.Type, ItemWP.Data.UID) : nullptr;
  Cost = PartData.GetUpCost();
  RequiredAmount = PartData.GetUpRequirements();
  if (UserItem == nullptr) return State::NOT_OWNED;
  // Cards are checked before the price, so a part short of cards never offers an advertisement.
  if (UserItem->Amount < RequiredAmount) return State::NO_CARDS;
  if (inv->HasItem(Cost.UID, Cost.Amount, Cost.Type) || Cost.UID == Inventory::kHard) return State::CAN_UPGRADE;
  // Reached only with a price that is not hard currency and that the player cannot pay. With a
  // limit of 1500, a cost of 1200 gives AD and a cost of 1800 gives CAN_UPGRADE.
  return Configs::GetMaxUpgradeForADSoft() >= Cost.Amount ? State::AD : State::CAN_UPGRADE;
}

// The result is a copy of the stored entry, so later changes in the inventory do not reach it.
// PartData is handed on as a mutable pointer, so it has to be the card's own part and not a
// temporary.
std::optional<HBPlugin::Item> UpgradeHandler::Upgrade(Davud::FMechPart& PartData, const HBPlugin::Item& Data, bool bForAd) {
  Inventory* inv = MechPreview::UserInventory();
  if (!QVGameInstance::Exist() || inv == nullptr) return std::nullopt;
  if (!inv->UpgradeMechPart(&PartData, &Data, bForAd)) return std::nullopt;
  const HBPlugin::Item* stored = inv->GetUserItem(Data.Type, Data.UID);
  return stored != nullptr ? std::optional<HBPlugin::Item>(*stored) : std::nullopt;
}

UIUpgradeHandler* UIUpgradeHandler::Build(engine::GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax) {
  namespace W = LobbyWidgets;
  using W::R;
  engine::GameObject* upgradeObject = W::Element("Upgrade", parent, anchorMin, anchorMax);
  auto* upgrade = upgradeObject->AddComponent<UIUpgradeHandler>();
  upgrade->AmountLabel = R(W::Label("Stat", upgradeObject, {0, 0.85f}, {0.5f, 1}));
  engine::GameObject* owned = W::Element("Owned", upgradeObject, {0, 0}, {1, 0.85f});
  upgrade->OwnedElements = R(owned);
  upgrade->AmountToBeLabel = R(W::Label("StatNext", owned, {0.5f, 0.8f}, {1, 1}));
  engine::GameObject* upSlider = W::Element("Slider", owned, {0, 0.6f}, {1, 0.75f});
  auto* upSliderC = upSlider->AddComponent<engine::Slider>();
  // The slider only displays progress and must not react to dragging.
  upSliderC->SetInteractable(false);
  upgrade->UpgradeSlider = R(upSliderC);
  upgrade->SliderLabel = R(W::Label("Cards", upSlider, {0, 0}, {1, 1}));
  engine::Button* upButton = W::Button("UpgradeButton", owned, {0.05f, 0.05f}, {0.95f, 0.5f}, "SID_UPGRADE");
  upgrade->UpgradeButton = R(upButton);
  engine::GameObject* upPrice = W::Element("Price", &upButton->Owner(), {0.5f, 0}, {1, 0.5f});
  auto* upPriceIcon = upPrice->AddComponent<engine::Image>();
  // The icon lies over the button, and as a raycast target it would take the presses meant for it.
  upPriceIcon->SetRaycastTarget(false);
  auto* upPriceView = upPrice->AddComponent<UIResView>();
  upPriceView->ResImage = R(upPriceIcon);
  upPriceView->ResAmount = R(W::Label("Amount", upPrice, {0.4f, 0}, {1, 1}));
  upgrade->UpgradeResView = R(upPriceView);
  engine::Button* adButton = W::Button("AdButton", owned, {0.05f, 0.05f}, {0.95f, 0.5f}, "SID_UPGRADE");
  // It has the same anchors as the upgrade button, so UpdateState shows one of the two at a time.
  adButton->Owner().SetActive(false);
  upgrade->UpgradeForAdButton = R(adButton);
  // The handlers hold a reference instead of the raw pointer, so a press after the area is gone
  // does nothing.
  engine::Ref<UIUpgradeHandler> upgradeRef(upgrade);
  upButton->OnClick.Add(upgrade, "upgrade", [upgradeRef] {
    if (UIUpgradeHandler* u = upgradeRef.Get()) u->OnUpgradeClick(false);
  });
  adButton->OnClick.Add(upgrade, "ad", [upgradeRef] {
    if (UIUpgradeHandler* u = upgradeRef.Get()) u->OnAdClick();
  });
  return upgrade;
}

void UIUpgradeHandler::SetForView(UIInventoryItemView* NewView) {
  View = engine::Ref<UIInventoryItemView>(NewView);
  UpdateState();
}

void UIUpgradeHandler::UpdateState() {
  UIInventoryItemView* view = View.Get();
  // Without a card only the owned elements are hidden; CurrentState and the labels keep their
  // values and no state change is raised.
  if (view == nullptr) {
    if (engine::GameObject* owned = OwnedElements.Get()) owned->SetActive(false);
    return;
  }
  HBPlugin::Item* userItem = nullptr;
  HBPlugin::Item cost;
  int required = 0;
  CurrentState = UpgradeHandler::GetUpgradeState(view->Part, view->Price, userItem, cost, required);
  const bool bOwned = CurrentState != UpgradeHandler::State::NOT_OWNED;
  if (engine::GameObject* owned = OwnedElements.Get()) owned->SetActive(bOwned);
  if (engine::Button* up = UpgradeButton.Get()) {
    // The button stays visible but grey for NO_CARDS, and gives way to the advertisement button
    // for AD.
    up->Owner().SetActive(CurrentState != UpgradeHandler::State::AD);
    up->SetInteractable(CurrentState == UpgradeHandler::State::CAN_UPGRADE);
    if (engine::Image* image = up->Owner().GetComponent<engine::Image>()) {
      image->SetColor(CurrentState == UpgradeHandler::State::CAN_UPGRADE ? glm::vec4{0.0627f, 0.776f, 0.0627f, 1}
                                                                         : glm::vec4{0.427f, 0.427f, 0.427f, 1});
    }
  }
  if (engine::Button* ad = UpgradeForAdButton.Get()) ad->Owner().SetActive(CurrentState == UpgradeHandler::State::AD);
  if (bOwned && userItem != nullptr) {
    if (UIResView* price = UpgradeResView.Get()) price->SetBoth(&cost, false);
    if (engine::Text* label = SliderLabel.Get()) label->SetText(std::to_string(userItem->Amount) + "/" + std::to_string(required));
    if (engine::Slider* slider = UpgradeSlider.Get()) {
      // 5 cards of 10 give 0.5. A requirement of zero gives 0 instead of a division by zero.
      slider->SetValueWithoutNotify(required > 0 ? static_cast<float>(userItem->Amount) / static_cast<float>(required) : 0.0f);
    }
    // The next level's stat is computed on a copy, so the card's own level stays as it is.
    Davud::FMechPart next = view->Part;
    next.Lvl += 1;
    if (engine::Text* toBe = AmountToBeLabel.Get()) toBe->SetText(StatText(next));
  }
  if (engine::Text* amount = AmountLabel.Get()) amount->SetText(StatText(view->Part));
  OnUpgradeStateChanged.Raise(CurrentState);
}

// Serves both the paid press and a finished advertisement; bForAd tells the inventory which one it
// was. A failed upgrade shows the NO_RES notice and leaves the area as it was.
void UIUpgradeHandler::OnUpgradeClick(bool bForAd) {
  UIInventoryItemView* view = View.Get();
  if (view == nullptr) return;
  const std::optional<HBPlugin::Item> upgraded = UpgradeHandler::Upgrade(view->Part, view->Price.Data, bForAd);
  if (!upgraded) {
    if (UILobby* hub = Hub()) hub->ShowInfoPanel(HBPlugin::InfoPanelType::NO_RES, -1, "");
    return;
  }
  if (LobbyGameMode::Exist()) MechPreview::OnUpgradeSuccessful(*LobbyGameMode::I(), *upgraded, view->Part);
  // Announces the new item to the listeners, among them the part cards and the wardrobe's lists,
  // which recount their badges.
  QVGameInstance::OnMechPartUpgrade(*upgraded);
  LobbyWidgets::PlaySound("UpgradeSuccess");
  // Comes last so that cost, requirement and stats are read after the upgrade has reached the
  // card.
  UpdateState();
}

void UIUpgradeHandler::SetInteractableAdButton(bool bInteractable) {
  if (engine::Button* ad = UpgradeForAdButton.Get()) ad->SetInteractable(bInteractable);
}

void UIUpgradeHandler::OnAdClick() {
  UIInventoryItemView* view = View.Get();
  if (view == nullptr) return;
  // Disabled until the advertisement ends, so a second press cannot request another one meanwhile.
  SetInteractableAdButton(false);
  engine::Ref<UIUpgradeHandler> self(this);
  // The UID is copied because View may point to another card by the time the advertisement ends.
  const std::string uid = view->Part.UID;
  const auto code = Advorix::AdsManager::ShowRewarded(
      &Owner(),
      [self, uid](bool bSuccess) {
        if (UIUpgradeHandler* handler = self.Get()) handler->OnAdFinished(bSuccess, uid);
      },
      kAdPlacement);
  if (code != Advorix::AdsManager::EResultCode::OK) {
    if (UILobby* hub = Hub()) hub->ShowInfoPanel(HBPlugin::InfoPanelType::NO_ADS, -1, "");
    // The advertisement did not start, so the button is released here.
    SetInteractableAdButton(true);
  }
}

void UIUpgradeHandler::OnAdFinished(bool bSuccess, const std::string& PartUID) {
  // The reward goes to the part it was asked for, even when another card is shown by now.
  UIInventoryItemView* view = View.Get();
  if (bSuccess && view != nullptr && view->Part.UID == PartUID) OnUpgradeClick(true);
  // Released after a failed or cancelled advertisement too, so the player can try again.
  SetInteractableAdButton(true);
}

}  // namespace QV
