/*
 * Draws the hub button for one game mode and lights a badge for an earned mode that has not been
 * looked at. Start draws at once from the selected mode; if Locale::I() is still null it also
 * subscribes to the locale's init event, so that OnLocaleReady can draw the text again.
 * UpdateImage remembers the last mode and colour it was given, and that redraw uses them, so a
 * mode set during the wait is kept.
 */
#include "game/lobby/UIChooseModeButton.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/ui/NeedClickButton.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/Stats.h"

namespace QV {

glm::vec4 UIChooseModeButton::ModeColor(ECombatMode Mode) {
  switch (Mode) {
    case ECombatMode::QUICK_MATCH: return {0.25f, 0.6f, 1.0f, 1.0f};
    case ECombatMode::ARCADE: return {1.0f, 0.6f, 0.2f, 1.0f};
    case ECombatMode::BOSS_DUEL: return {0.9f, 0.25f, 0.3f, 1.0f};
    default: return {1.0f, 1.0f, 1.0f, 1.0f};
  }
}

void UIChooseModeButton::Start() {
  UpdateImage(QVGameInstance::GetSelectedGameMode(), ModeColor(QVGameInstance::GetSelectedGameMode()));
  // -1 matches no mode, so none is left out of the check.
  RefreshNewGMIndication(-1);
  if (HBPlugin::Locale::I() == nullptr && QVGameInstance::Exist()) {
    if (HBPlugin::Locale* locale = QVGameInstance::I()->Locale.Get()) {
      locale->OnInitDone.Add(this, &UIChooseModeButton::OnLocaleReady);
      bWaitingForLocale = true;
    }
  }
}

void UIChooseModeButton::OnLocaleReady(bool /*bRead*/) {
  if (QVGameInstance::Exist()) {
    if (HBPlugin::Locale* locale = QVGameInstance::I()->Locale.Get()) {
      locale->OnInitDone.Remove(this, &UIChooseModeButton::OnLocaleReady);
    }
  }
  bWaitingForLocale = false;
  UpdateImage(shownMode_, shownColor_);
}

void UIChooseModeButton::OnDestroy() {
  // Only a pending subscription has to be removed; OnLocaleReady drops it itself once it has run.
  if (!bWaitingForLocale || !QVGameInstance::Exist()) return;
  if (HBPlugin::Locale* locale = QVGameInstance::I()->Locale.Get()) {
    locale->OnInitDone.Remove(this, &UIChooseModeButton::OnLocaleReady);
  }
}

void UIChooseModeButton::UpdateImage(ECombatMode Mode, const glm::vec4& Color) {
  shownMode_ = Mode;
  shownColor_ = Color;
  if (engine::Text* t = Text.Get()) t->SetText(HBPlugin::Locale::GetText(std::string("SID_") + CombatModeName(Mode)));
  if (engine::Image* i = ButtonImage.Get()) i->SetColor(Color);
  // A negative mode becomes a huge index here, so the size check below rejects it as well; a mode
  // without a sprite keeps the icon already shown.
  const auto index = static_cast<size_t>(Mode);
  if (engine::Image* icon = ButtonIcon.Get(); icon != nullptr && index < Sprites.size() && Sprites[index]) {
    icon->SetSprite(Sprites[index]);
  }
}

void UIChooseModeButton::RefreshNewGMIndication(int CheckedMode) {
  const float battles = QVGameInstance::GetStat(Stats::TotalBattles);
  // The first match ends the search. With 12 battles, requirements of 0, 10 and 20 and nothing
  // stored under "Mode_1", mode 0 is passed over, mode 1 lights the badge and mode 2 is not
  // examined.
  for (int mode = 0; mode <= 2; ++mode) {
    if (mode == CheckedMode) continue;
    const auto m = static_cast<ECombatMode>(mode);
    const int req = BattlesReq ? BattlesReq(m) : Configs::GetGameModeBattlesReq(m);
    if (req > 0 && battles >= static_cast<float>(req) &&
        engine::Prefs::GetInt(kCheckedPrefPrefix + std::to_string(mode), 0) == 0) {
      if (engine::GameObject* badge = NewGMOpened.Get()) badge->SetActive(true);
      bAttention = true;
      if (HBPlugin::NeedClickButton* n = NeedClickButton.Get()) n->TurnOn();
      return;
    }
  }
  if (engine::GameObject* badge = NewGMOpened.Get()) badge->SetActive(false);
  bAttention = false;
  if (HBPlugin::NeedClickButton* n = NeedClickButton.Get()) n->TurnOffForever();
}

}  // namespace QV
