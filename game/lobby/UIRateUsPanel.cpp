/*
 * Runs the rating popup from showing to release. Start wires the buttons and calls Init unless a
 * caller already has; Init shows the popup and records the version and time. The three buttons
 * meet in Answer, which accepts one answer and closes the popup, and OnCloseFinish then gives the
 * instance back.
 */
#include "game/lobby/UIRateUsPanel.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/persistence/Persistence.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/app/QVUtils.h"

namespace QV {

void UIRateUsPanel::Awake() {
  // No answer before the popup has shown itself (it starts itself on its first frame).
  if (engine::CanvasGroup* inner = InnerCGroup.Get()) inner->SetBlocksRaycasts(false);
}

void UIRateUsPanel::Start() {
  PopupPanel::Start();
  if (engine::Button* b = YesButton.Get()) b->OnClick.Add(this, &UIRateUsPanel::OnYesClick);
  if (engine::Button* b = NoButton.Get()) b->OnClick.Add(this, &UIRateUsPanel::OnNoClick);
  if (engine::Button* b = CloseButton.Get()) {
    // Drops the listeners already on the button, including those the base Start may have added, so
    // closing goes through Answer and is recorded as well.
    b->OnClick.Clear();
    b->OnClick.Add(this, &UIRateUsPanel::OnCloseClick);
  }
  // Instantiated by the review prompt, which leaves the popup to start itself.
  if (!bInitialised) {
    Init([] {
      if (QVGameInstance::Exist()) {
        if (::QV::QVUtils* utils = QVGameInstance::I()->QVUtils.Get()) utils->InternalRateUs();
      }
    });
  }
}

// Within this body OnYesClick is the parameter, not the button handler of the same name.
void UIRateUsPanel::Init(std::function<void()> OnYesClick) {
  bInitialised = true;
  Show();
  OnYesCallback = std::move(OnYesClick);
  const std::optional<int> version = QVUtils::VersionNumber(QVUtils::ApplicationVersion());
  // A version that cannot be read, or is not positive, leaves the stored one as it was.
  if (version && *version > 0) engine::Prefs::SetInt(QVUtils::kLastRatedVersionPref, *version);
  HBPlugin::Persistence::SaveTimeToPersist(QVUtils::kLastRateUsShownPref, engine::WallClock::LocalNow(), false);
}

void UIRateUsPanel::Answer(const char* rateType) {
  if (bAnswered) return;
  bAnswered = true;
  Close();
  engine::Prefs::SetString(QVUtils::kRateTypePref, rateType);
}

void UIRateUsPanel::OnYesClick() {
  // Checked here as well as in Answer, which does not report a refusal: a second tap would
  // otherwise run the callback again.
  if (bAnswered) return;
  Answer("LIKE");
  if (OnYesCallback) OnYesCallback();
}

void UIRateUsPanel::OnNoClick() { Answer("DISLIKE"); }

void UIRateUsPanel::OnCloseClick() { Answer("UNSURE"); }

void UIRateUsPanel::OnCloseFinish() {
  IsClosingAnim = false;
  IsPanelShown = false;
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  // An instance the registry does not release is destroyed directly, so the popup goes away either
  // way.
  if (!registry.ReleaseInstance(&Owner())) engine::Destroy(&Owner());
}

}  // namespace QV
