/*
 * Shows a list of rewards and clears it away on one press. Init creates the views and staggers
 * their pop-in, with the collect button last. RewardCards::MakeView is given the two lists that
 * OnCollectClick later hands to the hub for the flying effects, while the panel fades and is then
 * despawned.
 */
#include "game/lobby/NewRewardPanel.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/profile/Inventory.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/RewardCards.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/UIResView.h"

namespace QV {

void NewRewardPanel::Start() {
  if (engine::Button* b = CollectButton.Get()) b->OnClick.Add(this, &NewRewardPanel::OnCollectClick);
}

void NewRewardPanel::Init(const std::vector<HBPlugin::Item>& Reward) {
  engine::CanvasGroup* bg = Background.Get();
  if (bg != nullptr) bg->SetAlpha(0.0f);
  Owner().SetActive(true);
  if (engine::Button* b = CollectButton.Get()) {
    b->SetInteractable(true);
    b->Owner().GetTransform().SetLocalScale(glm::vec3(0.0f));
  }
  if (bg != nullptr) engine::DOFade(bg, 1.0f, 0.5f);
  engine::GameObject* parent = Parent.Get() != nullptr ? Parent.Get() : &Owner();
  for (const HBPlugin::Item& item : Reward) RewardCards::MakeView(item, *parent, ResList, CardsList, UpgradePopup);
  // With the default delays and three views, they start at 0.5, 1.0 and 1.5 seconds and the button
  // at 2.0.
  float d = StartDelay;
  for (size_t i = 0; i < parent->ChildCount(); ++i) {
    engine::DOScale(parent->Child(i)->GetTransform(), glm::vec3(1.0f), Duration).SetDelay(d).SetEase(engine::Ease::OutBack);
    d += Delay;
  }
  if (engine::Button* b = CollectButton.Get()) {
    engine::DOScale(b->Owner().GetTransform(), 1.0f, 0.4f).SetDelay(d).SetEase(engine::Ease::OutBack);
  }
}

void NewRewardPanel::OnCollectClick() {
  if (bCollected) return;
  // Set at once, since the fade leaves the panel on screen for another 0.3 seconds.
  bCollected = true;
  if (engine::Button* b = CollectButton.Get()) b->SetInteractable(false);
  UILobby* hub = LobbyGameMode::Exist() ? LobbyGameMode::I()->UILobby.Get() : nullptr;
  engine::Ref<NewRewardPanel> self(this);
  auto done = [self] {
    // The panel and the hub are looked up again when the fade ends, because either may be gone by
    // then. Without a hub the panel destroys itself.
    NewRewardPanel* p = self.Get();
    if (p == nullptr) return;
    UILobby* h = LobbyGameMode::Exist() ? LobbyGameMode::I()->UILobby.Get() : nullptr;
    if (h != nullptr) {
      h->Despawn(p);
    } else {
      engine::Destroy(&p->Owner());
    }
  };
  if (engine::CanvasGroup* bg = Background.Get()) {
    engine::DOFade(bg, 0.0f, 0.3f).OnComplete(done);
  } else {
    done();
  }
  if (hub != nullptr) {
    if (!ResList.empty()) hub->SetResVFX(ResList);
    if (!CardsList.empty()) hub->SetCardsVFX(CardsList);
  }
}

}  // namespace QV
