/*
 * Shows one level of the task-points road and lets the player claim it. Init copies the level and
 * keeps a pointer to the road, and the later updates read the claimed flag and progress from that
 * road again. A claim is checked against the road, booked with the task master and then granted,
 * after which exactly one of two outcomes is reported: the road restarted, or it goes on.
 */
#include "game/lobby/tasks/UITaskRoadDot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/tasks/ATaskMaster.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Assets.h"

namespace QV {

void UITaskRoadDot::Awake() {
  engine::Ref<UITaskRoadDot> self(this);
  if (engine::Button* b = Button.Get()) {
    b->OnClick.Add(this, "claim", [self] {
      if (UITaskRoadDot* dot = self.Get()) dot->OnClaimButtonClick();
    });
  }
}

// The level is copied but the road is not, so the road must outlive the dot or be replaced by
// another Init. A null level stores the arguments and leaves the widgets as they were.
void UITaskRoadDot::Init(const HBPlugin::AProgress::Level* LevelToSet, int Index, HBPlugin::AProgress* Road,
                         std::function<void()> NewRoadCallback, bool /*bIgnoreLayout*/) {
  Level = LevelToSet != nullptr ? std::optional<HBPlugin::AProgress::Level>(*LevelToSet) : std::nullopt;
  Idx = Index;
  UserRoad = Road;
  OnNewRoadCallback = std::move(NewRoadCallback);
  if (!Level) return;
  if (engine::Text* label = IdxLabel.Get()) label->SetText(std::to_string(Level->Required));
  ReadClaimed();
  if (Level->Reward && !Level->Reward->Type.empty()) {
    const HBPlugin::Item& reward = *Level->Reward;
    engine::Ref<engine::Image> image = PrizeImage;
    auto keep = [image](std::shared_ptr<const engine::Sprite> sprite) {
      // A failed load keeps the dot's previous picture.
      if (engine::Image* i = image.Get(); i != nullptr && sprite) i->SetSprite(sprite);
    };
    // Resource pictures carry a suffix, so "HARD" loads "HARD_1"; a box picture is named by the
    // bare UID.
    if (reward.Type == "Resource") Assets::LoadSpriteByName("ShopResources", reward.UID + "_1", keep);
    if (reward.Type == "LootBox") Assets::LoadSpriteByName("LootBox", reward.UID, keep);
    if (engine::Text* amount = Amount.Get()) amount->SetText("x" + std::to_string(reward.Amount));
  }
  ApplyState();
}

void UITaskRoadDot::Refresh() {
  ReadClaimed();
  ApplyState();
}

void UITaskRoadDot::SetNotThereYet() {
  UIRoadDot::SetNotThereYet();
  if (engine::Button* b = Button.Get()) b->SetInteractable(false);
}

void UITaskRoadDot::SetRewardClaimed(bool bIsClaimed) {
  if (engine::Button* b = Button.Get()) b->SetInteractable(!bIsClaimed);
  if (engine::GameObject* image = ButtonImageGO.Get()) image->SetActive(!bIsClaimed);
}

bool UITaskRoadDot::UpdateSlider() {
  ReadClaimed();
  // The comparison is strict: with 10 points required, 10 collected still counts as the current
  // dot, and 11 passes it.
  if (UserRoad != nullptr && Level && Level->Required < UserRoad->CurrentInterval.Amount) {
    SetPassed();
    return true;
  }
  SetCurrentSlider();
  SetRewardClaimed(bClaimed);
  return false;
}

void UITaskRoadDot::ResetDot() {
  if (engine::Slider* s = Slider.Get()) s->SetValue(0.0f);
  // A level requiring 5 points is set as claimed, one requiring 0 as open. A dot without a level
  // also ends up open.
  SetRewardClaimed(Level && Level->Required != 0);
}

void UITaskRoadDot::OnClaimButtonClick() {
  if (UserRoad == nullptr || !QVGameInstance::Exist() || !QVGameInstance::I()->TMaster) return;
  // Counted before the claim: the master may start the road again, and the track then forgets.
  const std::vector<HBPlugin::Item> rewards = RewardsToGrant(*UserRoad, Idx);
  // Claimable levels lie above ClaimedReward and up to CurrentLevel: with 2 claimed and 4 reached,
  // 3 and 4 pass while 2 and 5 are refused. A refused click reads the road again, so a stale
  // button corrects itself.
  if (Idx > UserRoad->CurrentLevel || Idx <= UserRoad->ClaimedReward) {
    engine::Log::Warning("UITaskRoadDot: level " + std::to_string(Idx) + " cannot be claimed now", this);
    ReadClaimed();
    ApplyState();
    return;
  }
  // The button goes off before the master is called, so the level cannot be clicked twice.
  SetRewardClaimed(true);
  const bool restarted = QVGameInstance::I()->TMaster->ClaimRewardRoad(Idx);
  // Grants the list taken before the claim, whether or not the road restarted.
  GrantRewards(rewards, PrizeImage ? &PrizeImage->Owner() : &Owner());
  if (restarted) {
    if (OnNewRoadCallback) OnNewRoadCallback();
  } else if (OnClaimed) {
    OnClaimed();
  }
}

}  // namespace QV
