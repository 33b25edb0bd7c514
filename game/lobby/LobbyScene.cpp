/*
 * Builds the lobby out of code: the canvas with its hub, screens and popups, the camera views, the
 * preview mech and the manager object that drives them. Registration comes first, storing builders
 * for the popups that are spawned by reference and one builder for the scene. The scene builder
 * creates widgets before the components that point at them, then fills those components' fields,
 * and connects the buttons last, when every target exists. Sibling order decides what covers what,
 * so the order of creation matters as much as the anchors. Anchors are fractions of the parent,
 * with y growing upwards.
 */
#include "game/lobby/LobbyScene.h"

#include <string>

#include <glm/vec4.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Gradient4.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "framework/ui/DragRotateTag.h"
#include "framework/ui/NeedClickButton.h"
#include "framework/ui/UILoaderBetween.h"
#include "framework/ui/UIShowHideElement.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/app/QVUtils.h"
#include "game/core/config/Configs.h"
#include "game/core/config/LeaguesConfigSO.h"
#include "game/core/mechvisual/Mech.h"
#include "game/lobby/AdErrorPanel.h"
#include "game/lobby/CombatRewardAnimation.h"
#include "game/lobby/InfoPanel.h"
#include "game/lobby/LobbyCamera.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/LootboxPanel.h"
#include "game/lobby/MatchSearchController.h"
#include "game/lobby/NewRewardPanel.h"
#include "game/lobby/OpenedBoxPanel.h"
#include "game/lobby/wardrobe/UIUpgradePopup.h"
#include "game/lobby/UIChestDescription.h"
#include "game/lobby/shop/UIRarityPart.h"
#include "game/lobby/UIChooseModeButton.h"
#include "game/lobby/UIStats.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/UILobbyRess.h"
#include "game/lobby/UILootBox.h"
#include "game/lobby/UILootBoxes.h"
#include "game/lobby/UIMatchSearch.h"
#include "game/lobby/UIRateUsPanel.h"
#include "game/lobby/UIResView.h"
#include "game/lobby/UIUserPanel.h"
#include "game/lobby/sales/SalesCTR.h"
#include "game/lobby/sales/SalesPanel.h"
#include "game/lobby/sales/SalesPanelBuild.h"
#include "game/lobby/sales/UISalesButton.h"
#include "game/lobby/shop/UIShopPanel.h"
#include "game/lobby/modes/UIArcadePanel.h"
#include "game/lobby/modes/UIEventsButton.h"
#include "game/lobby/modes/UIGameModePanel.h"
#include "game/lobby/tasks/UITasksPanel.h"
#include "game/lobby/roads/UIRatingRoadmap.h"
#include "game/lobby/wardrobe/WardrobePanel.h"

