// The rating road and its dot template as the scene and the registry build them.

#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/roads/UIRatingRoadDot.h"
#include "game/lobby/roads/UIRatingRoadmap.h"

namespace QV {

namespace W = LobbyWidgets;

namespace {

using LobbyWidgets::R;

// Registered below as the template for ElementRef. It only creates widgets and fills the dot's
// references; Idx, UserRoad and Level keep their defaults of -1, null and empty, so a dot shows no
// real state until its owner sets them.
void BuildDot(engine::GameObject& root) {
  auto* dot = root.AddComponent<UIRatingRoadDot>();
  engine::GameObject* sliderObject = W::Element("Slider", &root, {0.0f, 0.0f}, {1.0f, 0.1f});
  dot->Slider = R(sliderObject->AddComponent<engine::Slider>());
  engine::GameObject* fill = W::Element("Fill", sliderObject, {0, 0}, {1, 1});
  dot->Fill = R(fill->AddComponent<engine::Image>());
  // The images drawn over the dot take no raycasts, so that taps and drags go through them to what
  // lies beneath.
  dot->Fill->SetRaycastTarget(false);
  engine::GameObject* prize = W::Element("Prize", &root, {0.1f, 0.45f}, {0.9f, 0.85f});
  dot->PrizeImage = R(prize->AddComponent<engine::Image>());
  dot->PrizeImage->SetRaycastTarget(false);
  dot->AmountText = R(W::Label("Amount", &root, {0.0f, 0.85f}, {1.0f, 1.0f}));
  dot->AmountText->Owner().SetActive(false);
  dot->LevelNum = R(W::Label("LevelNum", &root, {0.0f, 0.1f}, {0.5f, 0.2f}));
  dot->ReqNum = R(W::Label("ReqNum", &root, {0.5f, 0.1f}, {1.0f, 0.2f}));
  engine::Button* claim = W::Button("ClaimButton", &root, {0.1f, 0.2f}, {0.9f, 0.4f}, "SID_COLLECT");
  // The claim button and the checkmark take up the same rectangle and both start hidden. At most
  // one should be shown at a time: the button while the reward can be claimed, the checkmark
  // afterwards.
  claim->Owner().SetActive(false);
  dot->ClaimButton = R(claim);
  engine::GameObject* check = W::Element("Checkmark", &root, {0.1f, 0.2f}, {0.9f, 0.4f});
  check->SetActive(false);
  dot->Checkmark = R(check);
  // Shares its rectangle with Prize and starts hidden, so showing the next league's icon means
  // hiding PrizeImage.
  engine::GameObject* next = W::Element("NextLeague", &root, {0.1f, 0.45f}, {0.9f, 0.85f});
  dot->NextLeagueSprite = R(next->AddComponent<engine::Image>());
  dot->NextLeagueSprite->SetRaycastTarget(false);
  next->SetActive(false);
  // SetPointer makes the marker a child of this object, so the marker moves along with the dot.
  dot->PointerParent = R(&root);
}

}  // namespace

void UIRatingRoadmap::RegisterTemplates(engine::AssetRegistry& Registry) {
  // The check makes repeated calls harmless: the template is registered once and later calls leave
  // it alone.
  if (!Registry.HasTemplate(ElementRef)) Registry.RegisterTemplate(ElementRef, BuildDot);
}

UIRatingRoadmap* UIRatingRoadmap::Build(engine::GameObject* parent, int LeagueCount) {
  const auto shell = W::FullScreenPanel<UIRatingRoadmap>("RatingRoadmap", parent, true);
  engine::GameObject* object = shell.Object;
  auto* road = shell.Panel;
  engine::GameObject* window = shell.Window;
  engine::GameObject* leagues = W::Element("Leagues", window, {0.1f, 0.85f}, {0.9f, 1.0f});
  for (int i = 0; i < LeagueCount; ++i) {
    // Each icon gets an equal share of the row and fills 90% of it, leaving a gap. With 5 leagues
    // w is 0.2, so League2 (i = 1) spans 0.2 to 0.38. The division sits inside the loop, so a
    // LeagueCount of 0 never reaches it.
    const float w = 1.0f / static_cast<float>(LeagueCount);
    engine::GameObject* icon = W::Element("League" + std::to_string(i + 1), leagues, {w * static_cast<float>(i), 0.0f},
                                          {w * (static_cast<float>(i) + 0.9f), 1.0f});
    engine::Image* image = icon->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    // Icons are stored in league order, so League1 is at index 0.
    road->LeagueIcons.emplace_back(image);
  }
  road->CurrentRating = R(W::Label("CurrentRating", window, {0.0f, 0.75f}, {0.2f, 0.85f}));
  engine::GameObject* scrollObject = W::Element("Scroll", window, {0.0f, 0.2f}, {1.0f, 0.75f});
  road->ScrollRect = R(scrollObject->AddComponent<engine::ScrollRect>());
  road->ElementsParent = R(W::Element("Dots", scrollObject, {0, 0}, {1, 1}));
  road->Pointer = R(W::Element("Pointer", scrollObject, {0.0f, 0.0f}, {0.05f, 0.1f}));
  engine::Button* close = W::Button("CloseButton", window, {0.9f, 0.9f}, {1.0f, 1.0f}, "SID_CLOSE");
  // The handler holds a Ref instead of the raw pointer and checks it on each click, so a click
  // after the road is destroyed does nothing.
  engine::Ref<UIRatingRoadmap> ref(road);
  close->OnClick.Add(road, "close", [ref] {
    if (UIRatingRoadmap* r = ref.Get()) r->OnCloseClick();
  });
  object->SetActive(false);
  return road;
}

}  // namespace QV
