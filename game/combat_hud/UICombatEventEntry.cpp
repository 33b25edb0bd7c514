/*
 * Fills one reusable line of text for a kill or a streak and times its disappearance. SetKill and
 * SetStreak write the same two labels and switch the same two objects in opposite ways, so a line
 * can change kind without a reset in between. Neither shows the line: Show has to follow, and its
 * delayed call ends in Expire.
 */
#include "game/combat_hud/UICombatEventEntry.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/state/FCombatPlayer.h"

namespace QV {

namespace {
constexpr const char* kExpire = "Expire";
}

glm::vec4 UICombatEventEntry::ColorAt(size_t Index) const {
  return Index < Colors.size() ? Colors[Index] : glm::vec4(1.0f);
}

void UICombatEventEntry::SetKill(const FCombatPlayer& Dead, const FCombatPlayer* Killer) {
  if (engine::Text* dead = DeadLabel.Get()) {
    dead->SetText(Dead.HeroName);
    dead->SetColor(ColorAt(Dead.UID == 0 ? 2 : 1));
  }
  if (engine::Text* killer = KillerLabel.Get()) {
    // A killer with an empty name counts as none, so it gets colour 0 even when its UID is 0.
    const bool named = Killer != nullptr && !Killer->HeroName.empty();
    killer->SetText(named ? Killer->HeroName : std::string(kNoKiller));
    killer->SetColor(ColorAt(named && Killer->UID == 0 ? 2 : 0));
  }
  if (engine::GameObject* by = By.Get()) by->SetActive(false);
  if (engine::GameObject* icon = DeadImage.Get()) icon->SetActive(true);
}

void UICombatEventEntry::SetStreak(const FCombatPlayer& Hero, const std::string& Text, const glm::vec4& Colour) {
  if (engine::Text* killer = KillerLabel.Get()) {
    killer->SetText(Text);
    killer->SetColor(Colour);
  }
  if (engine::Text* dead = DeadLabel.Get()) {
    dead->SetText(Hero.HeroName);
    dead->SetColor(ColorAt(Hero.UID == 0 ? 2 : 0));
  }
  if (engine::GameObject* by = By.Get()) by->SetActive(true);
  if (engine::GameObject* icon = DeadImage.Get()) icon->SetActive(false);
}

void UICombatEventEntry::Show() {
  // Without this, a line reused 2 s into its 3 s would be hidden by the old call 1 s later.
  CancelInvoke(kExpire);
  Owner().SetActive(true);
  Invoke(kExpire, kShowTime, [this] { Expire(); });
  if (engine::RectTransform* rect = Rect.Get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void UICombatEventEntry::Expire() {
  Owner().SetActive(false);
  Owner().SetAsLastSibling();
}

}  // namespace QV
