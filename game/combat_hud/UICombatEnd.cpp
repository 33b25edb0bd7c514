/*
 * Runs the end-of-battle screen as a chain of callbacks. Init fills the texts, feeds the rewards
 * to the bar and lays out the chests; when the bar stops, OnSliderComplete lights the chest of the
 * level reached and drops the badges. The chest's glow leads to the offer, and the offer's closing
 * sends the chest on its flight. Callbacks hold a Ref to the screen and check it when they run,
 * because the screen may be gone by then. A handful of flags keeps the steps from running twice,
 * and Init resets those that belong to one opening.
 */
#include "game/combat_hud/UICombatEnd.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "framework/audio/Audio.h"
#include "engine/core/Log.h"
#include "game/combat_hud/LootboxInCombatPanel.h"
#include "game/combat_hud/UICombatEndSlider.h"
#include "game/combat_hud/UIMiniBadge.h"
#include "game/combat_hud/UIMiniChest.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Assets.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/Stats.h"
#include "game/lobby/OpenedBoxPanel.h"
#include "game/lobby/UIResView.h"

namespace QV {

void UICombatEnd::Start() {
  if (engine::Button* b = HomeButton.Get()) b->OnClick.Add(this, &UICombatEnd::OnHomeClick);
  if (engine::Button* b = DoubleRewardButton.Get()) b->OnClick.Add(this, &UICombatEnd::OnDoubleRewardClick);
}

int UICombatEnd::LevelReached(const std::vector<PerfLevel>& Levels, float Perfomance) {
  const int percent = engine::MathUtil::RoundToInt(Perfomance * 100.0f);
  int reached = -1;
  for (size_t i = 0; i < Levels.size(); ++i) {
    if (Levels[i].Required <= percent) reached = static_cast<int>(i);
  }
  return reached;
}

// Fractions are cut off, not rounded: 125.9 seconds gives "02:05". Zero, negative and NaN times
// fail the comparison and give "00:00". Minutes are not wrapped into hours, so 6000 seconds gives
// "100:00".
std::string UICombatEnd::FormatTime(float Seconds) {
  const long long total = Seconds > 0.0f ? static_cast<long long>(Seconds) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", total / 60, total % 60);
  return text;
}

void UICombatEnd::Init(const CombatResult& CResult, ECombatMode Mode, float ElapsedSeconds,
                       std::vector<PerfLevel> Levels) {
  Owner().SetActive(true);
  if (LootboxInCombatPanel* open = offer_.Get()) {
    // An offer left from an earlier opening goes without an answer.
    open->OnLootboxPanelClosed = nullptr;
    // The registry gets the first chance to take back the instance it made; plain destruction is
    // the fallback when it reports that it did not.
    if (!engine::AssetRegistry::Of(GetWorld()).ReleaseInstance(&open->Owner())) engine::Destroy(&open->Owner());
  }
  offer_ = {};
  // These flags belong to a single opening. bListeningForBoxes_ is left alone on purpose of the
  // subscription, which lasts until OnDestroy and must not be added a second time.
  bOfferRequested_ = false;
  UIMiniChestWon = {};
  bHomePressed_ = false;
  bLeft_ = false;
  if (engine::Text* kills = KillsText.Get()) kills->SetText(std::to_string(CResult.PlayerStats.Kills));
  if (engine::Text* place = PlaceStat.Get()) place->SetText("#" + std::to_string(CResult.PlayerStats.Place));
  Achieves = CResult.PlayerStats.Achievements.value_or(std::vector<std::string>{});

  UICombatEndSlider* slider = UICombatEndSliderRef.Get();
  engine::Ref<UICombatEnd> self(this);
  if (slider != nullptr) {
    // The bar must be initialised before the reward loop below: its Init zeroes the totals and
    // stores the achievements, and SetWonResource divides the bonus by their number.
    slider->Init(CResult, [self](float Share) {
      if (UICombatEnd* screen = self.Get()) screen->OnSliderComplete(Share);
    });
  }
  LootboxWonUID.clear();
  LootboxIndex = -1;
  bSlotsFull = false;
  for (const HBPlugin::Item& item : CResult.Reward) {
    if (item.Type.empty() && item.UID.empty()) continue;
    if (item.Type != "LootBox") {
      if (slider != nullptr) slider->SetWonResource(item);
      continue;
    }
    // For a loot box MaxAmount carries the slot index, and -1 means that no slot was free. If the
    // reward holds several boxes, the last one is the one kept for the offer.
    LootboxWonUID = item.UID;
    LootboxIndex = item.MaxAmount;
    bSlotsFull = LootboxIndex == -1;
  }
  // Comes after the loop because the bar works out its pacing from the finished totals and then
  // starts to run.
  if (slider != nullptr) slider->OnRewardsSet();

  if (HBPlugin::Audio* audio = HBPlugin::Audio::I()) audio->PlaySound("Win");
  if (QVGameInstance::Exist()) {
    const int average = engine::MathUtil::RoundToInt(QVGameInstance::GetStat(Stats::AvPerfomance));
    QVGameInstance::SendCombatAnalytics(false, Mode, &CResult, average);
  }

  PerfRewards = std::move(Levels);
  MakeChests();
  if (engine::GameObject* full = FullSlotsGO.Get()) full->SetActive(bSlotsFull);
  if (engine::Text* time = TimeText.Get()) time->SetText(FormatTime(ElapsedSeconds));
  if (engine::Button* doubled = DoubleRewardButton.Get()) {
    doubled->Owner().SetActive(QVGameInstance::Exist() &&
                               Advorix::AdsManager::HasLoadedAd(Advorix::AdsManager::EAdType::REWARDED));
    // A click in an earlier opening leaves the button not interactable, so it has to be switched
    // on again here.
    doubled->SetInteractable(true);
  }
}

// Rebuilds the chest row from PerfRewards. chests_ holds just the chests that were made, while
// chestOfLevel_ runs parallel to PerfRewards, so that an index from LevelReached can be used in it
// directly.
void UICombatEnd::MakeChests() {
  for (const engine::Ref<UIMiniChest>& chest : chests_) {
    if (chest) engine::Destroy(&chest->Owner());
  }
  chests_.clear();
  // Sized before the early return, so without a parent or template each level simply has a null
  // chest.
  chestOfLevel_.assign(PerfRewards.size(), {});
  engine::GameObject* parent = ChestsParent.Get();
  if (parent == nullptr || !UIMiniChestTemplate.Build) return;
  const float width = engine::RectTransform::Of(*parent).GetRect().Width();
  for (size_t i = 0; i < PerfRewards.size(); ++i) {
    const PerfLevel& level = PerfRewards[i];
    // One chest for each level that gives a loot box.
    if (!level.Reward || level.Reward->Type != "LootBox") continue;
    engine::GameObject* made = engine::AssetRegistry::Of(GetWorld()).Instantiate(UIMiniChestTemplate, parent);
    UIMiniChest* chest = made != nullptr ? made->GetComponent<UIMiniChest>() : nullptr;
    if (chest == nullptr) continue;
    engine::Transform& t = made->GetTransform();
    // The requirement is a percentage of the track's width: on a track 600 wide, a level requiring
    // 50 sits at x = 300. The template's own height is kept.
    t.SetLocalPosition(glm::vec3(width * static_cast<float>(level.Required) / 100.0f, t.LocalPosition().y, 0.0f));
    // The sprite may arrive after the chest has been destroyed, so the callback holds a Ref to the
    // image and not a pointer.
    engine::Ref<engine::Image> box = chest->BoxImage;
    Assets::LoadSpriteByName(
        "LootBox", level.Reward->UID,
        [box](std::shared_ptr<const engine::Sprite> sprite) {
          if (engine::Image* image = box.Get(); image != nullptr && sprite) image->SetSprite(sprite);
        },
        chest);
    chests_.emplace_back(chest);
    chestOfLevel_[i] = engine::Ref<UIMiniChest>(chest);
  }
}

// Called by the bar once its run is over. With no level reached, or a level without a chest, the
// glow and the offer are skipped, but the badges still come.
void UICombatEnd::OnSliderComplete(float Perfomance) {
  const int level = LevelReached(PerfRewards, Perfomance);
  if (level >= 0 && static_cast<size_t>(level) < chestOfLevel_.size() && chestOfLevel_[static_cast<size_t>(level)]) {
    UIMiniChestWon = chestOfLevel_[static_cast<size_t>(level)];
    engine::GameObject* fallTo = nullptr;
    // A fall target is passed only when the box found no slot. It is first moved onto ChestDest,
    // so the fall starts from the place the chest flies to.
    if (bSlotsFull) {
      if (engine::GameObject* empty = EmotyChestParent.Get()) {
        if (engine::Image* dest = ChestDest.Get()) empty->GetTransform().SetPosition(dest->GetTransform().Position());
        fallTo = empty;
      }
    }
    // A box opened from here (its offer) shows what it gave.
    if (QVGameInstance::Exist() && !bListeningForBoxes_) {
      QVGameInstance::I()->EventOnLootBoxOpen.Add(this, &UICombatEnd::OnLootBoxOpened);
      bListeningForBoxes_ = true;
    }
    engine::Ref<UICombatEnd> self(this);
    // The offer waits for the end of the glow, and it is dropped if the screen has been hidden in
    // the meantime.
    UIMiniChestWon->SetGlow(ChestDest.Get(), VFX_Chest.Get(), fallTo, [self] {
      UICombatEnd* screen = self.Get();
      if (screen != nullptr && screen->Owner().ActiveInHierarchy()) screen->SpawnOffer();
    });
  }
  // Badges must wait for the bar to stop: by now it has raised its totals by the achievement
  // bonus, and each landing badge counts a part of that bonus up.
  InitBadges();
}

LootboxInCombatPanel* UICombatEnd::Offer() const { return offer_.Get(); }

// Asks for the offer at most once per opening. The checks come before bOfferRequested_ is set, so
// IsOfferRequested stays false when there is nothing to offer.
void UICombatEnd::SpawnOffer() {
  if (bOfferRequested_) return;
  // Only a box the battle gave and the catalogue knows is offered.
  if (LootboxWonUID.empty()) return;
  if (Configs::GetBox(LootboxWonUID) == nullptr) {
    engine::Log::Warning("UICombatEnd: the won box \"" + LootboxWonUID + "\" is not in the catalogue; no offer", this);
    return;
  }
  if (LootboxRef.empty()) {
    engine::Log::Error("UICombatEnd: no template for the won box's offer", this);
    return;
  }
  bOfferRequested_ = true;
  engine::AssetHandle<engine::GameObject> handle = engine::AssetRegistry::Of(GetWorld()).InstantiateAsync(LootboxRef, &Owner());
  engine::Ref<UICombatEnd> self(this);
  handle.OnCompleted(this, [self](const engine::AssetHandle<engine::GameObject>& done) {
    UICombatEnd* screen = self.Get();
    auto* object = const_cast<engine::GameObject*>(done.Result());
    // The template is made asynchronously, so either the screen or the new object may be missing
    // when the callback runs.
    if (screen == nullptr || object == nullptr) return;
    auto* panel = object->GetComponent<LootboxInCombatPanel>();
    if (panel == nullptr) {
      engine::Log::Error("UICombatEnd: the offer's template has no offer", screen);
      return;
    }
    screen->offer_ = engine::Ref<LootboxInCombatPanel>(panel);
    panel->OpenShop = screen->OpenShop;
    panel->Init(screen->LootboxWonUID, screen->LootboxIndex, [self](bool bOpened) {
      if (UICombatEnd* s = self.Get()) s->OnOfferClosed(bOpened);
    });
  });
}

// Unsubscribes only if the subscription was made and the application instance still exists, as
// either may not hold at shutdown.
void UICombatEnd::OnDestroy() {
  if (bListeningForBoxes_ && QVGameInstance::Exist())
    QVGameInstance::I()->EventOnLootBoxOpen.Remove(this, &UICombatEnd::OnLootBoxOpened);
  bListeningForBoxes_ = false;
}

void UICombatEnd::OnLootBoxOpened(const HBPlugin::FLootBox& Box, int /*Amount*/,
                                  const std::vector<HBPlugin::Item>& Rewards) {
  if (OpenedLootboxRef.empty()) {
    engine::Log::Error("UICombatEnd: no template for the opened box; its rewards are not shown", this);
    return;
  }
  engine::AssetHandle<engine::GameObject> handle =
      engine::AssetRegistry::Of(GetWorld()).InstantiateAsync(OpenedLootboxRef, &Owner());
  engine::Ref<UICombatEnd> self(this);
  // Copies are taken because the event's arguments are references and the panel may be ready only
  // after the event has returned.
  const HBPlugin::FLootBox box = Box;
  const std::vector<HBPlugin::Item> rewards = Rewards;
  handle.OnCompleted(this, [self, box, rewards](const engine::AssetHandle<engine::GameObject>& done) {
    UICombatEnd* screen = self.Get();
    auto* object = const_cast<engine::GameObject*>(done.Result());
    if (screen == nullptr || object == nullptr) return;
    auto* panel = object->GetComponent<OpenedBoxPanel>();
    if (panel == nullptr) {
      engine::Log::Error("UICombatEnd: the opened box's template has no panel", screen);
      return;
    }
    screen->openedBox_ = engine::Ref<OpenedBoxPanel>(panel);
    // Set before Init so that the handler is in place as soon as the panel starts to work.
    panel->OnCollected = [self](const std::vector<engine::Ref<engine::GameObject>>& cards,
                                const std::vector<engine::Ref<UIResView>>& views) {
      if (UICombatEnd* s = self.Get()) s->SetOpenedLoot(cards, views);
    };
    panel->Init(box, rewards);
  });
}

// Clones the collected cards and views and leaves the originals with their panel. References that
// have died are skipped.
void UICombatEnd::SetOpenedLoot(const std::vector<engine::Ref<engine::GameObject>>& CardsList,
                                const std::vector<engine::Ref<UIResView>>& ResList) {
  engine::GameObject* parent = LootParent.Get();
  if (parent != nullptr) {
    for (const engine::Ref<engine::GameObject>& card : CardsList) {
      if (const engine::GameObject* original = card.Get()) engine::UI::CloneSubtree(*original, parent);
    }
    for (const engine::Ref<UIResView>& view : ResList) {
      if (const UIResView* original = view.Get()) engine::UI::CloneSubtree(original->Owner(), parent);
    }
  }
  // The image's parent is hidden, not just the image, so the whole slot goes and leaves room for
  // the loot.
  if (engine::Image* dest = ChestDest.Get()) {
    if (engine::GameObject* slot = dest->Owner().Parent()) slot->SetActive(false);
  }
}

void UICombatEnd::OnOfferClosed(bool bOpened) {
  UIMiniChest* chest = UIMiniChestWon.Get();
  if (chest == nullptr) return;
  // An opened box needs no slot, so its chest must land even when the slots were full. If the
  // offer was closed without opening, the fall target given to SetGlow stays in force.
  if (bOpened) chest->ClearFallTarget();
  chest->Fly();
}

void UICombatEnd::InitBadges() {
  engine::GameObject* parent = BadgesParent.Get();
  if (parent == nullptr || !UIMiniBadgeTemplate.Build) return;
  for (size_t i = 0; i < Achieves.size(); ++i) {
    engine::GameObject* made = engine::AssetRegistry::Of(GetWorld()).Instantiate(UIMiniBadgeTemplate, parent);
    UIMiniBadge* badge = made != nullptr ? made->GetComponent<UIMiniBadge>() : nullptr;
    if (badge == nullptr) continue;
    // A badge beyond the list falls back to the first position: with three positions, the fourth
    // badge lands on index 0. An empty list puts them all at the parent's origin.
    const glm::vec3 at = BadgesPositions.empty()
                             ? glm::vec3(0.0f)
                             : (i < BadgesPositions.size() ? BadgesPositions[i] : BadgesPositions[0]);
    made->GetTransform().SetLocalPosition(at);
    made->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, engine::Random::Range(-25.0f, 25.0f)));
    engine::Ref<UICombatEndSlider> slider = UICombatEndSliderRef;
    // Each landing is passed to the bar, which sends the badge's share of the bonus flying from
    // that point.
    badge->Show(Achieves[i], static_cast<int>(i), [slider](const glm::vec3& At) {
      if (UICombatEndSlider* bar = slider.Get()) bar->OnBadgeInPlace(At);
    });
    badges_.emplace_back(badge);
  }
}

