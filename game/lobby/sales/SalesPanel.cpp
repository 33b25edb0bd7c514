/*
 * Shows one sale at a time, either as a mech with gear cards or as resources and a loot box, runs
 * its countdown and handles its purchase. ShowSale rebuilds the content only when the sale
 * changes, fades the panel in if it is closed, and then starts the routines that build the mech
 * and count down. A purchase pays first, then grants the content, and then lets SalesCTR book it.
 * Buying, running out of time and closing by hand all end in Close, which fades the panel out
 * before hiding it.
 */
#include "game/lobby/sales/SalesPanel.h"

#include <cmath>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "framework/locale/Locale.h"
#include "framework/utils/TimerFormat.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Assets.h"
#include "game/core/config/Configs.h"
#include "game/core/mech/FMech.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/mechvisual/MechPart.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/UIResView.h"
#include "game/lobby/sales/SalesCTR.h"
#include "game/lobby/sales/UISaleViewButtons.h"
#include "game/lobby/shop/UIPartItemView.h"

namespace QV {

namespace {

// Changes only the letters a to z. Bytes of multi-byte UTF-8 characters fall outside that range,
// so translated text stays intact, though accented letters are not raised.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void ShowMech(const engine::Ref<Davud::Mech>& mech, bool shown) {
  if (Davud::Mech* m = mech.Get()) m->Owner().SetActive(shown);
}

// A stat the mech does not have counts as 0, so its label shows 0.
int32_t StatAmount(const HBPlugin::ItemStore& stats, const char* uid) {
  const HBPlugin::Item* item = stats.Get("Stats", uid);
  return item != nullptr ? item->Amount : 0;
}

}  // namespace

void SalesPanel::ShowSale(const HBPlugin::FSaleData& Sale, engine::GameObject* Hub, double Seconds, int ActiveCount) {
  HubObject = engine::Ref<engine::GameObject>(Hub);
  SetShown(Arrows, ActiveCount > 1);
  // bHasSale is needed because before the first sale SaleData is only a default value and its UID
  // proves nothing.
  const bool same = bHasSale && Sale.UID == SaleData.UID;
  // Stopped on every call so that two countdowns never lower SecondsLeft together. It is started
  // again below only if the sale has a duration.
  StopRoutine(countdown_);
  bool buildMech = false;
  if (same && bIsDavudSale) {
    // Closing the panel hid the mech, so it is shown again without a rebuild. It must be active
    // before WalkMech, which skips an inactive animator.
    ShowMech(SalesMech, true);
    WalkMech();
  }
  if (!same) {
    // A build still running for the previous sale is stopped before SaleData changes, so it cannot
    // finish with the old parts.
    StopRoutine(mechRoutine_);
    Clear();
    SaleData = Sale;
    bHasSale = true;
    if (engine::Text* title = TitleText.Get()) title->SetText(HBPlugin::Locale::GetText("SID_SALE_" + Sale.UID));
    if (::QV::UISaleViewButtons* buttons = UISaleViewButtons.Get()) buttons->SetPriceButtons(Sale);
    bIsDavudSale = false;
    // One item whose type starts with "Part" makes this a mech sale; rfind with position 0 tests
    // only the start of the string. A skin alone does not count.
    for (const HBPlugin::Item& item : Sale.SalesContent) bIsDavudSale = bIsDavudSale || item.Type.rfind("Part", 0) == 0;
    SetShown(GearPlusGO, bIsDavudSale);
    if (bIsDavudSale) {
      ShowMech(SalesMech, true);
      SetShown(DavudGearsPart, true);
      // Chosen before the build starts, because MechRoutine reads Skin.
      PickSkin();
      buildMech = true;
      CreateGearCards();
    } else {
      CreateResourcesSale();
    }
  }
  // The panel is drawn over the hub and takes every tap, so the hub itself stays as it is.
  if (!IsOpened) {
    IsOpened = true;
    Owner().SetActive(true);
    Show();
    engine::CanvasGroup* group = CGroup.Get();
    if (group == nullptr) {
      OnShowFinish();
    } else {
      // Taps are blocked until the fade ends, so a quick second tap cannot buy or close a
      // half-visible panel. Any earlier fade is killed first, so that two fades do not drive the
      // same alpha.
      group->SetBlocksRaycasts(false);
      engine::Tweens::Kill(group);
      group->SetAlpha(0.0f);
      engine::Ref<SalesPanel> self(this);
      engine::DOFade(group, 1.0f, 0.2f).OnComplete([self] {
        SalesPanel* panel = self.Get();
        if (panel == nullptr) return;
        if (panel->CGroup) panel->CGroup->SetBlocksRaycasts(true);
        panel->OnShowFinish();
      });
    }
  }
  // Started once the panel is on show: routines of a hidden panel do not run.
  if (buildMech) mechRoutine_ = StartRoutine(MechRoutine());
  if (Sale.Duration > 0.0) {
    // Rounded to whole seconds because the countdown goes down in steps of one: 59.6 starts at 60.
    SecondsLeft = std::round(Seconds);
    countdown_ = StartRoutine(Countdown());
  }
}