namespace QV {

namespace W = LobbyWidgets;

namespace {

// Shared by the slot width in BuildSlot and the loop that fills the row, so the slots keep filling
// the row exactly if the number changes.
constexpr int kSlots = 4;

using LobbyWidgets::R;

// Makes an element slide between its anchored place and an offset from it. The shown position is
// zero, so the anchors alone decide where it rests, and the sign of the offset picks the edge it
// leaves by: the top bar uses +300 in y, the bottom row -400.
HBPlugin::UIShowHideElement* Slide(engine::GameObject* object, glm::vec2 hiddenOffset) {
  auto* she = object->AddComponent<HBPlugin::UIShowHideElement>();
  she->bMove = true;
  she->ShownPosition = {0.0f, 0.0f};
  she->HiddenPosition = hiddenOffset;
  she->DisableAfterHide = true;
  return she;
}

// ---- the box popup (the scene's slot popup and the shop's spawned one) -----------------------

void BuildLootboxPanel(engine::GameObject& root, bool bDeleteOnClose) {
  // Anchors at the parent's corners with a zero size delta make the panel fill its parent exactly,
  // whether that is the canvas or a spawning parent.
  engine::RectTransform::Of(root).SetAnchors({0, 0}, {1, 1});
  engine::RectTransform::Of(root).SetSizeDelta({0, 0});
  // Created before the window so that it lies beneath it; as a sibling rather than a parent, it is
  // also untouched by the window's canvas group and scaling.
  engine::GameObject* dim = W::Dimmer("Background", &root, 0.0f);
  engine::GameObject* window = W::Element("Window", &root, {0.15f, 0.2f}, {0.85f, 0.8f});
  window->AddComponent<engine::Image>();
  auto* inner = window->AddComponent<engine::CanvasGroup>();
  auto* panel = root.AddComponent<LootboxPanel>();
  // True for the spawned popup, false for the scene's own one, which UILootBoxes keeps a reference
  // to and uses again.
  panel->DeleteOnClose = bDeleteOnClose;
  panel->Background = R(dim->GetComponent<engine::Image>());
  // Both group fields point at the one canvas group on the window, so a change of alpha through
  // either shows in the other.
  panel->InnerCGroup = R(inner);
  panel->CGroup = R(inner);
  panel->ScalableRect = R(&engine::RectTransform::Of(*window));
  panel->MainImage = R(W::Element("MainImage", window, {0.35f, 0.6f}, {0.65f, 0.85f})->AddComponent<engine::Image>());
  panel->MainImage->SetRaycastTarget(false);
  panel->TitleText = R(W::Label("Title", window, {0.1f, 0.88f}, {0.9f, 0.98f}));
  panel->UnlockTime = R(W::Label("UnlockTime", window, {0.1f, 0.52f}, {0.45f, 0.58f}));
  panel->TimerText = R(W::Label("Timer", window, {0.55f, 0.52f}, {0.9f, 0.58f}));
  panel->HardPrice = R(W::ResView("HardPrice", window, {0.55f, 0.2f}, {0.9f, 0.28f}));
  panel->CloseButton = R(W::Button("CloseButton", window, {0.88f, 0.9f}, {0.98f, 0.98f}, "SID_CLOSE"));
  // Unlock, Open, Buy and the locked notice all occupy the same rectangle at the lower left, while
  // OpenForHard and ManyChest share the one at the lower right. At most one of each set can be
  // shown at a time without overlapping.
  panel->UnlockButton = R(W::Button("UnlockButton", window, {0.1f, 0.05f}, {0.45f, 0.15f}, "SID_UNLOCK"));
  panel->OpenButton = R(W::Button("OpenButton", window, {0.1f, 0.05f}, {0.45f, 0.15f}, "SID_OPEN"));
  panel->OpenForHardButton = R(W::Button("OpenForHardButton", window, {0.55f, 0.05f}, {0.9f, 0.15f}, "SID_OPEN_NOW"));
  engine::GameObject* locked = W::Element("UnlockLocked", window, {0.1f, 0.05f}, {0.45f, 0.15f});
  W::Label("Text", locked, {0, 0}, {1, 1}, "SID_UNLOCK_LOCKED");
  panel->UnlockLocked = R(locked);
  engine::GameObject* speedup = W::Element("SpeedupContainer", window, {0.1f, 0.3f}, {0.45f, 0.45f});
  panel->SpeedupContainer = R(speedup);
  // Fills its container, so switching the container off takes the button with it.
  panel->SpeedupButton = R(W::Button("SpeedupButton", speedup, {0, 0}, {1, 1}, "SID_SPEED_UP"));
  panel->BuyButton = R(W::Button("BuyButton", window, {0.1f, 0.05f}, {0.45f, 0.15f}, "SID_BUY"));
  engine::Button* many = W::Button("ManyChestButton", window, {0.55f, 0.05f}, {0.9f, 0.15f});
  // The same object is stored twice in different forms: here as the game object, to show or hide
  // it, and next as the button component, to listen for taps. Its two labels split the face,
  // amount above and cost below.
  panel->ManyChestButton = R(&many->Owner());
  panel->ManyBuyButton = R(many);
  panel->OpenManyChestAmount = R(W::Label("Amount", &many->Owner(), {0, 0.5f}, {1, 1}));
  panel->OpenManyChestCost = R(W::Label("Cost", &many->Owner(), {0, 0}, {1, 0.5f}));
  engine::GameObject* description = W::Element("Description", window, {0.1f, 0.3f}, {0.9f, 0.5f});
  auto* desc = description->AddComponent<UIChestDescription>();
  desc->RewardsAmount = R(W::Label("RewardsAmount", description, {0, 0.7f}, {1, 1}));
  desc->HardView = R(W::ResView("Hard", description, {0, 0.3f}, {0.5f, 0.6f}));
  desc->SoftView = R(W::ResView("Soft", description, {0.5f, 0.3f}, {1, 0.6f}));
  // The rarity markers: the template first, then the row's two end pieces.
  engine::GameObject* rarities = W::Element("Rarities", description, {0, 0}, {1, 0.3f});
  rarities->AddComponent<engine::HorizontalLayoutGroup>();
  Davud::UIRarityPart* marker = Davud::UIRarityPart::Build("Rarity0", rarities, false, false);
  // The name label is reached through the marker's own reference, so it has to be switched off
  // before that reference is cleared on the next line.
  marker->PartNameText->Owner().SetActive(false);
  marker->PartNameText = {};
  W::Element("EndCap0", rarities, {0, 0}, {1, 1});
  W::Element("EndCap1", rarities, {0, 0}, {1, 1});
  desc->UIRarityPart = R(marker);
  panel->UIChestDescription = R(desc);
  // The popup is left hidden whichever caller built it. The spawned template has to switch its
  // root on again, while the scene's copy waits until it is opened.
  root.SetActive(false);
}

// ---- spawned templates ----------------------------------------------------------------------

void BuildInfoPanel(engine::GameObject& root) {
  // Unlike the full-screen panels, this is a strip: 60% of the parent's width and 10% of its
  // height, near the top.
  engine::RectTransform& rect = engine::RectTransform::Of(root);
  rect.SetAnchors({0.2f, 0.8f}, {0.8f, 0.9f});
  rect.SetSizeDelta({0, 0});
  engine::Image* image = root.AddComponent<engine::Image>();
  // The strip lies over the hub, so its background must not take the taps meant for what is
  // beneath it.
  image->SetRaycastTarget(false);
  auto* gradient = root.AddComponent<engine::Gradient4>();
  auto* panel = root.AddComponent<InfoPanel>();
  panel->Description = R(W::Label("Description", &root, {0.15f, 0}, {1, 1}));
  panel->SymbolImage = R(W::Label("Symbol", &root, {0, 0}, {0.15f, 1}));
  panel->SymbolImage->SetText("!");
  panel->Grad = R(gradient);
  // Set up by hand instead of through Slide, which would also turn on DisableAfterHide; here that
  // flag keeps its default.
  auto* she = root.AddComponent<HBPlugin::UIShowHideElement>();
  she->bMove = true;
  she->HiddenPosition = {0.0f, 300.0f};
  she->ShownPosition = {0.0f, 0.0f};
  panel->SHE = R(she);
}

// Builder for the spawned reward panel. The dark image and the canvas group both sit on the root,
// so fading Background fades the rewards, the button and the veil together. Parent starts as an
// empty container for the reward views.
void BuildNewRewardPanel(engine::GameObject& root) {
  engine::RectTransform::Of(root).SetAnchors({0, 0}, {1, 1});
  engine::RectTransform::Of(root).SetSizeDelta({0, 0});
  root.AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.82f});
  auto* panel = root.AddComponent<NewRewardPanel>();
  panel->Background = R(root.AddComponent<engine::CanvasGroup>());
  panel->Parent = R(W::Element("Rewards", &root, {0.05f, 0.3f}, {0.95f, 0.6f}));
  panel->CollectButton = R(W::Button("CollectButton", &root, {0.3f, 0.05f}, {0.7f, 0.15f}, "SID_COLLECT"));
  panel->UpgradePopup = R(UIUpgradePopup::Build(root));
}