void UICombatEnd::OnHomeClick() {
  if (bHomePressed_) return;
  bHomePressed_ = true;
  engine::Ref<UICombatEnd> self(this);
  const auto code = Advorix::AdsManager::ShowInter(
      &Owner(),
      [self](bool) {
        if (UICombatEnd* screen = self.Get()) screen->Leave();
      },
      kHomePlacement);
  // If the interstitial did not start, the player leaves at once. Leave has its own guard, so a
  // callback that also arrives cannot trigger HomeCallback twice.
  if (code != Advorix::AdsManager::EResultCode::OK) Leave();
}

void UICombatEnd::Leave() {
  if (bLeft_) return;
  bLeft_ = true;
  if (HomeCallback) HomeCallback();
}

void UICombatEnd::OnDoubleRewardClick() {
  engine::Button* button = DoubleRewardButton.Get();
  if (button == nullptr) return;
  // Blocks further clicks while the advertisement runs. The callback then hides the button
  // whatever the outcome, but grants only on success.
  button->SetInteractable(false);
  engine::Ref<UICombatEnd> self(this);
  const auto code = Advorix::AdsManager::ShowRewarded(
      &Owner(),
      [self](bool bSuccess) {
        UICombatEnd* screen = self.Get();
        if (screen == nullptr) return;
        if (engine::Button* b = screen->DoubleRewardButton.Get()) b->Owner().SetActive(false);
        if (bSuccess) screen->OnDoubleRewardEarned();
      },
      kDoublePlacement);
  // Nothing was shown, so the player may try again.
  if (code != Advorix::AdsManager::EResultCode::OK) button->SetInteractable(true);
}

}  // namespace QV

namespace QV {

// Lets the bar do the granting and uses the list it returns, so LastReward grows by what really
// went to the inventory.
void UICombatEnd::OnDoubleRewardEarned() {
  std::vector<HBPlugin::Item> granted;
  if (UICombatEndSlider* slider = UICombatEndSliderRef.Get()) granted = slider->OnFinishAds();
  if (QVGameInstance::Exist()) {
    // The last reward stays what the player got: the battle's reward and the extra just granted.
    std::vector<HBPlugin::Item>& last = QVGameInstance::I()->LastReward;
    for (const HBPlugin::Item& extra : granted) {
      auto found = std::find_if(last.begin(), last.end(), [&extra](const HBPlugin::Item& item) {
        return item.Type == extra.Type && item.UID == extra.UID;
      });
      // Items of the same type and UID are merged: 120 of a resource plus an extra 120 becomes one
      // entry of 240. Other items are appended.
      if (found != last.end()) {
        found->Amount += extra.Amount;
      } else {
        last.push_back(extra);
      }
    }
  }
  EventOnDoubleRewardEarned.Raise();
}

}  // namespace QV
