/*
 * Builds the mode cards and handles their taps. When a card starts, it compares the player's
 * battles with the mode's requirement, locks or unlocks itself and shows the gift mark if the
 * stored flag is still unset. A tap on a locked card brings up a hint, on a marked one pays the
 * gift, and on a plain one goes to the panel's OnModeClick, which records the choice and closes.
 * The stored flag carries over between sessions; the lock and the mark are worked out again from
 * it and the battle count.
 */
#include "game/lobby/modes/UIGameModePanel.h"

#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/items/Item.h"
#include "framework/locale/Locale.h"
#include "framework/ui/NeedClickButton.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/Stats.h"
#include "game/core/profile/User.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UIChooseModeButton.h"
#include "game/lobby/UILobby.h"

namespace QV {

namespace W = LobbyWidgets;

namespace {

using LobbyWidgets::R;

UILobby* Hub() { return LobbyGameMode::Exist() ? LobbyGameMode::I()->UILobby.Get() : nullptr; }

// The mode's number is part of the stored key, so renumbering the modes would detach players'
// flags from the modes they were set for.
std::string GiftKey(ECombatMode Mode) {
  return std::string(UIGameModeView::kGiftPrefPrefix) + std::to_string(static_cast<int>(Mode));
}

}  // namespace

// ---- panel

void UIGameModePanel::OnModeClick(int Mode) {
  const auto mode = static_cast<ECombatMode>(Mode);
  if (QVGameInstance::Exist()) QVGameInstance::I()->SelectedMode = mode;
  if (UILobby* hub = Hub()) hub->SetChooseModeButton(mode, GetColor(mode));
  engine::Prefs::SetInt(QVGameInstance::kModeChosenPref, Mode);
  // A failed save is only logged: the choice already made on the instance and the hub stands.
  if (!engine::Prefs::Save()) engine::Log::Error("UIGameModePanel: the preference store could not be saved", this);
  Close();
}

glm::vec4 UIGameModePanel::GetColor(ECombatMode Mode) const {
  const int index = static_cast<int>(Mode);
  // The sign is tested first, because a negative index cast to size_t would turn into a huge one.
  if (index < 0 || static_cast<size_t>(index) >= ModeColors.size()) return glm::vec4(1.0f);
  return ModeColors[static_cast<size_t>(index)];
}

// ---- card

void UIGameModeView::Start() {
  if (HBPlugin::NeedClickButton* attention = NeedClickButton.Get()) attention->TurnOffForever();
  const float battles = QVGameInstance::GetStat(Stats::TotalBattles);
  const int required = Configs::GetGameModeBattlesReq(Mode);
  if (battles >= static_cast<float>(required)) {
    SetUnlocked();
    // A mode that needs no battles was never locked, so it earns no gift.
    if (required > 0 && engine::Prefs::GetInt(GiftKey(Mode), 0) == 0) {
      if (engine::GameObject* mark = NewGMOpened.Get()) mark->SetActive(true);
      if (HBPlugin::NeedClickButton* attention = NeedClickButton.Get()) attention->TurnOn();
    }
  } else {
    SetLocked(battles, required);
  }
}

void UIGameModeView::SetUnlocked() {
  bLocked = false;
  if (engine::GameObject* locked = LockedGO.Get()) locked->SetActive(false);
}

void UIGameModeView::SetLocked(float Battles, int Required) {
  bLocked = true;
  if (engine::GameObject* locked = LockedGO.Get()) locked->SetActive(true);
  const auto shown = static_cast<long>(std::nearbyint(Battles));  // ties to even
  if (engine::Text* text = ReqText.Get()) {
    text->SetText(std::to_string(shown) + "/" + std::to_string(Required) + " " +
                  HBPlugin::Locale::GetText("SID_BATTLES_SHORT"));
  }
  // The zero test avoids a division by zero: a mode with no requirement shows a full bar.
  if (engine::Image* fill = FillImage.Get()) fill->SetFillAmount(Required > 0 ? Battles / static_cast<float>(Required) : 1.0f);
}

void UIGameModeView::OnGameModeButtonClick() {
  if (bLocked) {
    if (UILobby* hub = Hub()) {
      hub->ShowInfoPanel(HBPlugin::InfoPanelType::COMING_SOON, -1, "SID_PLAY_MORE");
    }
    return;
  }
  engine::GameObject* mark = NewGMOpened.Get();
  // The mark's own active flag is what tells a gift tap from a choosing tap; there is no separate
  // field for it.
  if (mark != nullptr && mark->ActiveSelf()) {
    AddRewardOnButtonClick();
    return;
  }
  if (UIGameModePanel* panel = Panel.Get()) panel->OnModeClick(static_cast<int>(Mode));
}

void UIGameModeView::AddRewardOnButtonClick() {
  engine::GameObject* mark = NewGMOpened.Get();
  // Hidden before anything can return early, so the next tap chooses the mode whether or not a
  // gift was paid.
  if (mark != nullptr) mark->SetActive(false);
  if (HBPlugin::NeedClickButton* attention = NeedClickButton.Get()) attention->TurnOffForever();
  // The flag is stored first: the gift can be lost to a crash right here, never paid twice.
  if (engine::Prefs::GetInt(GiftKey(Mode), 0) != 0) return;
  engine::Prefs::SetInt(GiftKey(Mode), 1);
  if (!engine::Prefs::Save()) {
    engine::Log::Error("UIGameModeView: the gift flag could not be saved; no gift", this);
    return;
  }
  const HBPlugin::Item gift("Resource", "HARD", GemsPerGameModeOpened, 0);
  if (QVGameInstance::Exist()) {
    if (User* user = QVGameInstance::I()->Usr.Get(); user != nullptr && user->Inv) user->Inv->Add(gift, false);
  }
  if (UILobby* hub = Hub()) {
    // The effect starts at the mark, whose position is read although it has just been hidden, or
    // at the card if there is no mark.
    const glm::vec3 from = mark != nullptr ? mark->GetTransform().Position() : Owner().GetTransform().Position();
    hub->SetResVFXForItem(from, gift, hub->HardT.Get());
    hub->OnNewGameModeCheckedOut(Mode);
  }
}

// ---- building

UIGameModePanel* UIGameModePanel::Build(engine::GameObject* parent) {
  const auto shell = W::FullScreenPanel<UIGameModePanel>("GameModePanel", parent);
  engine::GameObject* object = shell.Object;
  auto* panel = shell.Panel;
  engine::GameObject* window = shell.Window;
  engine::GameObject* cards = W::Element("Cards", window, {0.0f, 0.0f}, {1.0f, 0.9f});
  const ECombatMode modes[] = {ECombatMode::QUICK_MATCH, ECombatMode::ARCADE, ECombatMode::BOSS_DUEL};
  // GetColor looks these up by the mode's number, not by its place in the array above. A new mode
  // needs an entry at its own number, or it shows white.
  panel->ModeColors = {glm::vec4(0.35f, 0.7f, 1.0f, 1.0f), glm::vec4(1.0f, 0.7f, 0.2f, 1.0f),
                       glm::vec4(0.9f, 0.3f, 0.3f, 1.0f)};
  const float width = 1.0f / static_cast<float>(std::size(modes));
  for (size_t i = 0; i < std::size(modes); ++i) {
    const ECombatMode mode = modes[i];
    // With three modes each column is a third wide and the card fills 0.9 of it: the second card
    // runs from 0.333 to 0.633.
    const float x = width * static_cast<float>(i);
    engine::Button* button = W::Button("Mode" + std::to_string(static_cast<int>(mode)), cards, {x, 0.1f},
                                       {x + width * 0.9f, 0.9f}, std::string("SID_") + CombatModeName(mode));
    engine::GameObject& card = button->Owner();
    auto* view = card.AddComponent<UIGameModeView>();
    view->Panel = R(panel);
    // The card's Start reads Mode, NeedClickButton and the marks wired below, so the wiring has to
    // be finished before Start runs.
    view->Mode = mode;
    view->NeedClickButton = R(card.AddComponent<HBPlugin::NeedClickButton>());
    engine::GameObject* locked = W::Element("Locked", &card, {0.0f, 0.0f}, {1.0f, 0.3f});
    view->LockedGO = R(locked);
    view->ReqText = R(W::Label("Req", locked, {0.0f, 0.5f}, {1.0f, 1.0f}));
    engine::GameObject* fill = W::Element("Fill", locked, {0.0f, 0.0f}, {1.0f, 0.5f});
    view->FillImage = R(fill->AddComponent<engine::Image>());
    // The bar lies over the card's button and must not catch taps meant for it.
    view->FillImage->SetRaycastTarget(false);
    view->FillImage->SetType(engine::Image::Type::Filled);
    locked->SetActive(false);
    engine::GameObject* gift = W::Element("NewGMOpened", &card, {0.8f, 0.8f}, {1.0f, 1.0f});
    W::Label("Text", gift, {0, 0}, {1, 1})->SetText("+");
    gift->SetActive(false);
    view->NewGMOpened = R(gift);
    // The handler holds a Ref and looks the card up at the tap, so a card that is gone by then is
    // skipped.
    engine::Ref<UIGameModeView> viewRef(view);
    button->OnClick.Add(view, "mode", [viewRef] {
      if (UIGameModeView* v = viewRef.Get()) v->OnGameModeButtonClick();
    });
  }
  panel->CloseButton = R(W::Button("CloseButton", window, {0.9f, 0.9f}, {1.0f, 1.0f}));
  // The panel is handed over hidden; showing it is up to the caller.
  object->SetActive(false);
  return panel;
}

}  // namespace QV