// Builder for the notice shown under the SID_NO_ADS text. The text is fixed, so the component is
// handed just its close button.
void BuildAdErrorPanel(engine::GameObject& root) {
  engine::RectTransform::Of(root).SetAnchors({0, 0}, {1, 1});
  engine::RectTransform::Of(root).SetSizeDelta({0, 0});
  root.AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.82f});
  auto* panel = root.AddComponent<AdErrorPanel>();
  W::Label("Text", &root, {0.2f, 0.5f}, {0.8f, 0.7f}, "SID_NO_ADS");
  panel->CloseButton = R(W::Button("CloseButton", &root, {0.35f, 0.3f}, {0.65f, 0.4f}, "SID_CLOSE"));
}

// Builder for the rating request. It follows the box popup's structure: the dimmer and the window
// are siblings, and the canvas group and scalable rectangle belong to the window, so the window
// can fade and scale while the dimmer keeps its size.
void BuildRateUsPanel(engine::GameObject& root) {
  engine::RectTransform::Of(root).SetAnchors({0, 0}, {1, 1});
  engine::RectTransform::Of(root).SetSizeDelta({0, 0});
  engine::GameObject* dim = W::Dimmer("Background", &root, 0.0f);
  engine::GameObject* window = W::Element("Window", &root, {0.2f, 0.3f}, {0.8f, 0.7f});
  window->AddComponent<engine::Image>();
  auto* panel = root.AddComponent<UIRateUsPanel>();
  panel->Background = R(dim->GetComponent<engine::Image>());
  panel->InnerCGroup = R(window->AddComponent<engine::CanvasGroup>());
  panel->ScalableRect = R(&engine::RectTransform::Of(*window));
  W::Label("Text", window, {0.1f, 0.5f}, {0.9f, 0.9f}, "SID_RATE_US_TEXT");
  panel->YesButton = R(W::Button("YesButton", window, {0.55f, 0.1f}, {0.9f, 0.3f}, "SID_YES"));
  panel->NoButton = R(W::Button("NoButton", window, {0.1f, 0.1f}, {0.45f, 0.3f}, "SID_NO"));
  panel->CloseButton = R(W::Button("CloseButton", window, {0.88f, 0.88f}, {0.98f, 0.98f}, "SID_CLOSE"));
}

// ---- the scene ------------------------------------------------------------------------------

