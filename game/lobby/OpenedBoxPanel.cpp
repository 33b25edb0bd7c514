/*
 * Plays the opening of a box and lets the player collect or double what was in it. Init fades the
 * background in, then the chest animation runs on a timer that a tap can shorten, and Burst brings
 * out the reward views followed by the buttons. A watched advertisement adds a second set of the
 * same rewards. The flags bBurst, bAdRunning, bDoubled and bCollected keep these steps from
 * running twice or crossing each other.
 */
#include "game/lobby/OpenedBoxPanel.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Assets.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"
#include "game/lobby/InfoPanel.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/RewardCards.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/UIResView.h"

namespace QV {

namespace {

constexpr const char* kBurstCall = "ChestBurst";

UILobby* Hub() { return LobbyGameMode::Exist() ? LobbyGameMode::I()->UILobby.Get() : nullptr; }

}  // namespace

void OpenedBoxPanel::Start() {
  if (engine::Button* b = CollectButton.Get()) b->OnClick.Add(this, &OpenedBoxPanel::OnCollectClick);
  if (engine::Button* b = AdButton.Get()) b->OnClick.Add(this, &OpenedBoxPanel::OnAdClick);
  if (engine::Button* b = ChestButton.Get()) b->OnClick.Add(this, &OpenedBoxPanel::SpeedUpAnimation);
}

void OpenedBoxPanel::Init(const HBPlugin::FLootBox& MyBox, const std::vector<HBPlugin::Item>& Rewards) {
  AnimSpeed = 1.0f;
  Owner().SetActive(true);
  engine::CanvasGroup* bg = Background.Get();
  if (bg != nullptr) bg->SetAlpha(0.0f);
  for (const engine::Ref<engine::Button>& b : {CollectButton, AdButton}) {
    if (engine::Button* button = b.Get()) {
      button->SetInteractable(true);
      // Scaled to nothing until Burst brings the buttons in with ShowButton.
      button->Owner().GetTransform().SetLocalScale(glm::vec3(0.0f));
    }
  }
  engine::Ref<engine::Image> image = BoxImage;
  Assets::LoadSpriteByName("LootBox", MyBox.UID, [image](std::shared_ptr<const engine::Sprite> sprite) {
    if (engine::Image* i = image.Get(); i != nullptr && sprite) i->SetSprite(std::move(sprite));
  }, this);
  engine::Ref<OpenedBoxPanel> self(this);
  // Starts the chest's clock once the background is fully visible. The named call is what
  // SpeedUpAnimation cancels and sets again, and the stored start time tells it how much has been
  // played.
  auto chest = [self] {
    OpenedBoxPanel* p = self.Get();
    if (p == nullptr) return;
    if (engine::GameObject* s = p->BoxShadow.Get()) s->SetActive(true);
    p->chestStarted_ = engine::Time::TimeSinceLevelLoad();
    p->Invoke(kBurstCall, kChestSeconds / p->AnimSpeed, [p] { p->Burst(); });
  };
  if (bg != nullptr) {
    engine::DOFade(bg, 1.0f, 0.5f).OnComplete(chest);
  } else {
    chest();
  }
  for (const HBPlugin::Item& item : Rewards) MakeView(item);
  Box = MyBox;
  Reward = Rewards;
  // Only boxes of these two GACHAuid values may offer the advertisement that doubles the contents.
  bCanBeDoubled = MyBox.GACHAuid == "COMMON" || MyBox.GACHAuid == "UNCOMMON";
}

engine::GameObject* OpenedBoxPanel::MakeView(const HBPlugin::Item& item) {
  engine::GameObject* parent = Parent.Get() != nullptr ? Parent.Get() : &Owner();
  return RewardCards::MakeView(item, *parent, ResList, CardsList, UpgradePopup);
}

void OpenedBoxPanel::PopIn(engine::GameObject& view, float delay) {
  engine::DOScale(view.GetTransform(), glm::vec3(1.0f), Duration).SetDelay(delay).SetEase(engine::Ease::OutBack);
}

void OpenedBoxPanel::ShowButton(engine::Button* button, float delay) {
  if (button == nullptr) return;
  button->Owner().SetActive(true);
  engine::DOScale(button->Owner().GetTransform(), 1.0f, kButtonSeconds).SetDelay(delay).SetEase(engine::Ease::OutBack);
}

void OpenedBoxPanel::SpeedUpAnimation() {
  // A negative start time means the chest has not begun, so a tap during the background fade is
  // ignored, as is one after the burst.
  if (bBurst || chestStarted_ < 0.0) return;
  // The rest of the chest animation plays at the higher speed.
  const double played = (engine::Time::TimeSinceLevelLoad() - chestStarted_) * AnimSpeed;
  AnimSpeed = AnimSpeedUpValue;
  // As an example, for a 3 second chest tapped after 1 second at speed 1, a new speed of 2 leaves
  // (3 - 1) / 2 = 1 second. The result is held at 0 so that a late tap never asks for a negative
  // delay.
  const float left = std::max(0.0f, kChestSeconds - static_cast<float>(played)) / AnimSpeed;
  // The call set at the old speed has to go, or it would still be pending after the burst was
  // moved forward.
  CancelInvoke(kBurstCall);
  Invoke(kBurstCall, left, [this] { Burst(); });
}

// Turns the chest into its rewards. One running delay orders everything: if StartDelay and Delay
// were both 0.5, two rewards would start at 0.5 and 1.0, the advertisement button at 1.5 and the
// collect button at 3.0. Without an advertisement the collect button takes the 1.5 place.
void OpenedBoxPanel::Burst() {
  if (bBurst) return;
  bBurst = true;
  BurstTime = engine::Time::TimeSinceLevelLoad();
  if (engine::GameObject* s = BoxShadow.Get()) s->SetActive(false);
  LobbyWidgets::PlaySound("LootBoxBlow");
  float d = StartDelay;
  engine::GameObject* parent = Parent.Get() != nullptr ? Parent.Get() : &Owner();
  for (size_t i = 0; i < parent->ChildCount(); ++i) {
    PopIn(*parent->Child(i), d);
    d += Delay;
  }
  // Asked at the burst and not in Init, so an advertisement that finished loading during the chest
  // animation still counts.
  if (CanShowAd()) {
    ShowButton(AdButton.Get(), d);
    d += Delay + 1.0f;
  } else if (engine::Button* ad = AdButton.Get()) {
    ad->Owner().SetActive(false);
  }
  ShowButton(CollectButton.Get(), d);
}

bool OpenedBoxPanel::CanShowAd() const {
  return bCanBeDoubled && !bDoubled && Advorix::AdsManager::HasLoadedAd(Advorix::EAdType::REWARDED);
}

void OpenedBoxPanel::OnAdClick() {
  if (bAdRunning || bDoubled || bCollected) return;
  bAdRunning = true;
  for (const engine::Ref<engine::Button>& b : {CollectButton, AdButton}) {
    // Collecting is locked as well, since it would remove the panel while the advertisement's
    // result is still due.
    if (engine::Button* button = b.Get()) button->SetInteractable(false);
  }
  engine::Ref<OpenedBoxPanel> self(this);
  const auto code = Advorix::AdsManager::ShowRewarded(
      &Owner(), [self](bool bSuccess) {
        if (OpenedBoxPanel* p = self.Get()) p->OnAdFinished(bSuccess);
      },
      kAdPlacement);
  // The request was not accepted, so both buttons are released and the player can still collect.
  if (code != Advorix::AdsManager::EResultCode::OK) {
    bAdRunning = false;
    for (const engine::Ref<engine::Button>& b : {CollectButton, AdButton}) {
      if (engine::Button* button = b.Get()) button->SetInteractable(true);
    }
    if (UILobby* hub = Hub()) hub->ShowInfoPanel(HBPlugin::InfoPanelType::NO_ADS, -1, "");
  }
}

// Frees the buttons whatever the result, then doubles the rewards at most once. The new views go
// through the same MakeView as the first set, so they join the lists that collecting sends to the
// hub.
void OpenedBoxPanel::OnAdFinished(bool bSuccess) {
  bAdRunning = false;
  if (engine::Button* c = CollectButton.Get()) c->SetInteractable(true);
  if (engine::Button* a = AdButton.Get()) a->SetInteractable(true);
  if (!bSuccess || bDoubled || bCollected) return;
  bDoubled = true;
  float d = 0.0f;
  for (const HBPlugin::Item& item : Reward) {
    engine::GameObject* view = MakeView(item);
    // An item without a view takes no place in the stagger, but it is still added to the inventory
    // below.
    if (view == nullptr) continue;
    PopIn(*view, d);
    d += Delay;
  }
  if (QVGameInstance::Exist()) {
    // Adds the extra set only; the panel itself does not add the first one to the inventory.
    if (User* user = QVGameInstance::I()->Usr.Get(); user != nullptr && user->Inv) user->Inv->Add(Reward, false);
  }
  if (engine::Button* a = AdButton.Get()) a->Owner().SetActive(false);
}

void OpenedBoxPanel::OnCollectClick() {
  if (bCollected || bAdRunning) return;
  bCollected = true;
  for (const engine::Ref<engine::Button>& b : {CollectButton, AdButton}) {
    if (engine::Button* button = b.Get()) button->SetInteractable(false);
  }
  engine::Ref<OpenedBoxPanel> self(this);
  // Runs when the fade ends, so it looks the panel and the hub up afresh instead of relying on
  // pointers from the time of the press.
  auto done = [self] {
    OpenedBoxPanel* p = self.Get();
    if (p == nullptr) return;
    if (UILobby* hub = Hub()) {
      hub->Despawn(p);
    } else {
      engine::Destroy(&p->Owner());
    }
  };
  if (engine::CanvasGroup* bg = Background.Get()) {
    engine::DOFade(bg, 0.0f, 0.3f).OnComplete(done);
  } else {
    done();
  }
  // The rewards fly through the hub when there is one. Otherwise the OnCollected callback receives
  // the lists, and with neither the panel just closes and logs it.
  if (UILobby* hub = Hub()) {
    if (!ResList.empty()) hub->SetResVFX(ResList);
    if (!CardsList.empty()) hub->SetCardsVFX(CardsList);
  } else if (OnCollected) {
    OnCollected(CardsList, ResList);
  } else {
    engine::Log::Info("OpenedBoxPanel: no lobby hub; the rewards do not fly", this);
  }
}

}  // namespace QV
