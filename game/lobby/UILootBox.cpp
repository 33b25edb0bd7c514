/*
 * Shows one loot box slot and turns its clicks into actions. Refresh stores a copy of the box and
 * picks the empty or the occupied look from it; the copy can lag behind, so clicks, the countdown
 * and the advertisement result ask the controller for the live box by Index. The countdown runs
 * only while the slot is active and its box is opening. A finished rewarded advertisement shortens
 * the opening, provided the slot still holds the box it was started for.
 */
#include "game/lobby/UILootBox.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/lootbox/LootBoxController.h"
#include "framework/ui/NeedClickButton.h"
#include "framework/utils/TimerFormat.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Assets.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/UILobby.h"

namespace QV {

using EState = HBPlugin::FLootBox::EState;

namespace {

HBPlugin::LootBoxController* Controller() {
  return QVGameInstance::Exist() ? QVGameInstance::I()->LBController.Get() : nullptr;
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

void UILootBox::Start() {
  if (engine::Button* b = MainButton.Get()) b->OnClick.Add(this, &UILootBox::OnMainClick);
  if (engine::Button* b = AdButton.Get()) b->OnClick.Add(this, &UILootBox::OnAdClick);
}

void UILootBox::OnDestroy() {
  if (engine::Button* b = MainButton.Get()) b->OnClick.Clear();
  if (engine::Button* b = AdButton.Get()) b->OnClick.Clear();
}

void UILootBox::OnEnable() {
  // OnDisable stops the countdown, so a slot that comes back with an opening box has to start it
  // again.
  if (MyBox.State == EState::OPENING && !MyBox.IsEmpty()) StartTimer();
}

void UILootBox::OnDisable() { StopRoutine(TimerCoroutineHandle); }

void UILootBox::Refresh(const HBPlugin::FLootBox* BoxToTrack, int IndexToSet, OnUILootBoxClick Callback) {
  MyBox = HBPlugin::FLootBox::CopyOf(BoxToTrack);
  Index = IndexToSet;
  SetActive(EmptyChestImage, false);
  if (MyBox.IsEmpty()) {
    EmptyLook();
  } else {
    OccupiedLook();
    if (!MyBox.IsSupply()) {
      // The sprite may arrive after the image is gone, so the callback holds a reference and
      // checks it.
      engine::Ref<engine::Image> image = BoxImage;
      Assets::LoadSpriteByName("LootBox", MyBox.UID, [image](std::shared_ptr<const engine::Sprite> sprite) {
        if (engine::Image* i = image.Get(); i != nullptr && sprite) i->SetSprite(std::move(sprite));
      }, this);
    }
    // A NEW box keeps its image hidden until SetIdle reveals it with a punch animation.
    if (engine::Image* i = BoxImage.Get()) i->Owner().SetActive(MyBox.State != EState::NEW);
  }
  ActionClickCallback = std::move(Callback);
  if (MyBox.State == EState::OPENING && !MyBox.IsEmpty()) StartTimer();
}

void UILootBox::SetAttention(bool on) {
  bAttention = on;
  if (HBPlugin::NeedClickButton* n = NeedClick.Get()) {
    if (on) {
      n->TurnOn();
    } else {
      n->TurnOffForever();
    }
  }
}

// Also resets what an earlier box may have left behind: the attention, the ready flag and the
// advertisement button.
void UILootBox::EmptyLook() {
  SetActive(EmptyChestImage, true);
  SetActive(ActiveChestPart, false);
  if (engine::Button* b = MainButton.Get()) b->SetInteractable(false);
  bReadyAnimating = false;
  SetAttention(false);
  if (engine::Image* bg = BackgroundImage.Get()) bg->SetColor(BackgroundColors[0]);
  if (engine::Button* b = AdButton.Get()) b->Owner().SetActive(false);
}

void UILootBox::OccupiedLook() {
  if (engine::Button* b = MainButton.Get()) b->SetInteractable(true);
  SetActive(ActiveChestPart, true);
  // The settings up to the switch are defaults for an occupied slot, undoing the previous state's
  // look; the switch changes only what its state needs.
  bReadyAnimating = false;
  if (engine::Image* i = BoxImage.Get()) {
    i->Owner().GetTransform().SetLocalPosition(glm::vec3(0.0f));
    i->Owner().GetTransform().SetLocalScale(glm::vec3(1.0f));
  }
  SetAttention(false);
  if (engine::Image* bg = BackgroundImage.Get()) bg->SetColor(BackgroundColors[1]);
  if (engine::Button* b = AdButton.Get()) b->Owner().SetActive(false);
  engine::Text* state = StateText.Get();
  switch (MyBox.State) {
    case EState::NEW:
    case EState::IDLE: {
      SetActive(TimerBlueGO, true);
      SetActive(OpenGreenGO, false);
      if (state != nullptr) state->SetText(HBPlugin::Locale::GetText("SID_START"));
      HBPlugin::LootBoxController* c = Controller();
      // The slot calls for a click only while another box may start opening; at the limit it keeps
      // the plain occupied colour.
      if (c != nullptr && !c->OpeningLimitReached()) {
        if (engine::Image* bg = BackgroundImage.Get()) bg->SetColor(BackgroundColors[3]);
        SetAttention(true);
      }
      break;
    }
    case EState::OPENING:
      if (state != nullptr) state->SetText(HBPlugin::Locale::GetText("SID_OPENING"));
      SetActive(TimerBlueGO, true);
      SetActive(OpenGreenGO, false);
      if (engine::Button* b = AdButton.Get()) {
        b->Owner().SetActive(!MyBox.IsSupply());
        // A refresh in the middle of an advertisement must not make the button clickable again.
        b->SetInteractable(!bAdRunning);
      }
      break;
    case EState::READY_TO_OPEN:
      bReadyAnimating = true;
      SetAttention(false);
      SetActive(TimerBlueGO, false);
      SetActive(OpenGreenGO, true);
      if (engine::Image* bg = BackgroundImage.Get()) bg->SetColor(BackgroundColors[2]);
      break;
    case EState::NONE:
      break;
  }
}

void UILootBox::StartTimer() {
  // An inactive slot starts nothing here; OnEnable does it once the slot is active.
  if (!Owner().ActiveInHierarchy()) return;
  // Stopping the old routine first keeps a single countdown per slot, however often Refresh is
  // called.
  StopRoutine(TimerCoroutineHandle);
  TimerCoroutineHandle = StartRoutine(TimerRoutine());
}

engine::Routine UILootBox::TimerRoutine() {
  while (true) {
    // The box is looked up anew on each pass, since a pointer kept across the one-second wait
    // could outlive it. Without a controller the slot's own copy is used.
    HBPlugin::LootBoxController* c = Controller();
    const HBPlugin::FLootBox* live = c != nullptr ? c->GetMyBox(Index) : &MyBox;
    if (live == nullptr || live->IsEmpty() || live->State != EState::OPENING) break;
    // With MaxAmount 3600 and Amount 600, 3000 seconds are left. A negative remainder leaves the
    // last text in place until the state changes and ends the loop.
    const int r = live->OpenConditions.MaxAmount - live->OpenConditions.Amount;
    if (r >= 0) {
      if (engine::Text* t = StateText.Get()) t->SetText(HBPlugin::TimerFormat::ShortTime(r));
    }
    co_await engine::WaitSeconds{1.0f};
  }
  // The handle is cleared so that a later StopRoutine does not act on a routine that has ended.
  TimerCoroutineHandle = {};
}

std::string UILootBox::IsThisNew() const { return MyBox.State == EState::NEW ? MyBox.UID : std::string(); }

void UILootBox::SetIdle() {
  if (MyBox.State != EState::NEW) {
    engine::Log::Info("Box isnt marked as new", this);
    return;
  }
  // A copy, because the callback may lead to a Refresh that replaces MyBox. The state is not
  // changed here: the callback receives the box still marked NEW, and acting on that is its job.
  const HBPlugin::FLootBox box = MyBox;
  if (ActionClickCallback) ActionClickCallback(box, Index);
  if (engine::Image* i = BoxImage.Get()) {
    i->Owner().SetActive(true);
    engine::DOPunchScale(i->Owner().GetTransform(), glm::vec3(0.2f), 0.4f, 1, 1.0f);
  }
}

void UILootBox::OnMainClick() {
  // The controller's box is the live one: its elapsed time moves on between refreshes.
  HBPlugin::LootBoxController* c = Controller();
  const HBPlugin::FLootBox* live = c != nullptr ? c->GetMyBox(Index) : nullptr;
  const HBPlugin::FLootBox box = live != nullptr ? *live : MyBox;
  if (ActionClickCallback) ActionClickCallback(box, Index);
}

// The flag goes up before the advertisement is requested, so a second click is refused and a
// callback that runs at once can still lower it.
void UILootBox::OnAdClick() {
  if (bAdRunning) return;
  engine::Button* button = AdButton.Get();
  if (button != nullptr) button->SetInteractable(false);
  bAdRunning = true;
  engine::Ref<UILootBox> self(this);
  // Remembers which box the player asked to speed up, as the slot may hold another by the time the
  // advertisement ends.
  const HBPlugin::FLootBox asked = MyBox;
  const auto code = Advorix::AdsManager::ShowRewarded(
      &Owner(), [self, asked](bool bSuccess) {
        if (UILootBox* view = self.Get()) view->OnAdFinished(bSuccess, asked);
      },
      kAdPlacement);
  // The advertisement did not start, so the flag and the button are put back here and the player
  // gets a notice.
  if (code != Advorix::AdsManager::EResultCode::OK) {
    bAdRunning = false;
    if (LobbyGameMode::Exist()) {
      if (UILobby* hub = LobbyGameMode::I()->UILobby.Get()) hub->ShowInfoPanel(HBPlugin::InfoPanelType::NO_ADS, -1, "");
    }
    if (button != nullptr) button->SetInteractable(true);
  }
}

void UILootBox::OnAdFinished(bool bSuccess, HBPlugin::FLootBox AskedFor) {
  bAdRunning = false;
  if (bSuccess) {
    HBPlugin::LootBoxController* c = Controller();
    const HBPlugin::FLootBox* live = c != nullptr ? c->GetMyBox(Index) : nullptr;
    // The UID alone cannot tell two boxes of the same kind apart, so TimeLabel must match too. If
    // the first was opened and a second of the same UID took the slot meanwhile, the labels differ
    // and nothing is sped up. A box that has become ready fails the state check.
    if (live != nullptr && live->UID == AskedFor.UID && live->TimeLabel == AskedFor.TimeLabel &&
        live->State == EState::OPENING) {
      c->SpeedUp(Index, kAdSpeedUpSeconds);
    } else {
      engine::Log::Warning("UILootBox: the slot's box changed during the advertisement; nothing is sped up", this);
    }
  }
  // Reached after success and failure alike, so the player can try again.
  if (engine::Button* b = AdButton.Get()) b->SetInteractable(true);
}

}  // namespace QV