UILootBox* BuildSlot(int index, engine::GameObject* row) {
  // Each slot gets an equal share of the row, less a margin of 0.01 on both sides. With four slots
  // the share is 0.25, so slot 1 spans 0.26 to 0.49 and slot 2 starts at 0.51.
  const float w = 1.0f / kSlots;
  engine::GameObject* slot =
      W::Element("Slot" + std::to_string(index), row, {w * static_cast<float>(index) + 0.01f, 0.0f},
                 {w * static_cast<float>(index + 1) - 0.01f, 1.0f});
  engine::Image* background = slot->AddComponent<engine::Image>();
  // The button sits on the slot's root next to the background image, so the whole slot is the tap
  // area. The pictures inside give up their raycasts so that they do not get in its way.
  engine::Button* main = slot->AddComponent<engine::Button>();
  auto* view = slot->AddComponent<UILootBox>();
  view->BackgroundImage = R(background);
  view->MainButton = R(main);
  view->NeedClick = R(slot->AddComponent<HBPlugin::NeedClickButton>());
  engine::GameObject* empty = W::Element("Empty", slot, {0.2f, 0.2f}, {0.8f, 0.8f});
  empty->AddComponent<engine::Image>()->SetRaycastTarget(false);
  view->EmptyChestImage = R(empty);
  // A sibling of the empty picture, not its parent, so the view can show either one without
  // touching the other. The box image and both state strips hang below this part and vanish with
  // it.
  engine::GameObject* active = W::Element("Active", slot, {0, 0}, {1, 1});
  view->ActiveChestPart = R(active);
  engine::GameObject* boxImage = W::Element("BoxImage", active, {0.2f, 0.35f}, {0.8f, 0.9f});
  view->BoxImage = R(boxImage->AddComponent<engine::Image>());
  view->BoxImage->SetRaycastTarget(false);
  engine::GameObject* timer = W::Element("Timer", active, {0, 0}, {1, 0.3f});
  view->TimerBlueGO = R(timer);
  view->StateText = R(W::Label("State", timer, {0, 0}, {1, 1}));
  // Takes the same bottom strip as the timer, so the two are alternatives: a slot shows either the
  // remaining time or the open label.
  engine::GameObject* ready = W::Element("Ready", active, {0, 0}, {1, 0.3f});
  W::Label("Text", ready, {0, 0}, {1, 1}, "SID_OPEN");
  view->OpenGreenGO = R(ready);
  // A child of the slot rather than of the active part, so switching that part off does not hide
  // this button; it needs its own switch and starts hidden. Being created last, it lies over the
  // slot's other children in the upper right corner.
  view->AdButton = R(W::Button("AdButton", slot, {0.6f, 0.75f}, {1.0f, 1.0f}, "SID_SPEED_UP"));
  view->AdButton->Owner().SetActive(false);
  return view;
}

}  // namespace

// Builder for the panel that opens a box. It stands outside the unnamed namespace and so has
// external linkage, unlike the other popup builders here. The canvas group is on the root, so
// fading Background fades everything in the panel.
void BuildOpenedBoxPanel(engine::GameObject& root) {
  engine::RectTransform::Of(root).SetAnchors({0, 0}, {1, 1});
  engine::RectTransform::Of(root).SetSizeDelta({0, 0});
  root.AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.82f});
  auto* group = root.AddComponent<engine::CanvasGroup>();
  auto* panel = root.AddComponent<OpenedBoxPanel>();
  panel->Background = R(group);
  engine::Button* chest = W::Button("Chest", &root, {0.35f, 0.45f}, {0.65f, 0.75f});
  panel->ChestButton = R(chest);
  // The chest button's own face doubles as the box picture, so changing the sprite never moves the
  // tap area away from it.
  panel->BoxImage = R(chest->Owner().GetComponent<engine::Image>());
  engine::GameObject* shadow = W::Element("BoxShadow", &root, {0.35f, 0.4f}, {0.65f, 0.45f});
  shadow->AddComponent<engine::Image>()->SetRaycastTarget(false);
  shadow->SetActive(false);
  panel->BoxShadow = R(shadow);
  panel->Parent = R(W::Element("Rewards", &root, {0.05f, 0.2f}, {0.95f, 0.4f}));
  // Collect and the ad button have separate places, right and left, so both can be offered at
  // once.
  panel->CollectButton = R(W::Button("CollectButton", &root, {0.55f, 0.05f}, {0.9f, 0.15f}, "SID_COLLECT"));
  panel->AdButton = R(W::Button("AdButton", &root, {0.1f, 0.05f}, {0.45f, 0.15f}, "SID_DOUBLE"));
  panel->UpgradePopup = R(UIUpgradePopup::Build(root));
}

namespace {
}  // namespace

// Stores a builder under each popup's reference. The checks let this run again for a registry that
// is already filled, and leave a builder registered earlier under the same reference in place. The
// panels at the end get the registry directly and register their own templates.
void RegisterLobbyTemplates(engine::AssetRegistry& registry) {
  if (!registry.HasTemplate(UILobby::InfoPanelRef)) registry.RegisterTemplate(UILobby::InfoPanelRef, BuildInfoPanel);
  if (!registry.HasTemplate(UILobby::OpenedBoxPanelRef))
    registry.RegisterTemplate(UILobby::OpenedBoxPanelRef, BuildOpenedBoxPanel);
  if (!registry.HasTemplate(UILobby::NewRewardPanelRef))
    registry.RegisterTemplate(UILobby::NewRewardPanelRef, BuildNewRewardPanel);
  if (!registry.HasTemplate(UILobby::LootboxPanelRef)) {
    // A wrapper is needed because the builder takes a second argument and ends by hiding its root.
    // It asks for a popup that is deleted on close, then switches the root on so that the spawned
    // copy is visible.
    registry.RegisterTemplate(UILobby::LootboxPanelRef, [](engine::GameObject& root) {
      BuildLootboxPanel(root, true);
      root.SetActive(true);
    });
  }
  if (!registry.HasTemplate(UILobby::AdErrorPanelRef)) registry.RegisterTemplate(UILobby::AdErrorPanelRef, BuildAdErrorPanel);
  if (!registry.HasTemplate(QVUtils::kRateUsTemplate)) registry.RegisterTemplate(QVUtils::kRateUsTemplate, BuildRateUsPanel);
  UIShopPanel::RegisterTemplates(registry);
  UITasksPanel::RegisterTemplates(registry);
  NewChapterPanel::RegisterTemplate(registry);
  UIRatingRoadmap::RegisterTemplates(registry);
}

