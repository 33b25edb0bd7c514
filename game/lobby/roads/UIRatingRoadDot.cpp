/*
 * Shows one level of the road and tells whether its reward can be claimed. Init copies the level,
 * fills in the prize, lets the inherited ReadClaimed and ApplyState settle the state, and then
 * writes the numbers; Refresh repeats just the two state steps. The claim button's active flag
 * serves as the record of that state, which CanClaim reads back. Prize pictures come through
 * callbacks, which may run after Init has returned.
 */
#include "game/lobby/roads/UIRatingRoadDot.h"

#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/core/config/Assets.h"

namespace QV {

namespace {
const glm::vec4 kBoxNameColor{1.0f, 0.855f, 0.058f, 1.0f};
}

void UIRatingRoadDot::Awake() {
  engine::Ref<UIRatingRoadDot> self(this);
  if (engine::Button* b = ClaimButton.Get()) {
    b->OnClick.Add(this, "claim", [self] {
      if (UIRatingRoadDot* dot = self.Get()) dot->OnClaimButtonClick();
    });
  }
}

bool UIRatingRoadDot::Init(const HBPlugin::AProgress::Level* LevelToSet, HBPlugin::AProgress* Road, int Index,
                           std::function<void(UIRoadDot*)> Callback) {
  // The level is copied, so the dot does not depend on the caller's pointer staying valid. A null
  // level leaves the dot empty and not claimable.
  Level = LevelToSet != nullptr ? std::optional<HBPlugin::AProgress::Level>(*LevelToSet) : std::nullopt;
  UserRoad = Road;
  Idx = Index;
  OnClaimClick = std::move(Callback);
  ReadClaimed();
  if (!Level) return false;
  if (Level->Reward && Level->Reward->Type == "Resource") {
    SetResource();
  } else if (Level->Reward && Level->Reward->Type == "LootBox") {
    SetLootbox();
  } else if (engine::Image* prize = PrizeImage.Get()) {
    // Any other reward, or none, keeps the picture the image already has.
    prize->Owner().SetActive(true);
  }
  // Must come before CanClaim below, which reads the button this step switches.
  ApplyState();
  if (engine::Text* t = LevelNum.Get()) t->SetText(std::to_string(Idx + 1));
  if (engine::Text* t = ReqNum.Get()) t->SetText(std::to_string(Level->Required));
  return CanClaim();
}

bool UIRatingRoadDot::CanClaim() const {
  const engine::Button* b = ClaimButton.Get();
  // ActiveSelf looks at the button's own flag, so a dot can count as claimable while the panel
  // around it is hidden.
  return b != nullptr && b->Owner().ActiveSelf();
}

void UIRatingRoadDot::Refresh() {
  ReadClaimed();
  ApplyState();
}

void UIRatingRoadDot::SetResource() {
  const HBPlugin::Item& reward = *Level->Reward;
  engine::Ref<UIRatingRoadDot> self(this);
  // The reward must be present here; Init checks that. A UID of "HARD" asks for the sprite
  // "HARD_1".
  Assets::LoadSpriteByName("ShopResources", reward.UID + "_1", [self](std::shared_ptr<const engine::Sprite> s) {
    if (UIRatingRoadDot* dot = self.Get()) dot->SetSprite(std::move(s));
  });
  if (engine::Text* t = AmountText.Get()) {
    t->SetText("+" + std::to_string(reward.Amount));
    t->Owner().SetActive(true);
  }
}

void UIRatingRoadDot::SetLootbox() {
  const HBPlugin::Item& reward = *Level->Reward;
  engine::Ref<UIRatingRoadDot> self(this);
  Assets::LoadSpriteByName("LootBox", reward.UID, [self](std::shared_ptr<const engine::Sprite> s) {
    if (UIRatingRoadDot* dot = self.Get()) dot->SetSprite(std::move(s));
  });
  if (engine::Text* t = AmountText.Get()) {
    t->SetText(HBPlugin::Locale::GetText("SID_" + reward.UID));
    t->SetColor(kBoxNameColor);
    t->Owner().SetActive(true);
  }
}

void UIRatingRoadDot::SetSprite(std::shared_ptr<const engine::Sprite> Sprite) {
  engine::Image* prize = PrizeImage.Get();
  if (prize == nullptr) return;
  prize->Owner().SetActive(true);
  // A failed load delivers nothing: the picture the dot had stays.
  if (Sprite) prize->SetSprite(std::move(Sprite));
}

// Button and check mark are never both on: a valid level shows one of them, a dot without a level
// neither.
void UIRatingRoadDot::SetRewardClaimed(bool bIsClaimed) {
  const bool valid = Level.has_value() && Idx >= 0;
  if (engine::Button* b = ClaimButton.Get()) b->Owner().SetActive(valid && !bIsClaimed);
  if (engine::GameObject* check = Checkmark.Get()) check->SetActive(valid && bIsClaimed);
}

void UIRatingRoadDot::SetNotThereYet() {
  UIRoadDot::SetNotThereYet();
  // A level not reached offers nothing yet.
  if (engine::Button* b = ClaimButton.Get()) b->Owner().SetActive(false);
  if (engine::GameObject* check = Checkmark.Get()) check->SetActive(false);
}

// Call it after Init, whose prize picture and numbers it replaces. Number is counted from 1,
// NextLeagueIdx from 0.
void UIRatingRoadDot::SetLast(const std::vector<engine::Ref<engine::Image>>& LeagueIcons,
                              const HBPlugin::AProgress::Level& LastLevel, int Number, int NextLeagueIdx) {
  if (engine::Slider* s = Slider.Get()) s->Owner().SetActive(false);
  if (engine::Text* t = LevelNum.Get()) t->SetText(std::to_string(Number));
  if (engine::Text* t = ReqNum.Get()) t->SetText(std::to_string(LastLevel.Required));
  // An index outside the icons means there is no next league to show, and the level's own prize
  // stays.
  if (NextLeagueIdx < 0 || NextLeagueIdx >= static_cast<int>(LeagueIcons.size())) return;
  const engine::Image* icon = LeagueIcons[static_cast<size_t>(NextLeagueIdx)].Get();
  if (icon != nullptr && icon->GetSprite()) SetSprite(icon->GetSprite());
  if (engine::Image* next = NextLeagueSprite.Get(); next != nullptr && icon != nullptr) {
    next->SetSprite(icon->GetSprite());
    next->Owner().SetActive(true);
  }
}

}  // namespace QV
