/*
 * Shows the player's profile on a card and writes an edited name back to it. Start wires the name
 * field, subscribes to rating progress and draws the first state, because the event only covers
 * later changes. OnProgressChange then redraws the bar and level, and OnDestroy ends the
 * subscription. CurrentUserName holds the last accepted name, which a rejected edit falls back to.
 */
#include "game/lobby/UIUserPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/progress/AProgress.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Assets.h"
#include "game/core/profile/User.h"

namespace QV {

namespace {

User* Profile() { return QVGameInstance::Exist() ? QVGameInstance::I()->Usr.Get() : nullptr; }

}  // namespace

size_t UIUserPanel::CodePoints(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a letter counts once at
    // its first byte: five Cyrillic letters take ten bytes and give 5. The text is not checked for
    // validity.
    if ((c & 0xC0u) != 0x80u) ++n;
  }
  return n;
}

void UIUserPanel::Start() {
  User* user = Profile();
  // Without a profile nothing is wired, and bSubscribed stays false for OnDestroy.
  if (user == nullptr) return;
  if (engine::InputField* field = NameField.Get()) field->OnEndEdit.Add(this, &UIUserPanel::OnEndEditName);
  if (HBPlugin::AProgress* rating = user->RatingProgress.get()) {
    rating->EventOnProgressChange.Add(this, &UIUserPanel::OnProgressChange);
    bSubscribed = true;
    UpdateUI(&rating->CurrentInterval, rating->CurrentAmount);
    // Levels count from 0 in the profile and from 1 on the card, so level 0 is shown as "1".
    if (engine::Text* level = UserLevelText.Get()) level->SetText(std::to_string(rating->CurrentLevel + 1));
    if (rating->Config) {
      const std::string key = rating->Config->Key;
      if (engine::Text* league = LeagueLabel.Get()) league->SetText(key);
      engine::Ref<engine::Image> icon = LeagueIcon;
      Assets::LoadSpriteByName("Leagues", key, [icon](std::shared_ptr<const engine::Sprite> sprite) {
        if (engine::Image* i = icon.Get(); i != nullptr && sprite) i->SetSprite(std::move(sprite));
      }, this);
    }
  } else {
    UpdateUI(nullptr, 0);
  }
  CurrentUserName = user->Data.Name;
  if (engine::InputField* field = NameField.Get()) field->SetTextWithoutNotify(CurrentUserName);
}

void UIUserPanel::OnDestroy() {
  if (!bSubscribed) return;
  // The profile is looked up again, since it or its rating progress may be gone by the time the
  // card is destroyed.
  if (User* user = Profile(); user != nullptr && user->RatingProgress) {
    user->RatingProgress->EventOnProgressChange.Remove(this, &UIUserPanel::OnProgressChange);
  }
}

void UIUserPanel::OnProgressChange(const HBPlugin::Item& Interval, int32_t Amount, int32_t Level, int32_t /*Delta*/,
                                   const std::optional<std::vector<HBPlugin::Item>>& /*Reward*/) {
  UpdateUI(&Interval, Amount);
  if (engine::Text* level = UserLevelText.Get()) level->SetText(std::to_string(Level + 1));
}

void UIUserPanel::UpdateUI(const HBPlugin::Item* Current, int32_t CurrentAmount) {
  engine::Slider* slider = SliderBar.Get();
  engine::Text* label = RatingLabel.Get();
  if (Current != nullptr) {
    if (slider != nullptr) {
      // The range is set before the value, so the value is placed on the new interval. With an
      // interval from 100 to 200 and an amount of 150 the bar is half full and the label reads
      // "150/200".
      slider->SetMinValue(static_cast<float>(Current->Amount));
      slider->SetMaxValue(static_cast<float>(Current->MaxAmount));
      slider->SetValueWithoutNotify(static_cast<float>(CurrentAmount));
    }
    if (label != nullptr) label->SetText(std::to_string(CurrentAmount) + "/" + std::to_string(Current->MaxAmount));
  } else {
    if (label != nullptr) label->SetText("0");
    if (slider != nullptr) slider->SetValueWithoutNotify(0.0f);
  }
}

void UIUserPanel::OnEndEditName(const std::string& Name) {
  const size_t length = CodePoints(Name);
  User* user = Profile();
  // Both limits are allowed: 5 and 15 pass, 4 and 16 do not. A missing profile is treated like a
  // wrong length.
  if (length < kMinName || length > kMaxName || user == nullptr) {
    // Set without notifying, so restoring the text does not raise another edit.
    if (engine::InputField* field = NameField.Get()) field->SetTextWithoutNotify(CurrentUserName);
    engine::Log::Error("Wrong name", this);
    return;
  }
  CurrentUserName = Name;
  user->Data.Name = Name;
  // Saved now: a name kept only until some later save would be lost by quitting first.
  user->Save();
}

void UIUserPanel::SetNotification(int CanUpgradeAmount) {
  if (engine::GameObject* n = Notification.Get()) n->SetActive(CanUpgradeAmount > 0);
  // The number is left alone when the badge is hidden, as nobody sees it.
  if (CanUpgradeAmount > 0) {
    if (engine::Text* t = NotificationAmount.Get()) t->SetText(std::to_string(CanUpgradeAmount));
  }
}

}  // namespace QV