// Creates everything the lobby shows. The canvas root receives, in drawing order, the preview
// touch area, the hub, the match search, the slot popup and the overlay, so each covers those
// before it. Inserting a new element means choosing its place in that order.
void BuildLobbyScene() {
  engine::Canvas* canvas = engine::UI::CreateCanvas("LobbyCanvas", 0);
  engine::GameObject* root = &canvas->Owner();

  // The camera and its three views.
  engine::GameObject* cameraObject = engine::GameObject::Create("LobbyCamera");
  cameraObject->SetTag(engine::Camera::kMainCameraTag);
  cameraObject->GetTransform().SetLocalPosition({0.0f, 2.0f, -10.0f});
  auto* mainCamera = cameraObject->AddComponent<engine::Camera>();
  auto* lobbyCamera = cameraObject->AddComponent<LobbyCamera>();
  // The list order is menu, wardrobe, search; code that picks a view by index depends on it. All
  // three views are added before ShowForMenu so that they exist when the first one is chosen.
  for (const char* name : {"VCamMenu", "VCamWardrobe", "VCamSearch"}) {
    lobbyCamera->VMCameras.emplace_back(engine::GameObject::Create(name, cameraObject)->AddComponent<engine::VirtualCamera>());
  }
  lobbyCamera->ShowForMenu();

  // The preview mech and the touch area over it (drawn under the hub).
  engine::GameObject* mechObject = engine::GameObject::Create("LobbyMech");
  auto* mech = mechObject->AddComponent<Davud::Mech>();
  engine::GameObject* touch = W::Element("PreviewTouch", root, {0.2f, 0.3f}, {0.8f, 0.75f});
  // Invisible, yet still an image, which gives the raycast something to hit; without it the area
  // would take no drags.
  touch->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0});
  auto* drag = touch->AddComponent<HBPlugin::DragRotateTag>();
  drag->bUseCanvasRaycater = true;
  drag->Cam = R(mainCamera);
  // The drag is felt on the canvas element but meant for the mech in the world, so the two have to
  // be tied together explicitly.
  drag->SetHeroVisual(mechObject);

  // The hub.
  engine::GameObject* hubObject = W::Element("Hub", root, {0, 0}, {1, 1});
  engine::GameObject* top = W::Element("TopBar", hubObject, {0, 0.85f}, {1, 1});
  Slide(top, {0.0f, 300.0f});
  engine::GameObject* userObject = W::Element("UserPanel", top, {0, 0}, {0.5f, 1});
  auto* user = userObject->AddComponent<UIUserPanel>();
  engine::GameObject* nameObject = W::Element("NameField", userObject, {0.3f, 0.5f}, {1, 1});
  nameObject->AddComponent<engine::Image>();
  auto* field = nameObject->AddComponent<engine::InputField>();
  // The field edits through this label, which lies on the same object tree as its background
  // image, so it has to be created first.
  field->SetTextComponent(W::Label("Text", nameObject, {0, 0}, {1, 1}));
  field->SetCharacterLimit(32);
  user->NameField = R(field);
  user->LeagueIcon = R(W::Element("LeagueIcon", userObject, {0, 0}, {0.3f, 1})->AddComponent<engine::Image>());
  user->LeagueIcon->SetRaycastTarget(false);
  user->LeagueLabel = R(W::Label("League", userObject, {0.3f, 0.25f}, {0.6f, 0.5f}));
  user->UserLevelText = R(W::Label("Level", userObject, {0.6f, 0.25f}, {1, 0.5f}));
  engine::GameObject* sliderObject = W::Element("RatingSlider", userObject, {0.3f, 0}, {1, 0.25f});
  auto* slider = sliderObject->AddComponent<engine::Slider>();
  // The bar only displays the rating; it must not move when dragged.
  slider->SetInteractable(false);
  user->SliderBar = R(slider);
  user->RatingLabel = R(W::Label("Rating", sliderObject, {0, 0}, {1, 1}));
  engine::GameObject* notification = W::Element("Notification", userObject, {0.9f, 0.8f}, {1, 1});
  user->NotificationAmount = R(W::Label("Amount", notification, {0, 0}, {1, 1}));
  // The amount label is a child of this badge, so one switch hides both. It starts hidden, before
  // any amount is known.
  notification->SetActive(false);
  user->Notification = R(notification);

  engine::GameObject* statsObject = W::Element("Stats", top, {0.5f, 0}, {0.55f, 1});
  auto* stats = statsObject->AddComponent<UIStats>();
  stats->TotatBattles = R(W::Label("Battles", statsObject, {0, 0.8f}, {1, 1}));
  stats->TotalWins = R(W::Label("Wins", statsObject, {0, 0.6f}, {1, 0.8f}));
  stats->TotalKills = R(W::Label("Kills", statsObject, {0, 0.4f}, {1, 0.6f}));
  stats->DoubleKills = R(W::Label("DoubleKills", statsObject, {0, 0.2f}, {1, 0.4f}));
  stats->TrippleKills = R(W::Label("TrippleKills", statsObject, {0, 0}, {1, 0.2f}));
  // Has to follow the five assignments above, so that the labels are in place when it runs.
  stats->Refresh();

  engine::GameObject* barObject = W::Element("CurrencyBar", hubObject, {0.55f, 0.88f}, {1, 0.98f});
  auto* bar = barObject->AddComponent<UILobbyRess>();
  bar->HardAmountLabel = R(W::Label("HardAmount", barObject, {0.1f, 0}, {0.45f, 1}));
  bar->SoftAmountLabel = R(W::Label("SoftAmount", barObject, {0.55f, 0}, {0.85f, 1}));
  // Not kept in a variable: the click handler is attached near the end by looking this child up by
  // name, so a rename must be made in both places.
  W::Button("ShopButton", barObject, {0.86f, 0.1f}, {0.99f, 0.9f}, "SID_SHOP");
  engine::GameObject* barNotification = W::Element("Notification", barObject, {0.95f, 0.7f}, {1, 1});
  bar->Notification = R(barNotification);

  engine::GameObject* boxesObject = W::Element("Boxes", hubObject, {0.02f, 0.16f}, {0.98f, 0.3f});
  Slide(boxesObject, {0.0f, -600.0f});
  auto* boxes = boxesObject->AddComponent<UILootBoxes>();
  // The position in UIBoxes equals the slot's index from left to right, 0 to 3.
  for (int i = 0; i < kSlots; ++i) boxes->UIBoxes.emplace_back(BuildSlot(i, boxesObject));

  engine::GameObject* bottom = W::Element("Bottom", hubObject, {0, 0}, {1, 0.14f});
  Slide(bottom, {0.0f, -400.0f});
  engine::Button* play = W::Button("PlayButton", bottom, {0.35f, 0.1f}, {0.65f, 0.9f}, "SID_PLAY");
  engine::Button* modeButton = W::Button("ModeButton", bottom, {0.05f, 0.1f}, {0.3f, 0.9f});
  auto* chooseMode = modeButton->Owner().AddComponent<UIChooseModeButton>();
  // Relies on W::Button giving the button a child named "Label" that carries a text. The lookup is
  // not checked, so that name must stay.
  chooseMode->Text = R(modeButton->Owner().FindChild("Label")->GetComponent<engine::Text>());
  chooseMode->ButtonImage = R(modeButton->Owner().GetComponent<engine::Image>());
  engine::GameObject* modeIcon = W::Element("Icon", &modeButton->Owner(), {0.0f, 0.2f}, {0.25f, 0.8f});
  chooseMode->ButtonIcon = R(modeIcon->AddComponent<engine::Image>());
  // The icon covers the left quarter of the mode button and must let the tap through to it.
  chooseMode->ButtonIcon->SetRaycastTarget(false);
  engine::GameObject* newMode = W::Element("NewGMOpened", &modeButton->Owner(), {0.85f, 0.7f}, {1.0f, 1.0f});
  W::Label("Text", newMode, {0, 0}, {1, 1})->SetText("!");
  chooseMode->NewGMOpened = R(newMode);
  chooseMode->NeedClickButton = R(modeButton->Owner().AddComponent<HBPlugin::NeedClickButton>());
  engine::GameObject* upgrades = W::Element("CanUpgrade", bottom, {0.26f, 0.7f}, {0.3f, 1.0f});
  engine::Text* canUpgrade = W::Label("Amount", upgrades, {0, 0}, {1, 1});
  upgrades->SetActive(false);
  engine::Button* settings = W::Button("SettingsButton", bottom, {0.7f, 0.1f}, {0.8f, 0.9f}, "SID_SETTINGS");
  engine::Button* tasks = W::Button("TasksButton", bottom, {0.82f, 0.1f}, {0.95f, 0.9f}, "SID_TASKS");
  engine::GameObject* events = W::Element("EventsButton", bottom, {0.955f, 0.1f}, {0.995f, 0.9f});
  events->AddComponent<Davud::UIEventsButton>()->TimerText = R(W::Label("Timer", events, {0, 0}, {1, 1}));

  engine::GameObject* hint = W::Element("TapHint", hubObject, {0.3f, 0.3f}, {0.7f, 0.34f});
  W::Label("Text", hint, {0, 0}, {1, 1}, "SID_TAP_TO_CUSTOMIZE");

  engine::GameObject* rewardObject = W::Element("CombatReward", hubObject, {0.35f, 0.45f}, {0.65f, 0.7f});
  auto* reward = rewardObject->AddComponent<CombatRewardAnimation>();
  reward->CGroup = R(rewardObject->AddComponent<engine::CanvasGroup>());
  // The reward animation lies over the middle of the hub, including the preview; without this it
  // would catch taps and drags while it plays.
  reward->CGroup->SetBlocksRaycasts(false);
  engine::GameObject* lootPart = W::Element("LootboxPart", rewardObject, {0, 0}, {1, 1});
  W::Element("Star", lootPart, {0, 0}, {0, 0});
  engine::GameObject* mainImage = W::Element("MainImage", lootPart, {0.25f, 0.25f}, {0.75f, 0.75f});
  reward->MainImage = R(mainImage->AddComponent<engine::Image>());
  reward->MainImage->SetRaycastTarget(false);
  reward->LootboxPart = R(lootPart);
  rewardObject->SetActive(false);
  // Assigned here rather than with the slots because the animation object is created after the
  // row, so that it draws over it.
  boxes->CRAnim = R(reward);

  // Full-screen screens of the hub (shop, tasks, rating road): over the hub, under its popups.
  engine::GameObject* screens = W::Element("Screens", hubObject, {0, 0}, {1, 1});
  engine::GameObject* panels = W::Element("Panels", hubObject, {0, 0}, {1, 1});
  engine::GameObject* targets = W::Element("Targets", hubObject, {0, 0}, {1, 1});
  // These small targets are placed by hand to match the widgets they stand for, and do not follow
  // them. The hard label begins at 0.55 + 0.1 x 0.45 = 0.595 of the hub's width, and HardT at 0.6;
  // the soft label begins at 0.7975, and SoftT at 0.8. Moving the currency bar means moving these
  // too.
  engine::GameObject* hardT = W::Element("HardT", targets, {0.6f, 0.9f}, {0.65f, 0.95f});
  engine::GameObject* softT = W::Element("SoftT", targets, {0.8f, 0.9f}, {0.85f, 0.95f});
  engine::GameObject* ratingT = W::Element("RatingT", targets, {0.1f, 0.9f}, {0.15f, 0.95f});
  engine::GameObject* factoryT = W::Element("FactoryT", targets, {0.45f, 0.02f}, {0.55f, 0.08f});

  // Added once its parts exist, so the fields below can be filled in one go. The panels it opens
  // are set further down, after the manager and the sales component they depend on.
  auto* hub = hubObject->AddComponent<UILobby>();
  hub->LobbyRess = R(bar);
  hub->TapHint = R(hint);
  hub->UIPanels = R(panels);
  hub->BottomButtons = R(bottom);
  hub->UserPanel = R(user);
  hub->ChooseModeButton = R(chooseMode);
  hub->CanUpgradeLabel = R(canUpgrade);
  hub->UIBoxes = R(boxes);
  hub->LCam = R(lobbyCamera);
  hub->HardT = R(hardT);
  hub->SoftT = R(softT);
  hub->RatingT = R(ratingT);
  hub->FactoryT = R(factoryT);

  // Runs after the hub's references above are set, and before the search, popup and overlay are
  // created, so those come later in the root and cover what it appends there.
  BuildWardrobe(*root, *hub);

  // The match search.
  engine::GameObject* searchObject = W::Element("MatchSearch", root, {0, 0}, {1, 1});
  engine::GameObject* window = W::Element("Window", searchObject, {0.2f, 0.3f}, {0.8f, 0.7f});
  window->AddComponent<engine::Image>();
  Slide(window, {0.0f, -1200.0f});
  W::Label("Title", window, {0.1f, 0.75f}, {0.9f, 0.95f}, "SID_SEARCHING");
  engine::Text* current = W::Label("Current", window, {0.2f, 0.5f}, {0.45f, 0.7f});
  engine::Text* max = W::Label("Max", window, {0.55f, 0.5f}, {0.8f, 0.7f});
  engine::GameObject* progressObject = W::Element("Progress", window, {0.1f, 0.35f}, {0.9f, 0.45f});
  auto* progress = progressObject->AddComponent<engine::Slider>();
  // Shows the progress of the search and takes no input.
  progress->SetInteractable(false);
  engine::Button* cancel = W::Button("CancelButton", window, {0.3f, 0.05f}, {0.7f, 0.25f}, "SID_CANCEL");
  auto* searchUi = searchObject->AddComponent<UIMatchSearch>();
  searchUi->LCam = R(lobbyCamera);
  searchUi->BattlersCurrentLabel = R(current);
  searchUi->BattlersMaxLabel = R(max);
  searchUi->ProgressSlider = R(progress);
  // Just the window is switched off. The outer object with UIMatchSearch stays active, so the
  // component remains available to bring the window back.
  window->SetActive(false);

  // The slot popup, reused.
  engine::GameObject* popupObject = W::Element("LootboxPanel", root, {0, 0}, {1, 1});
  // Passing false keeps the popup alive after closing, which the reference stored on the next line
  // depends on. The builder has already left it hidden.
  BuildLootboxPanel(*popupObject, false);
  boxes->LootboxPanel = R(popupObject->GetComponent<LootboxPanel>());

  // The overlay, opaque until the preview is dressed.
  engine::GameObject* overlayObject = W::Element("Overlay", root, {0, 0}, {1, 1});
  engine::Image* overlayImage = overlayObject->AddComponent<engine::Image>();
  // Full alpha from the first frame, so the unfinished scene behind it is never visible during
  // entry.
  overlayImage->SetColor({0, 0, 0, 1});
  auto* overlay = overlayObject->AddComponent<HBPlugin::UILoaderBetween>();
  overlay->LoaderBcgrImages.push_back(R(overlayImage));

  // The manager.
  engine::GameObject* modeObject = engine::GameObject::Create("LobbyGameMode");
  // The search controller and the sales component share the manager's object, outside the canvas,
  // so hiding any part of the interface does not switch them off.
  auto* search = modeObject->AddComponent<MatchSearchController>();
  search->SearchUI = R(searchUi);
  auto* mode = modeObject->AddComponent<LobbyGameMode>();
  mode->DragRotation = R(drag);
  mode->ActiveMech = R(mech);
  mode->UILobby = R(hub);
  mode->MSearch = R(search);
  mode->Loader = R(overlay);
  // Decides the sales on show when the scene starts; the shop listens from the start.
  auto* sales = modeObject->AddComponent<SalesCTR>();
  UIShopPanel* shop = UIShopPanel::Build(screens);
  // The hub holds its screens as the base Panel type, so the concrete type is named when wrapping
  // and the shop pointer is kept for the calls that need it.
  hub->ShopPanel = R<HBPlugin::Panel>(shop);
  shop->Preload(sales);
  UISalesButton* saleButton = BuildSalesButton(&hub->Owner());
  // The button was built as a child of the hub after the screens, and would draw over them. Taking
  // the index of Screens pushes that one up by one: if Screens stood at 6, the button gets 6 and
  // Screens 7. The button then stays above the hub's own widgets but is covered by an open shop.
  saleButton->Owner().SetSiblingIndex(screens->SiblingIndex());
  saleButton->Bind(sales);
  hub->SalesButton = R(saleButton);
  hub->SalesOfferPanel = R(BuildSalesPanel(root, saleButton));
  // The same move within the root: the offer takes the overlay's place and the overlay moves one
  // up. The offer thus covers the hub, the search and the slot popup, while the overlay can still
  // hide it during entry and loading.
  hub->SalesOfferPanel->Owner().SetSiblingIndex(overlayObject->SiblingIndex());
  hub->GameModePanel = R<HBPlugin::Panel>(UIGameModePanel::Build(screens));
  hub->ArcadePanel = R<HBPlugin::Panel>(UIArcadePanel::Build(screens));
  UITasksPanel* tasksPanel = UITasksPanel::Build(screens);
  hub->TasksPanel = R<HBPlugin::Panel>(tasksPanel);
  // The scene can be built without an application instance; the panel is then given null instead
  // of a task master.
  tasksPanel->Preload(QVGameInstance::Exist() ? QVGameInstance::I()->TMaster.Get() : nullptr);
  const LeaguesConfigSO* leagues = Configs::LeaguesConfig();
  // The road needs a league count at build time. Five is the fallback for a missing config; a
  // config that is present but lists no leagues passes 0.
  UIRatingRoadmap* ratingRoad = UIRatingRoadmap::Build(screens, leagues != nullptr ? static_cast<int>(leagues->Leagues.size()) : 5);
  hub->RatingRoadmap = R<HBPlugin::Panel>(ratingRoad);
  ratingRoad->Preload();
  // The user panel's league opens the rating road.
  engine::Ref<UILobby> roadHub(hub);
  // Created after the league icon and over the same rectangle, so it lies on top and receives the
  // tap.
  engine::Button* road = W::Button("RoadButton", userObject, {0, 0}, {0.3f, 1});
  // The league icon is the button: its face is clear so the icon shows through and still takes the tap.
  road->Owner().GetComponent<engine::Image>()->SetColor({1, 1, 1, 0});
  road->OnClick.Add(hub, "road", [roadHub] {
    if (UILobby* h = roadHub.Get()) h->ShowRoadmap();
  });

  // The handlers capture these references by value instead of raw pointers, and look the target up
  // at each tap. If it is gone by then, the lookup yields null and the tap does nothing.
  engine::Ref<LobbyGameMode> modeRef(mode);
  engine::Ref<UILobby> hubRef(hub);
  engine::Ref<MatchSearchController> searchRef(search);
  // Play and the mode button go to the manager, settings, tasks and shop to the hub, and cancel to
  // the search controller, so a new button should be attached to whichever of them owns the
  // action.
  play->OnClick.Add(mode, "play", [modeRef] {
    if (LobbyGameMode* m = modeRef.Get()) m->PlayButtonClicked();
  });
  modeButton->OnClick.Add(mode, "mode", [modeRef] {
    if (LobbyGameMode* m = modeRef.Get()) m->OnModeTypeClick();
  });
  settings->OnClick.Add(hub, "settings", [hubRef] {
    if (UILobby* h = hubRef.Get()) h->OnSettingsClick();
  });
  tasks->OnClick.Add(hub, "tasks", [hubRef] {
    if (UILobby* h = hubRef.Get()) h->ShowTasksPanel();
  });
  barObject->FindChild("ShopButton")->GetComponent<engine::Button>()->OnClick.Add(hub, "shop", [hubRef] {
    if (UILobby* h = hubRef.Get()) h->OnUpperRessClick();
  });
  // Goes to the controller and not to the search window, so that the search itself is stopped and
  // not just its display.
  cancel->OnClick.Add(search, "cancel", [searchRef] {
    if (MatchSearchController* s = searchRef.Get()) s->Cancel();
  });
}

// Entry point for the application: call it before the lobby is loaded. The templates go into this
// world's own registry, and the scene is stored as a builder, so no object is created here.
void RegisterLobbyScene(engine::World& world) {
  RegisterLobbyTemplates(engine::AssetRegistry::Of(world));
  world.RegisterScene(kLobbyScene, [](engine::World&) { BuildLobbyScene(); });
}

}  // namespace QV
