// The tasks panel, its rows and its road dots as the scene and the registry build them.

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UIResView.h"
#include "game/lobby/tasks/UITaskRoadDot.h"
#include "game/lobby/tasks/UITaskView.h"
#include "game/lobby/tasks/UITasksPanel.h"
#include "game/lobby/tasks/UITasksRoadmap.h"

namespace QV {

namespace W = LobbyWidgets;

namespace {

using LobbyWidgets::R;

// Hands back the fill image through the out parameter, which must not be null; BuildRow keeps it,
// BuildDot needs only the slider. The fill takes no raycasts, so it can't catch clicks meant for
// something else.
engine::Slider* MakeSlider(engine::GameObject* parent, glm::vec2 min, glm::vec2 max, engine::Image** fill) {
  engine::GameObject* object = W::Element("Slider", parent, min, max);
  auto* slider = object->AddComponent<engine::Slider>();
  engine::GameObject* fillObject = W::Element("Fill", object, {0, 0}, {1, 1});
  *fill = fillObject->AddComponent<engine::Image>();
  (*fill)->SetRaycastTarget(false);
  return slider;
}

// UITaskView sits on the root because UITasksPanel::BuildRows looks for it there with
// GetComponent. The visuals hang under Inner, so whatever moves TweenTransform leaves alone the
// root's anchors, which Relayout sets.
void BuildRow(engine::GameObject& root) {
  engine::GameObject* inner = W::Element("Inner", &root, {0, 0}, {1, 1});
  engine::Image* background = inner->AddComponent<engine::Image>();
  background->SetRaycastTarget(false);
  auto* row = root.AddComponent<UITaskView>();
  row->TweenTransform = R(inner);
  row->Background = R(background);
  engine::GameObject* diff = W::Element("Difficulty", inner, {0.0f, 0.0f}, {0.05f, 1.0f});
  row->DiffImage = R(diff->AddComponent<engine::Image>());
  row->MissionDescription = R(W::Label("Description", inner, {0.05f, 0.5f}, {0.6f, 1.0f}));
  engine::Image* fill = nullptr;
  row->Slider = R(MakeSlider(inner, {0.05f, 0.0f}, {0.6f, 0.5f}, &fill));
  row->SliderFill = R(fill);
  // Shares the slider's rectangle, so the progress text lies on the bar.
  row->ProgressText = R(W::Label("Progress", inner, {0.05f, 0.0f}, {0.6f, 0.5f}));
  UIResView* view = W::ResView("Reward", inner, {0.6f, 0.0f}, {0.75f, 1.0f});
  row->ResView = R(view);
  // The road's OnTaskComplete starts the reward effect from this object's position.
  row->PointsPosition = R(&view->Owner());
  engine::Button* collect = W::Button("CollectButton", inner, {0.75f, 0.1f}, {1.0f, 0.9f}, "SID_COLLECT");
  row->CollectButton = R(collect);
  row->CollectButtonGO = R(&collect->Owner());
  // Occupies the same rectangle as the collect button and so starts inactive; with both active
  // they would overlap.
  engine::Button* ad = W::Button("AdButton", inner, {0.75f, 0.1f}, {1.0f, 0.9f}, "SID_REPLACE");
  ad->Owner().SetActive(false);
  row->AdButton = R(ad);
  row->AdButtonGO = R(&ad->Owner());
  // Covers the reward's rectangle, hence inactive at the start.
  engine::GameObject* done = W::Element("Completed", inner, {0.6f, 0.0f}, {0.75f, 1.0f});
  done->SetActive(false);
  row->CompletedObject = R(done);
}

// Stacks the dot from bottom to top in fractions of its height: slider to 0.1, required label to
// 0.25, button to 0.4, prize to 0.9, amount to 1. The root doubles as PointerParent.
void BuildDot(engine::GameObject& root) {
  auto* dot = root.AddComponent<UITaskRoadDot>();
  engine::Image* fill = nullptr;
  dot->Slider = R(MakeSlider(&root, {0.0f, 0.0f}, {1.0f, 0.1f}, &fill));
  engine::GameObject* prize = W::Element("Prize", &root, {0.1f, 0.4f}, {0.9f, 0.9f});
  dot->PrizeImage = R(prize->AddComponent<engine::Image>());
  dot->PrizeImage->SetRaycastTarget(false);
  dot->IdxLabel = R(W::Label("Required", &root, {0.0f, 0.1f}, {1.0f, 0.25f}));
  dot->Amount = R(W::Label("Amount", &root, {0.0f, 0.9f}, {1.0f, 1.0f}));
  engine::Button* button = W::Button("Button", &root, {0.1f, 0.25f}, {0.9f, 0.4f});
  dot->Button = R(button);
  dot->ButtonImageGO = R(W::Element("Ready", &button->Owner(), {0, 0}, {1, 1}));
  dot->PointerParent = R(&root);
}

}  // namespace

// Needed before Preload, since building the rows and the road instantiates both templates by name.
// The HasTemplate checks let it be called more than once for one registry.
void UITasksPanel::RegisterTemplates(engine::AssetRegistry& Registry) {
  if (!Registry.HasTemplate(kRowTemplate)) Registry.RegisterTemplate(kRowTemplate, BuildRow);
  if (!Registry.HasTemplate(UITasksRoadmap::kDotTemplate))
    Registry.RegisterTemplate(UITasksRoadmap::kDotTemplate, BuildDot);
}

UITasksPanel* UITasksPanel::Build(engine::GameObject* parent) {
  const auto shell = W::FullScreenPanel<UITasksPanel>("TasksPanel", parent);
  engine::GameObject* object = shell.Object;
  auto* panel = shell.Panel;
  engine::GameObject* window = shell.Window;
  // The count label gets a parent of its own because SetCanClaimAmount hides the label's parent at
  // zero; directly under the window it would hide the whole window.
  engine::GameObject* badge = W::Element("Badge", window, {0.0f, 0.9f}, {0.1f, 1.0f});
  panel->NotificationLabel = R(W::Label("Count", badge, {0, 0}, {1, 1}));
  panel->NewTasksInLabel = R(W::Label("NewTasksIn", window, {0.1f, 0.9f}, {0.6f, 1.0f}));
  engine::GameObject* roadObject = W::Element("Road", window, {0.0f, 0.65f}, {1.0f, 0.9f});
  auto* road = roadObject->AddComponent<UITasksRoadmap>();
  road->DotsParent = R(W::Element("Dots", roadObject, {0.0f, 0.0f}, {1.0f, 0.85f}));
  road->CurrentPointsText = R(W::Label("Points", roadObject, {0.0f, 0.85f}, {0.2f, 1.0f}));
  road->Pointer = R(W::Element("Pointer", roadObject, {0.0f, 0.0f}, {0.05f, 0.1f}));
  panel->RewardRoad = R(road);
  // Relayout's fractions refer to this object: with four rows, each gets a quarter of the window's
  // lower 0.65, or about 0.16 of its height.
  panel->Parent = R(W::Element("Rows", window, {0.0f, 0.0f}, {1.0f, 0.65f}));
  panel->CloseButton = R(W::Button("CloseButton", window, {0.9f, 0.9f}, {1.0f, 1.0f}));
  object->SetActive(false);
  return panel;
}

}  // namespace QV
