/*
 * Builds the loading scene in code and makes the objects that outlive it. The builder creates the
 * application instance and the platform managers first, then the canvas with the bar, the terms
 * panel and the overlay, and then the LoadingGameMode that receives references to them. Button
 * clicks reach the panel and the mode through small lambdas. Building the scene again makes a new
 * canvas and mode but keeps the existing instance and managers, since their creators check for one
 * first.
 */
#include "game/core/app/LoadingScene.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "framework/audio/Audio.h"
#include "framework/locale/Locale.h"
#include "framework/locale/LocaleText.h"
#include "framework/lootbox/Gacha.h"
#include "framework/lootbox/LootBoxController.h"
#include "framework/persistence/ACloudService.h"
#include "framework/ui/UILoaderBetween.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/analytics/AnalyticsManager.h"
#include "game/core/app/LoadingGameMode.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/app/QVUtils.h"
#include "game/core/app/TermsPanel.h"
#include "game/core/config/Configs.h"
#include "game/core/notifications/QVNotifications.h"
#include "game/core/profile/User.h"
#include "game/core/tasks/DavudTaskMaster.h"

namespace QV {

namespace {

// Makes an element whose rectangle follows from its anchors alone: with no size delta and no
// offset it fills exactly the anchored part of its parent. Anchors {0.2, 0.1} to {0.8, 0.15} in a
// parent of 1000 by 2000 give 600 by 100.
engine::GameObject* Element(const char* name, engine::GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax) {
  engine::GameObject* object = engine::UI::CreateElement(name, parent);
  engine::RectTransform& rect = engine::RectTransform::Of(*object);
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetSizeDelta({0.0f, 0.0f});
  rect.SetAnchoredPosition({0.0f, 0.0f});
  return object;
}

// Makes a button from an image as its face and a child stretched over it for the caption. The
// label is a language key handed to LocaleText, so the Text gets no wording of its own here.
engine::Button* LabelledButton(const char* name, const char* label, engine::GameObject* parent, glm::vec2 anchorMin,
                               glm::vec2 anchorMax) {
  engine::GameObject* object = Element(name, parent, anchorMin, anchorMax);
  object->AddComponent<engine::Image>();
  engine::Button* button = object->AddComponent<engine::Button>();
  engine::GameObject* text = Element("Label", object, {0.0f, 0.0f}, {1.0f, 1.0f});
  engine::Text* caption = text->AddComponent<engine::Text>();
  // The caption covers the whole button, so it must let taps through to the button beneath it.
  caption->SetRaycastTarget(false);
  caption->SetFontSize(32);
  caption->SetAlignment(engine::TextAnchor::MiddleCenter);
  // White on the face the window draws for a button without art.
  text->AddComponent<HBPlugin::LocaleText>(label);
  return button;
}

void BuildLoadingScene(bool bWithRegistry) {
  // Comes first because the end of this builder reads the instance to reach its Locale.
  CreateGameInstance(bWithRegistry);
  CreatePlatformManagers();

  engine::Canvas* canvas = engine::UI::CreateCanvas("LoadingCanvas", 0);
  engine::GameObject* root = &canvas->Owner();

  engine::GameObject* sliderObject = Element("LoadingSlider", root, {0.2f, 0.1f}, {0.8f, 0.15f});
  engine::Slider* slider = sliderObject->AddComponent<engine::Slider>();
  slider->SetMinValue(0.0f);
  slider->SetMaxValue(1.0f);
  slider->SetValueWithoutNotify(0.0f);
  // The bar only displays progress; the player must not be able to drag it.
  slider->SetInteractable(false);
  engine::GameObject* percentObject = Element("Percent", sliderObject, {0.0f, 0.0f}, {1.0f, 1.0f});
  engine::Text* percent = percentObject->AddComponent<engine::Text>();
  percent->SetText("0%");
  percent->SetRaycastTarget(false);
  percent->SetFontSize(28);
  percent->SetAlignment(engine::TextAnchor::MiddleCenter);

  engine::GameObject* termsObject = Element("TermsPanel", root, {0.0f, 0.0f}, {1.0f, 1.0f});
  // The panel's own backdrop takes every tap that misses its buttons.
  termsObject->AddComponent<engine::Image>()->SetColor({0.0f, 0.0f, 0.0f, 0.82f});
  engine::CanvasGroup* termsGroup = termsObject->AddComponent<engine::CanvasGroup>();
  // Starts fully transparent; the panel receives this group as its CGroup below.
  termsGroup->SetAlpha(0.0f);
  engine::GameObject* termsText = Element("Text", termsObject, {0.1f, 0.5f}, {0.9f, 0.8f});
  engine::Text* termsCaption = termsText->AddComponent<engine::Text>();
  termsCaption->SetRaycastTarget(false);
  termsCaption->SetFontSize(40);
  termsCaption->SetAlignment(engine::TextAnchor::MiddleCenter);
  termsText->AddComponent<HBPlugin::LocaleText>("SID_TERMS_TEXT");
  TermsPanel* terms = termsObject->AddComponent<TermsPanel>();
  terms->CGroup = engine::Ref<engine::CanvasGroup>(termsGroup);
  engine::Button* accept =
      LabelledButton("AcceptButton", "SID_TERMS_ACCEPT", termsObject, {0.35f, 0.2f}, {0.65f, 0.3f});
  engine::Button* termsLink =
      LabelledButton("TermsButton", "SID_TERMS_LINK", termsObject, {0.2f, 0.4f}, {0.45f, 0.45f});
  engine::Button* privacyLink =
      LabelledButton("PrivacyButton", "SID_PRIVACY_LINK", termsObject, {0.55f, 0.4f}, {0.8f, 0.45f});
  // Stays hidden unless the mode's routine finds neither a counted battle nor a stored acceptance
  // and shows it.
  termsObject->SetActive(false);

  engine::GameObject* overlayObject = Element("Overlay", root, {0.0f, 0.0f}, {1.0f, 1.0f});
  engine::Image* overlayImage = overlayObject->AddComponent<engine::Image>();
  overlayImage->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
  auto* overlay = overlayObject->AddComponent<HBPlugin::UILoaderBetween>();
  overlay->LoaderBcgrImages.push_back(engine::Ref<engine::Image>(overlayImage));
  // Transparent and inactive until the mode's SendLoadingCompleteEvent shows it.
  overlayObject->SetActive(false);

  engine::GameObject* modeObject = engine::GameObject::Create("LoadingGameMode");
  // Made after the widgets because it takes references to them. Nothing is started here: the
  // application instance calls Load once its cloud load has reported.
  auto* mode = modeObject->AddComponent<LoadingGameMode>();
  mode->LoadingSlider = engine::Ref<engine::Slider>(slider);
  mode->LoadingSliderText = engine::Ref<engine::Text>(percent);
  mode->Loader = engine::Ref<HBPlugin::UILoaderBetween>(overlay);
  mode->TermsPanel = engine::Ref<HBPlugin::Panel>(terms);

  // The terms panel can open before the language table is read; its labels woke without a
  // text then, so they are filled once the table is ready.
  if (QVGameInstance* instance = QVGameInstance::I()) {
    if (HBPlugin::Locale* locale = instance->Locale.Get()) {
      engine::Ref<engine::GameObject> canvasRef(root);
      engine::Ref<HBPlugin::Locale> localeRef(locale);
      // The Locale sits on the application instance's object and can outlast this canvas, so the
      // handler holds Refs and checks both before it touches the labels.
      locale->OnInitDone.Add(terms, "labels", [canvasRef, localeRef](bool) {
        if (canvasRef && localeRef) localeRef->UpdateTexts(canvasRef->GetComponentsInChildren<HBPlugin::LocaleText>(true));
      });
    }
  }

  engine::Ref<TermsPanel> termsRef(terms);
  engine::Ref<LoadingGameMode> modeRef(mode);
  // The panel handles the click before the mode moves on to completion. Each target is checked by
  // itself, so a missing one does not keep the other from being called.
  accept->OnClick.Add(terms, "accept", [termsRef, modeRef] {
    if (TermsPanel* panel = termsRef.Get()) panel->OnAcceptClick();
    if (LoadingGameMode* loading = modeRef.Get()) loading->OnTermsAccepted();
  });
  termsLink->OnClick.Add(mode, "terms", [modeRef] {
    if (LoadingGameMode* loading = modeRef.Get()) loading->OnTermsClick();
  });
  privacyLink->OnClick.Add(mode, "privacy", [modeRef] {
    if (LoadingGameMode* loading = modeRef.Get()) loading->OnPrivacyClick();
  });
}

}  // namespace

// Puts the instance and its helper components on one object, so they live and go together. The
// references are filled in here because the instance's start-up routine reaches its loot boxes,
// tasks and cloud service through them. When an instance exists, it is kept with its state and the
// flag has no effect.
void CreateGameInstance(bool bWithRegistry) {
  if (QVGameInstance::Exist()) return;
  engine::GameObject* object = engine::GameObject::Create("QVGameInstance");
  auto* instance = object->AddComponent<QVGameInstance>();
  instance->Usr = engine::Ref<User>(object->AddComponent<User>());
  auto* gacha = object->AddComponent<HBPlugin::Gacha>();
  auto* boxes = object->AddComponent<HBPlugin::LootBoxController>();
  boxes->GACHA = engine::Ref<HBPlugin::Gacha>(gacha);
  instance->LBController = engine::Ref<HBPlugin::LootBoxController>(boxes);
  instance->TMaster = engine::Ref<HBPlugin::ATaskMaster>(object->AddComponent<DavudTaskMaster>());
  instance->Locale = engine::Ref<HBPlugin::Locale>(object->AddComponent<HBPlugin::Locale>());
  instance->AudioManager = engine::Ref<HBPlugin::Audio>(object->AddComponent<HBPlugin::Audio>());
  instance->QVUtils = engine::Ref<::QV::QVUtils>(object->AddComponent<::QV::QVUtils>());
  instance->CService = engine::Ref<HBPlugin::ACloudService>(object->AddComponent<HBPlugin::ACloudService>());
  instance->GameNotificationsManager =
      engine::Ref<Notifications::QVNotifications>(object->AddComponent<Notifications::QVNotifications>());
  // A registry that is already installed is used as it is. C is then not set here, and with C
  // unset the start-up routine has no loading to wait for.
  if (bWithRegistry && Configs::Get() == nullptr) {
    Configs* registry = object->AddComponent<Configs>();
    instance->C = engine::Ref<Configs>(registry);
    // Starts the reading without waiting for it; PrepareAndLoadCloud waits frame by frame until it
    // is done.
    registry->Load();
  }
}

void CreatePlatformManagers() {
  // The advertising manager first: the analytics manager subscribes to it before its first frame.
  if (!Advorix::AdsManager::Exist()) engine::GameObject::Create("AdsManager")->AddComponent<Advorix::AdsManager>();
  // Built here with both service components; AnalyticsManager::Instance, if it were asked first,
  // would create a manager without them.
  if (!BrimlockAnalytics::AnalyticsManager::Exist()) {
    BrimlockAnalytics::AnalyticsManager::Build(*engine::GameObject::Create("AnalyticsManager"));
  }
}

void RegisterLoadingScene(engine::World& world, bool bWithRegistry) {
  // The flag is captured by value because the builder can run long after this function has
  // returned.
  world.RegisterScene(kLoadingScene, [bWithRegistry](engine::World&) { BuildLoadingScene(bWithRegistry); });
}

}  // namespace QV
