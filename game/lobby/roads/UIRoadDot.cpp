/*
 * Works out whether a road level is passed, current or ahead by comparing its Required with the
 * start of the track's current interval, then fills its slider and pays out its claim. ApplyState
 * passes the result to virtual setters that a subclass can extend. UserRoad, Level and Idx have to
 * be set first, and ReadClaimed has to run before ApplyState because the setters pass bClaimed on.
 * A claim goes from OnClaimButtonClick through RewardsToGrant and ClaimReward to GrantRewards.
 */
#include "game/lobby/roads/UIRoadDot.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "framework/lootbox/LootBoxController.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/UILobby.h"

namespace QV {

// One comparison is enough because claims are cumulative: with ClaimedReward at 2, levels 0 to 2
// all read as claimed.
void UIRoadDot::ReadClaimed() { bClaimed = UserRoad != nullptr && UserRoad->ClaimedReward >= Idx; }

bool UIRoadDot::IsCurrent() const {
  return UserRoad != nullptr && Level && UserRoad->CurrentInterval.Amount == Level->Required;
}

void UIRoadDot::ApplyState() {
  if (UserRoad == nullptr || !Level) return;
  const int32_t current = UserRoad->CurrentInterval.Amount;
  if (current == Level->Required) {
    SetCurrent();
  } else if (Level->Required < current) {
    SetPassed();
  } else {
    SetNotThereYet();
  }
}

void UIRoadDot::SetNotThereYet() {
  if (engine::Slider* s = Slider.Get()) s->SetValue(0.0f);
}

void UIRoadDot::SetPassed() {
  if (engine::Slider* s = Slider.Get()) s->SetValue(s->MaxValue());
  SetRewardClaimed(bClaimed);
}

void UIRoadDot::SetCurrent() {
  SetRewardClaimed(bClaimed);
  SetCurrentSlider();
}

// Empty hook: the base has no claim visuals, so a subclass overrides it to show the button or
// checkmark.
void UIRoadDot::SetRewardClaimed(bool /*bIsClaimed*/) {}

void UIRoadDot::SetCurrentSlider() {
  if (engine::Slider* s = Slider.Get()) s->SetNormalizedValue(GetSliderValue());
}

float UIRoadDot::GetSliderValue() const {
  if (UserRoad == nullptr || !Level) return 0.0f;
  const float span = static_cast<float>(UserRoad->CurrentInterval.MaxAmount - Level->Required);
  // An interval with no width, such as one at the end of the road, counts as full; this also
  // avoids dividing by zero. Otherwise, with Required 100, MaxAmount 200 and a track amount of
  // 150, the result is 0.5.
  if (span <= 0.0f) return 1.0f;
  return std::clamp(static_cast<float>(UserRoad->CurrentAmount - Level->Required) / span, 0.0f, 1.0f);
}

void UIRoadDot::SetPointer(engine::GameObject* Marker) {
  if (Marker == nullptr) return;
  engine::GameObject* parent = PointerParent.Get() != nullptr ? PointerParent.Get() : &Owner();
  Marker->SetParent(parent, false);
  engine::RectTransform::Of(*Marker).SetAnchoredPosition(PointerOffset);
}

std::vector<HBPlugin::Item> UIRoadDot::RewardsToGrant(const HBPlugin::AProgress& Road, int Index) {
  std::vector<HBPlugin::Item> rewards;
  if (Index < 0 || Index > Road.CurrentLevel || Index <= Road.ClaimedReward) return rewards;
  // With ClaimedReward 1, CurrentLevel 4 and Index 3 this collects levels 2 and 3. With nothing
  // claimed (-1) it starts at level 0. Levels without a reward add nothing to the list.
  for (int level = std::max(0, Road.ClaimedReward + 1); level <= Index; ++level) {
    const HBPlugin::Item* reward = Road.GetReward(level);
    if (reward != nullptr && !reward->Type.empty()) rewards.push_back(*reward);
  }
  return rewards;
}

void UIRoadDot::GrantRewards(const std::vector<HBPlugin::Item>& Rewards, engine::GameObject* From) {
  if (!QVGameInstance::Exist()) return;
  QVGameInstance* instance = QVGameInstance::I();
  UILobby* hub = LobbyGameMode::Exist() ? LobbyGameMode::I()->UILobby.Get() : nullptr;
  for (const HBPlugin::Item& reward : Rewards) {
    if (reward.Type == "LootBox") {
      std::optional<HBPlugin::FLootBox> box = Configs::GetBoxToOpen(reward.UID);
      if (box && instance->LBController) instance->LBController->OpenBox(*box, 1);
      continue;
    }
    if (User* user = instance->Usr.Get()) user->Inv->Add(reward, false);
    if (hub != nullptr && reward.Type == "Resource") {
      hub->SetResVFXForItem(From != nullptr ? From->GetTransform().Position() : glm::vec3(0.0f), reward, nullptr);
    }
  }
  QVGameInstance::Save();
}

void UIRoadDot::OnClaimButtonClick() {
  if (UserRoad == nullptr) return;
  const std::vector<HBPlugin::Item> rewards = RewardsToGrant(*UserRoad, Idx);
  // The range is tested again because an empty list is ambiguous: a reached level with no reward
  // also gives one, and that level must still be booked as claimed.
  const bool reachable = Idx >= 0 && Idx <= UserRoad->CurrentLevel && Idx > UserRoad->ClaimedReward;
  if (!reachable) return;
  SetRewardClaimed(true);
  // The rewards were collected above because this call moves ClaimedReward, after which
  // RewardsToGrant would return nothing. It also comes before GrantRewards, which ends by saving.
  UserRoad->ClaimReward(Idx);
  GrantRewards(rewards, PrizeImage ? &PrizeImage->Owner() : &Owner());
  if (OnClaimClick) OnClaimClick(this);
}

}  // namespace QV