void SalesPanel::Clear() {
  for (const engine::Ref<engine::GameObject>& card : gearCards_) {
    if (engine::GameObject* c = card.Get()) engine::Destroy(c);
  }
  gearCards_.clear();
  if (::QV::UIResView* v = HardView.Get()) v->Owner().SetActive(false);
  if (::QV::UIResView* v = SoftView.Get()) v->Owner().SetActive(false);
  SetShown(DavudGearsPart, false);
  SetShown(ResourcesPart, false);
}

// Only the first MechSkin item is considered, even if it is not in the configs. In that case both
// warnings are logged and the fallback skin is used.
void SalesPanel::PickSkin() {
  Skin.clear();
  for (const HBPlugin::Item& item : SaleData.SalesContent) {
    if (item.Type != "MechSkin") continue;
    if (Configs::GetSkinByUID(item.UID) != nullptr) {
      Skin = item.UID;
    } else {
      engine::Log::Warning("The skin isnt in configs!", this);
    }
    break;
  }
  if (Skin.empty()) {
    engine::Log::Warning("Sale doesnt contain a skin!", this);
    Skin = Configs::kFallbackSkin;
  }
}

engine::Routine SalesPanel::MechRoutine() {
  Davud::Mech* mech = SalesMech.Get();
  if (mech == nullptr) co_return;
  // Each build gets a fresh mech description, so no parts remain from the previous sale. The mech
  // receives the same shared object through SetFMECH.
  mechData_ = std::make_shared<Davud::FMech>();
  Davud::FMech& data = *mechData_;
  for (const HBPlugin::Item& item : SaleData.SalesContent) {
    if (item.Type.rfind("Part", 0) != 0) continue;
    std::optional<Davud::FMechPart> part = Configs::GetMechPartInfo(item.UID);
    if (!part) continue;
    if (item.Type == "PartBase") {
      data.Base = part;
    } else if (item.Type == "PartCockpit") {
      data.Cockpit = part;
    } else if (item.Type == "PartBackpack") {
      data.Backpack = part;
    } else if (item.Type == "PartGun") {
      // Guns fill the slots in the order of the sale's content: the first goes to RGun, the second
      // to LGun, the third to TGun. A fourth would replace the third.
      if (!data.RGun) {
        data.RGun = part;
      } else if (data.LGun) {
        data.TGun = part;
      } else {
        data.LGun = part;
      }
    }
  }
  mech->SetFMECH(mechData_);
  mech->SetActiveSkinAsync(Skin, false);
  const HBPlugin::ItemStore stats = data.GetStats();
  if (engine::Text* t = HPText.Get()) t->SetText(std::to_string(StatAmount(stats, "HP")));
  // Damage is stored negative; the lobby shows it as a positive figure.
  if (engine::Text* t = DMGText.Get()) t->SetText(std::to_string(-static_cast<int64_t>(StatAmount(stats, "DMG"))));
  // The mech is looked up again after this wait because it may have been destroyed meanwhile. The
  // data reference is not used past this point either.
  co_await mech->ConstructCoroutine();
  WalkMech();
  if (Davud::Mech* m = SalesMech.Get()) m->ToggleOutline(false);
}

// Called after a build and when the same sale is shown again. Without a base or an active animator
// it does nothing.
void SalesPanel::WalkMech() const {
  const Davud::Mech* mech = SalesMech.Get();
  const Davud::MechPart* base = mech != nullptr ? mech->Base.Get() : nullptr;
  if (base == nullptr) return;
  engine::Animator* animator = base->Owner().GetComponent<engine::Animator>();
  if (animator != nullptr && animator->IsActiveAndEnabled()) animator->SetBool("bMoving", true);
}

void SalesPanel::CreateResourcesSale() {
  SetShown(ResourcesPart, true);
  ShowMech(SalesMech, false);
  for (const HBPlugin::Item& item : SaleData.SalesContent) {
    // Only these two resources have a view here; a resource with any other UID is not displayed.
    if (item.Type == "Resource" && (item.UID == "HARD" || item.UID == "SOFT")) {
      ::QV::UIResView* view = item.UID == "HARD" ? HardView.Get() : SoftView.Get();
      if (view != nullptr) {
        view->Owner().SetActive(true);
        view->SetAmount(item.Amount, false);
      }
    } else if (item.Type == "LootBox") {
      // The callback keeps a Ref to the image alone, so a sprite that arrives after the panel is
      // gone is ignored.
      engine::Ref<engine::Image> image = LootboxImage;
      Assets::LoadSpriteByName("LootBox", item.UID, [image](std::shared_ptr<const engine::Sprite> sprite) {
        if (engine::Image* i = image.Get(); i != nullptr && sprite) i->SetSprite(sprite);
      });
      if (engine::Text* t = LootboxText.Get()) t->SetText(Upper(HBPlugin::Locale::GetText("SID_" + item.UID)));
      if (engine::Text* t = LootboxAmount.Get()) {
        // The count is shown only for more than one box: a single box has no "x1".
        t->Owner().SetActive(item.Amount > 1);
        t->SetText("x" + std::to_string(item.Amount));
      }
      if (engine::Image* rays = RaysImage.Get(); rays != nullptr && !RaysColors.empty()) rays->SetColor(RaysColors.front());
    }
  }
}

