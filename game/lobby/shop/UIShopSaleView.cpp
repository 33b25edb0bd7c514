/*
 * Runs one sale's tile, from filling it to counting down and buying. Init stores the sale and its
 * start, and the countdown then starts at once or on the next enable, whichever finds the tile
 * active. A purchase goes through the inventory first and is then reported to the sales
 * controller.
 */
#include "game/lobby/shop/UIShopSaleView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/utils/TimerFormat.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Assets.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/sales/SalesCTR.h"
#include "game/lobby/sales/UISaleViewButtons.h"

namespace QV {

void UIShopSaleView::Init(const HBPlugin::FSaleData& Sale, engine::DateTime StartUtc) {
  Data = Sale;
  SaleStartTime = StartUtc;
  if (engine::Text* title = Title.Get()) title->SetText(HBPlugin::Locale::GetText("SID_SALE_" + Data.UID));
  if (::QV::UISaleViewButtons* buttons = UISaleViewButtons.Get()) buttons->SetPriceButtons(Data);
  // An inactive tile is left to OnEnable, which starts the countdown when the tile appears.
  if (Owner().ActiveInHierarchy()) StartCountdown();
}

void UIShopSaleView::OnEnable() {
  // An empty UID means the tile was enabled before Init gave it a sale.
  if (!Data.UID.empty()) StartCountdown();
}

void UIShopSaleView::OnDisable() { StopRoutine(countdown_); }

void UIShopSaleView::StartCountdown() {
  if (Data.Duration <= 0.0) return;
  engine::Image* image = MainImage.Get();
  if (image != nullptr && image->GetSprite() == nullptr) {
    engine::Ref<engine::Image> ref(image);
    Assets::LoadSpriteByName("SaleIcons", "T_SALE_" + Data.UID, [ref](std::shared_ptr<const engine::Sprite> sprite) {
      if (engine::Image* i = ref.Get(); i != nullptr && sprite) i->SetSprite(sprite);
    });
  }
  // Whole seconds: the frames since the tile appeared must not cost the first second shown.
  SecondsLeft = std::round(Data.Duration - (engine::WallClock::UtcNow() - SaleStartTime).TotalSeconds());
  // Stopped first, or two routines would each take a second off SecondsLeft. The time is worked
  // out afresh on each start: a 3600 second sale opened 12.4 seconds in starts at 3588.
  StopRoutine(countdown_);
  countdown_ = StartRoutine(Countdown());
}

// From 2 it shows 2, 1 and 0, then ends with SecondsLeft at -1. A sale already over shows no time.
engine::Routine UIShopSaleView::Countdown() {
  while (SecondsLeft >= 0.0) {
    if (engine::Text* timer = TimerLabel.Get()) timer->SetText(HBPlugin::TimerFormat::LongTime(SecondsLeft));
    co_await engine::WaitSeconds{1.0f};
    SecondsLeft -= 1.0;
  }
}

void UIShopSaleView::OnInfoClick() {
  if (!LobbyGameMode::Exist()) return;
  if (UILobby* hub = LobbyGameMode::I()->UILobby.Get()) hub->OpenSalesPanel(Data, SecondsLeft, 0);
}

void UIShopSaleView::OnHardCostClick() {
  if (!QVGameInstance::Exist() || QVGameInstance::I()->Usr.Get() == nullptr) return;
  Inventory& inv = *QVGameInstance::I()->Usr->Inv;
  // Blocks a second click during payment. Only a failed payment lifts the block; after a purchase
  // the tile stays unclickable.
  if (engine::CanvasGroup* group = CGroup.Get()) group->SetBlocksRaycasts(false);
  HBPlugin::Item remained;
  if (inv.PayItem(Data.Cost, remained)) {
    OnBought();
    return;
  }
  if (LobbyGameMode::Exist()) {
    if (UILobby* hub = LobbyGameMode::I()->UILobby.Get()) hub->ShowInfoPanel(HBPlugin::InfoPanelType::NO_RES, -1, "");
  }
  if (engine::CanvasGroup* group = CGroup.Get()) group->SetBlocksRaycasts(true);
}

void UIShopSaleView::OnBought() {
  // The content is granted before the controller hears of the sale, because that report takes the
  // sale off the list and hides this tile.
  QVGameInstance::I()->Usr->Inv->AddSalesContent(Data.SalesContent);
  if (SalesCTR* ctr = Controller.Get()) ctr->OnSaleBought(Data);
}

}  // namespace QV
