/*
 * Drives the hub's sale button from the controller's events. The first list with a sale in it sets
 * the button up; each later one replaces ActiveSales, steps to another sale and opens the offer
 * panel, or hides the button when it is empty. Present shows SaleData and starts a countdown and a
 * page timer; the page timer ends in SetNextSaleData, which presents again and so keeps the cycle
 * going. A countdown that runs out removes its sale from the controller instead of editing the
 * list here.
 */
#include "game/lobby/sales/UISalesButton.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/persistence/Persistence.h"
#include "framework/utils/TimerFormat.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Assets.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/Stats.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/sales/SalesCTR.h"

namespace QV {

void UISalesButton::Bind(::QV::SalesCTR* Controller) {
  SalesCTR = engine::Ref<::QV::SalesCTR>(Controller);
  if (Controller == nullptr) return;
  Controller->SalesCalculatedEvent.Add(this, &UISalesButton::OnSalesCalculated);
  Controller->OnSaleBoughtEvent.Add(this, &UISalesButton::OnSaleBought);
}

// Removes the same two handlers that Bind adds, so the controller does not call into a destroyed
// button. The Ref covers the case where the controller went first.
void UISalesButton::OnDestroy() {
  if (::QV::SalesCTR* ctr = SalesCTR.Get()) {
    ctr->SalesCalculatedEvent.Remove(this, &UISalesButton::OnSalesCalculated);
    ctr->OnSaleBoughtEvent.Remove(this, &UISalesButton::OnSaleBought);
  }
}

void UISalesButton::Hide() {
  StopRoutine(countdown_);
  StopRoutine(paging_);
  Owner().SetActive(false);
}

void UISalesButton::OnSalesCalculated(const std::vector<HBPlugin::FSaleData>* List) {
  // The flag is set only after a usable first list. An empty list, a null one or a first sale
  // without a UID hides the button and leaves the flag false, so the next list is again treated as
  // the first.
  if (!bInitialized) {
    ActiveSales = List != nullptr ? *List : std::vector<HBPlugin::FSaleData>();
    if (ActiveSales.empty()) {
      Hide();
      return;
    }
    if (ActiveSales.front().UID.empty()) {
      engine::Log::Info("SaleData is NULL", this);
      Hide();
      return;
    }
    CurrentSaleIndex = 0;
    SaleData = ActiveSales.front();
    // Activation comes before Present, which starts its routines only on an active object.
    // bInitialized is still false here, so OnEnable returns early and the sale is not presented
    // twice.
    Owner().SetActive(true);
    // Page dots: the first is the template, the others copies beside it.
    if (engine::GameObject* zero = ZeroDot.Get()) {
      Dots.clear();
      Dots.emplace_back(zero);
      for (size_t i = 1; i < ActiveSales.size(); ++i) {
        engine::GameObject* dot =
            LobbyWidgets::Element("Dot" + std::to_string(i), zero->Parent(), {0.1f * static_cast<float>(i), 0.0f},
                                  {0.1f * static_cast<float>(i) + 0.08f, 0.1f});
        dot->AddComponent<engine::Image>()->SetRaycastTarget(false);
        Dots.emplace_back(dot);
      }
      zero->SetActive(ActiveSales.size() > 1);
    }
    bInitialized = true;
    // Icons of the sales with a countdown; the sale on show is presented once they are asked for.
    for (const HBPlugin::FSaleData& sale : ActiveSales) {
      if (sale.Duration < 0.0 || SaleIcons.count(sale.UID) != 0) continue;
      engine::Ref<UISalesButton> self(this);
      const std::string uid = sale.UID;
      // The sprite may arrive after the button has paged on. It is stored under its own UID and
      // put on the image only if that sale is still the one shown.
      Assets::LoadSpriteByName("SaleIcons", "T_SALE_" + uid, [self, uid](std::shared_ptr<const engine::Sprite> sprite) {
        UISalesButton* button = self.Get();
        if (button == nullptr || !sprite) return;
        button->SaleIcons[uid] = sprite;
        if (button->SaleData && button->SaleData->UID == uid) {
          if (engine::Image* image = button->SaleImage.Get()) image->SetSprite(sprite);
        }
      });
    }
    Present();
    RecolourDots();
    return;
  }
  ActiveSales = List != nullptr ? *List : std::vector<HBPlugin::FSaleData>();
  if (ActiveSales.empty()) {
    SaleData.reset();
    Hide();
    return;
  }
  // The step comes first because OpenPanel passes on whatever SaleData and SecondsLeft hold at
  // that moment.
  SetNextSaleData(true);
  OpenPanel();
}

void UISalesButton::Present() {
  // Stopping both routines first keeps two countdowns from lowering the same SecondsLeft.
  StopRoutine(countdown_);
  StopRoutine(paging_);
  if (!SaleData) return;
  if (engine::GameObject* face = NormalSaleGO.Get()) face->SetActive(true);
  if (engine::Text* title = TitleText.Get()) title->SetText(HBPlugin::Locale::GetText("SID_SALE_" + SaleData->UID));
  if (engine::Image* image = SaleImage.Get()) {
    const auto icon = SaleIcons.find(SaleData->UID);
    image->SetSprite(icon != SaleIcons.end() ? icon->second : nullptr);
  }
  SecondsLeft = SalesCTR ? std::round(SalesCTR->GetSecondsLeft(*SaleData)) : SaleData->Duration;
  // While hidden, the texts are set but no routine starts; OnEnable calls Present again later.
  if (!Owner().ActiveInHierarchy()) return;
  if (SaleData->Duration > 0.0) {
    countdown_ = StartRoutine(Countdown());
  } else if (engine::Text* timer = TimerText.Get()) {
    timer->SetText("");
  }
  paging_ = StartRoutine(Paging());
}

engine::Routine UISalesButton::Countdown() {
  // Zero is still shown for a second: from 2 the label reads 2, 1 and 0, and the loop ends at -1.
  while (SecondsLeft >= 0.0) {
    if (engine::Text* timer = TimerText.Get()) timer->SetText(HBPlugin::TimerFormat::ShortTime(SecondsLeft));
    co_await engine::WaitSeconds{1.0f};
    SecondsLeft -= 1.0;
  }
  if (SaleData && SalesCTR) {
    // The copy is needed because removing the sale can raise an announcement that replaces or
    // resets SaleData during the call.
    const HBPlugin::FSaleData ended = *SaleData;
    SalesCTR->RemoveSaleFromActive(ended);
  }
}

// Waits for one page only. SetNextSaleData leads back to Present, which starts the next wait; a
// single sale never pages.
engine::Routine UISalesButton::Paging() {
  if (ActiveSales.size() <= 1) co_return;
  co_await engine::WaitSeconds{kPageSeconds};
  SetNextSaleData(true);
}

void UISalesButton::SetNextSaleData(bool bNext) {
  if (ActiveSales.empty()) return;
  const int count = static_cast<int>(ActiveSales.size());
  // Adding count before the second modulo keeps the index from going negative: with 3 sales, left
  // from 0 gives -1, then 2, and right from 2 gives 0.
  CurrentSaleIndex = ((CurrentSaleIndex + (bNext ? 1 : -1)) % count + count) % count;
  StopRoutine(countdown_);
  StopRoutine(paging_);
  const HBPlugin::FSaleData sale = ActiveSales[static_cast<size_t>(CurrentSaleIndex)];
  if (SalesCTR && SalesCTR->IsNotFinished(sale)) {
    SaleData = sale;
    Present();
  } else {
    engine::Log::Info(SalesCTR ? "Timer for this Sale elapsed" : "Noooo! Something wrong with Sales logic!", this);
    // Leaving the list raises the next announcement, which pages on by itself.
    if (SalesCTR) SalesCTR->RemoveSaleFromActive(sale);
    return;
  }
  RecolourDots();
  if (engine::GameObject* face = OneSaleButton.Get(); face != nullptr && Owner().ActiveInHierarchy()) {
    // A punch still running is killed and the scale reset, so that the new punch starts from full
    // size and not from a half-shrunk face.
    engine::Tweens::Kill(&face->GetTransform());
    face->GetTransform().SetLocalScale({1, 1, 1});
    engine::DOPunchScale(face->GetTransform(), {-0.9f, -0.9f, -0.9f}, 0.4f, 1, 1.0f);
  }
}

void UISalesButton::RecolourDots() {
  for (size_t i = 0; i < Dots.size(); ++i) {
    engine::GameObject* dot = Dots[i].Get();
    if (dot == nullptr) continue;
    // Dots beyond the current list are hidden, and with a single sale all of them are.
    const bool shown = i < ActiveSales.size() && ActiveSales.size() > 1;
    dot->SetActive(shown);
    if (engine::Image* image = dot->GetComponent<engine::Image>(); image != nullptr && DotsColors.size() > 1) {
      image->SetColor(static_cast<int>(i) == CurrentSaleIndex ? DotsColors[1] : DotsColors[0]);
    }
  }
}

void UISalesButton::OnSaleBought(const std::vector<HBPlugin::FSaleData>& List) {
  // Takes the new list without presenting another sale, so SaleData may no longer be listed.
  // CurrentSaleIndex may also lie past the end; the modulo in SetNextSaleData brings it back into
  // range.
  ActiveSales = List;
  if (ActiveSales.size() <= 1) {
    for (const engine::Ref<engine::GameObject>& dot : Dots) {
      if (engine::GameObject* d = dot.Get()) d->SetActive(false);
    }
  }
}

void UISalesButton::OpenPanel() {
  if (!SaleData || !LobbyGameMode::Exist()) return;
  if (UILobby* hub = LobbyGameMode::I()->UILobby.Get()) {
    hub->OpenSalesPanel(*SaleData, SecondsLeft, static_cast<int>(ActiveSales.size()));
  }
}

void UISalesButton::OnSaleButtonClick() { OpenPanel(); }

void UISalesButton::OnRightClick() {
  SetNextSaleData(true);
  OpenPanel();
}

void UISalesButton::OnLeftClick() {
  SetNextSaleData(false);
  OpenPanel();
}

void UISalesButton::OnEnable() {
  if (!bInitialized || !SaleData) return;
  // Disabling may have cut a punch short, so the scale is restored before Present restarts the
  // routines that OnDisable stopped.
  if (engine::GameObject* face = OneSaleButton.Get()) face->GetTransform().SetLocalScale({1, 1, 1});
  Present();
}

void UISalesButton::OnDisable() {
  StopRoutine(countdown_);
  StopRoutine(paging_);
}

engine::Routine UISalesButton::ShowPopUpIfNeeded() {
  co_await engine::WaitSeconds{1.0f};
  if (!SaleData) co_await engine::NextFrame{};
  const float battles = QVGameInstance::GetStat(Stats::TotalBattles);
  const auto n = static_cast<int64_t>(std::nearbyint(battles));
  const bool searching = LobbyGameMode::Exist() && LobbyGameMode::I()->bMatchSearching;
  // Battle counts such as 5 or 10, and also 0, stop here without touching the stored time, so the
  // cooldown is not restarted.
  if (n % 5 == 0 && LobbyGameMode::Exist() && !searching) co_return;
  const engine::DateTime last = HBPlugin::Persistence::GetTimeFromPersistByKey(kLastPopupPref, false);
  const double minutes = (engine::WallClock::LocalNow() - last).TotalSeconds() / 60.0;
  // Exactly the cooldown is still too early; more minutes than that must have passed.
  if (minutes <= static_cast<double>(Configs::GetSalesPopupsCooldown())) {
    engine::Log::Info("Sales Panel Popup: not yet", this);
    co_return;
  }
  if (!LobbyGameMode::Exist() || searching) co_return;
  if (SaleData) {
    // A bought sale can remain in SaleData after it has left ActiveSales, and then no panel is
    // raised.
    bool listed = false;
    for (const HBPlugin::FSaleData& sale : ActiveSales) listed = listed || sale.UID == SaleData->UID;
    if (listed) {
      SetNextSaleData(true);
      OpenPanel();
      ++PopupsShown;
    }
  }
  // The time is stored even when no panel was raised, so the cooldown starts over in that case
  // too.
  HBPlugin::Persistence::SaveTimeToPersist(kLastPopupPref, engine::WallClock::LocalNow(), false);
  engine::Prefs::Save();
}

}  // namespace QV
