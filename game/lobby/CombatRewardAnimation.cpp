/*
 * Plays the last battle's rewards as a chain of timed steps. Init reads the stored reward, keeps
 * the slots holding new boxes and prepares one image for each; then a fade and a wait lead to
 * FlyBoxes, whose landing marks the slots idle and hides the object. Without new boxes the chain
 * is skipped and the resources fly at once. Lootboxes and Flying run in parallel, so index i must
 * mean the same box in both.
 */
#include "game/lobby/CombatRewardAnimation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Assets.h"
#include "game/core/config/ECombatMode.h"
#include "game/core/profile/Inventory.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/UILobbyRess.h"
#include "game/lobby/UILootBox.h"

namespace QV {

void CombatRewardAnimation::Init(const std::vector<engine::Ref<UILootBox>>& Boxes) {
  RatingItem = {};
  GoldItem = {};
  Lootboxes.clear();
  Flying.clear();
  FlightStarts.clear();
  bFinished = false;
  UILobby* hub = LobbyGameMode::Exist() ? LobbyGameMode::I()->UILobby.Get() : nullptr;
  if (QVGameInstance::Exist()) {
    for (const HBPlugin::Item& item : QVGameInstance::I()->LastReward) {
      if (item.UID == Inventory::kRating) RatingItem = item;
      if (item.UID == Inventory::kSoft) {
        GoldItem = item;
        if (hub != nullptr) {
          if (UILobbyRess* bar = hub->LobbyRess.Get()) {
            // The profile already holds the reward, so it is taken off again for display: 500
            // stored with a reward of 120 shows 380. A negative reward counts as 0, and the result
            // never drops below 0.
            const int32_t before = std::max(0, UILobbyRess::Stored(Inventory::kSoft) - std::max(0, item.Amount));
            bar->Fake(HBPlugin::Item("Resource", Inventory::kSoft, before, 0));
          }
        }
      }
    }
  }
  // A slot counts as new when IsThisNew gives a non-empty text, which later serves as the name of
  // the box's sprite.
  for (const engine::Ref<UILootBox>& view : Boxes) {
    if (UILootBox* v = view.Get(); v != nullptr && !v->IsThisNew().empty()) Lootboxes.push_back(view);
  }
  if (Lootboxes.empty()) {
    Owner().SetActive(false);
    FlyResources();
    return;
  }
  Owner().SetActive(true);
  if (engine::GameObject* part = LootboxPart.Get()) part->SetActive(true);
  engine::GameObject* first = MainImage ? &MainImage->Owner() : nullptr;
  for (size_t i = 0; i < Lootboxes.size(); ++i) {
    engine::GameObject* image = first;
    // The first box reuses the main image. Further ones, or all of them when there is no main
    // image, are created under the same parent and do not catch clicks.
    if (i > 0 || image == nullptr) {
      engine::GameObject* parent = first != nullptr ? first->Parent() : &Owner();
      image = engine::UI::CreateElement("FlyingBox", parent);
      image->AddComponent<engine::Image>()->SetRaycastTarget(false);
      if (first != nullptr) image->GetTransform().SetPosition(first->GetTransform().Position());
    }
    Flying.emplace_back(image);
    // The sprite may arrive after the image is gone, so the callback holds a reference that it
    // checks instead of a raw pointer.
    engine::Ref<engine::Image> imageRef(image->GetComponent<engine::Image>());
    Assets::LoadSpriteByName("LootBox", Lootboxes[i]->IsThisNew(), [imageRef](std::shared_ptr<const engine::Sprite> s) {
      if (engine::Image* im = imageRef.Get(); im != nullptr && s) im->SetSprite(std::move(s));
    }, this);
  }
  engine::Ref<CombatRewardAnimation> self(this);
  auto afterFade = [self] {
    if (CombatRewardAnimation* a = self.Get()) a->Invoke("FlyBoxes", kWaitSeconds, [a] { a->FlyBoxes(); });
  };
  if (engine::CanvasGroup* g = CGroup.Get()) {
    g->SetAlpha(0.0f);
    engine::DOFade(g, 1.0f, kFadeSeconds).OnComplete(afterFade);
  } else {
    // Without a canvas group there is nothing to fade, but the same delay keeps the timing of the
    // later steps unchanged.
    Invoke("AfterFade", kFadeSeconds, afterFade);
  }
}

void CombatRewardAnimation::FlyBoxes() {
  if (engine::CanvasGroup* o = Overlay.Get()) engine::DOFade(o, 0.0f, 0.25f);
  engine::Ref<CombatRewardAnimation> self(this);
  const double now = engine::Time::TimeSinceLevelLoad();
  for (size_t i = 0; i < Flying.size(); ++i) {
    engine::GameObject* image = Flying[i].Get();
    UILootBox* slot = Lootboxes[i].Get();
    if (image == nullptr || slot == nullptr) continue;
    engine::Transform& t = image->GetTransform();
    const glm::vec3 from = t.Position();
    const glm::vec3 to = slot->BoxImage ? slot->BoxImage->Owner().GetTransform().Position() : slot->Owner().GetTransform().Position();
    // The midpoint is raised by a random 120 to 450, so each box flies its own arc.
    const glm::vec3 mid = (from + to) * 0.5f + glm::vec3(0.0f, engine::Random::Range(120.0f, 450.0f), 0.0f);
    // Box 0 leaves at once, and box 2 leaves after 0.30 s and lands 0.5 s later, at 0.80 s.
    const float delay = static_cast<float>(i) * kBetweenBoxes;
    FlightStarts.push_back(now + delay);
    engine::Tween path = engine::DOPath(t, {from, mid, to}, kFlightSeconds).SetDelay(delay);
    engine::DOScale(t, glm::vec3(1.0f), kFlightSeconds).SetDelay(delay);
    if (i + 1 == Flying.size()) {
      path.OnComplete([self] {
        if (CombatRewardAnimation* a = self.Get()) a->OnBoxesLanded();
      });
    }
  }
  // Called as the flights are set up, not when they end, so the currency flies alongside the
  // boxes.
  FlyResources();
  LobbyWidgets::PlaySound("NewLootBox");
}

void CombatRewardAnimation::OnBoxesLanded() {
  for (const engine::Ref<UILootBox>& view : Lootboxes) {
    if (UILootBox* v = view.Get()) v->SetIdle();
  }
  bFinished = true;
  Owner().SetActive(false);
}

// Reached from Init when there are no boxes and from FlyBoxes otherwise. It finishes the animation
// only in the first case; with boxes that is left to OnBoxesLanded. Without a lobby there is no
// currency bar to fly to, so only the flag is settled.
void CombatRewardAnimation::FlyResources() {
  if (!LobbyGameMode::Exist()) {
    bFinished = Lootboxes.empty();
    return;
  }
  LobbyGameMode* mode = LobbyGameMode::I();
  UILobby* hub = mode->UILobby.Get();
  if (hub != nullptr) {
    const glm::vec3 from = Owner().GetTransform().Position();
    if (RatingItem.Amount > 0) hub->SetResVFXForItem(from, RatingItem, hub->RatingT.Get());
    if (GoldItem.Amount > 0) hub->SetResVFXForItem(from, GoldItem, hub->SoftT.Get());
    if (mode->ArcadeResult > 0 && QVGameInstance::GetSelectedGameMode() == ECombatMode::ARCADE) hub->ShowNewChapterPanel();
    hub->ShowSalesPopupIfNeeded();
  }
  if (Lootboxes.empty()) bFinished = true;
}

}  // namespace QV