void SalesPanel::CreateGearCards() {
  engine::GameObject* parent = GearParent.Get();
  Davud::UIPartItemView* tpl = PartItemView.Get();
  if (parent == nullptr || tpl == nullptr) return;
  if (auto* grid = parent->GetComponent<engine::GridLayoutGroup>()) {
    // The layout's own column count is stored once, before it is first changed; -1 means not
    // stored yet. A small sale shown after a large one can then go back to it.
    if (defaultGridColumns_ < 0) defaultGridColumns_ = grid->ConstraintCount();
    // The skin is counted too although it gets no card: six items including a skin switch to three
    // columns and give five cards.
    const bool many = SaleData.SalesContent.size() > 5;
    if (many) grid->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(many ? 3 : defaultGridColumns_);
  }
  int i = 0;
  for (const HBPlugin::Item& item : SaleData.SalesContent) {
    // The skin is seen on the mech itself, so it has no card. The index rises only for cards
    // really made, which keeps the names Gear0, Gear1 and so on without gaps.
    if (item.Type == "MechSkin") continue;
    engine::GameObject* card = engine::UI::CloneSubtree(tpl->Owner(), parent);
    if (card == nullptr) continue;
    card->SetName("Gear" + std::to_string(i++));
    card->SetActive(true);
    if (auto* view = card->GetComponent<Davud::UIPartItemView>()) view->InitRewardItem(&item, -1, nullptr, std::nullopt);
    gearCards_.emplace_back(card);
  }
}

// Starting from 2 it shows 2, 1 and 0 for a second each and then closes, so zero stays visible for
// a moment. A negative start closes the panel at once.
engine::Routine SalesPanel::Countdown() {
  while (SecondsLeft >= 0.0) {
    if (engine::Text* t = TimerText.Get()) t->SetText(HBPlugin::TimerFormat::LongTime(SecondsLeft));
    co_await engine::WaitSeconds{1.0f};
    SecondsLeft -= 1.0;
  }
  // Closing stops this very routine through OnCloseStart, so it has to be the last step.
  Close();
}

void SalesPanel::OnHardCostClick() {
  if (!QVGameInstance::Exist() || QVGameInstance::I()->Usr.Get() == nullptr || !bHasSale) return;
  HBPlugin::Item remained;
  // The content is granted only if this payment succeeds. Otherwise the hub's handler for a tap on
  // the upper resources is called, and the panel closes in both cases.
  if (QVGameInstance::I()->Usr->Inv->PayItem(SaleData.Cost, remained)) {
    OnBought();
  } else if (LobbyGameMode::Exist()) {
    if (UILobby* hub = LobbyGameMode::I()->UILobby.Get()) hub->OnUpperRessClick();
  }
  Close();
}

// Relies on OnHardCostClick having checked the game instance and the user. The content is added
// first because OnSaleBought only records the sale and displays what was granted.
void SalesPanel::OnBought() {
  QVGameInstance::I()->Usr->Inv->AddSalesContent(SaleData.SalesContent);
  if (LobbyGameMode::Exist()) {
    LobbyGameMode* mode = LobbyGameMode::I();
    if (SalesCTR* ctr = mode->Owner().GetComponent<SalesCTR>()) ctr->OnSaleBought(SaleData);
  }
}

void SalesPanel::Close() {
  // Makes a repeated call harmless once the panel is closed, for example when a purchase and the
  // countdown both ask for it.
  if (!IsOpened) return;
  Panel::Close();
}

void SalesPanel::OnCloseStart() {
  Panel::OnCloseStart();
  ShowMech(SalesMech, false);
  StopRoutine(countdown_);
  engine::CanvasGroup* group = CGroup.Get();
  engine::Ref<SalesPanel> self(this);
  // Shared by the faded and the immediate close. IsOpened drops only here, so the panel counts as
  // open during the whole fade, and the object is deactivated last, after OnCloseFinish has run.
  auto finish = [self] {
    SalesPanel* panel = self.Get();
    if (panel == nullptr) return;
    panel->IsOpened = false;
    panel->OnCloseFinish();
    panel->Owner().SetActive(false);
  };
  if (group == nullptr) {
    finish();
    return;
  }
  // Input is cut off as soon as closing begins, so the buy button cannot be pressed during the
  // fade.
  group->SetBlocksRaycasts(false);
  engine::Tweens::Kill(group);
  engine::DOFade(group, 0.0f, kFadeSeconds).OnComplete(finish);
}

}  // namespace QV
