/*
 * Paints a part's rarity on a card by turning the rarity's enum value into an index that picks the
 * colours and the number of stars. SetRarity is the full path: it runs SetRarityColors and then
 * SetStars, while calling SetRarityColors alone leaves the stars untouched. Both star modes leave
 * index + 1 stars of five, but destroying them cannot be undone on that card.
 */
#include "game/lobby/shop/UIRarityPart.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/core/config/Configs.h"
#include "game/lobby/LobbyWidgets.h"

namespace Davud {

void UIRarityPart::SetRarity(const FMechPart& Part) {
  const int index = static_cast<int>(Part.Rarity);
  SetRarityColors(Part.Rarity, Part.UID, index);
  if (StarsParent) SetStars(index);
}

void UIRarityPart::SetRarityColors(FMechPart::ERarity Rarity, const std::string& PartUID, int RarityIndex) {
  // Each rarity owns two neighbouring entries in the colour list: index 2 takes colour 5 for the
  // background and colour 4 for the frame. Text colours have one entry per rarity.
  if (engine::Image* bg = BGImage.Get()) bg->SetColor(::QV::Configs::GetColorByRarity(2 * RarityIndex + 1));
  if (engine::Image* frame = RarityFrame.Get()) frame->SetColor(::QV::Configs::GetColorByRarity(2 * RarityIndex));
  const glm::vec4 textColor = ::QV::Configs::GetTextColorByRarity(RarityIndex);
  if (engine::Text* name = PartNameText.Get()) {
    name->SetText(HBPlugin::Locale::GetText("SID_" + PartUID));
    // With the flag off, the text keeps the colour its template gave it.
    if (bSetPartNameTextColorToo) name->SetColor(textColor);
  }
  if (engine::Text* rarity = RarityText.Get()) {
    rarity->SetText(HBPlugin::Locale::GetText(std::string("SID_ITEM_") + RarityName(Rarity)));
    if (bSetRarityTextColorToo) rarity->SetColor(textColor);
  }
}

void UIRarityPart::SetStars(int RarityIndex) {
  engine::GameObject* parent = StarsParent.Get();
  if (parent == nullptr) return;
  if (!bDestroyStars) {
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
      // Index 2 shows children 0, 1 and 2 and hides the rest, so a later call with a higher index
      // can bring them back.
      if (engine::GameObject* star = parent->Child(i)) star->SetActive(RarityIndex >= static_cast<int>(i));
    }
    return;
  }
  if (bStarsTrimmed_) return;
  // The 4 is kMaxStars - 1 and must change with it. Index 2 gives a surplus of 2, so three of five
  // stars stay; index 4 gives 0 and nothing is removed.
  const int surplus = 4 - RarityIndex;
  if (surplus <= 0 || static_cast<int>(parent->ChildCount()) < surplus) return;
  bStarsTrimmed_ = true;
  // The pointers are gathered before the first Destroy, so the child indices cannot shift while
  // they are being read.
  std::vector<engine::GameObject*> stars;
  for (int i = 0; i < surplus; ++i) stars.push_back(parent->Child(static_cast<size_t>(i)));
  for (engine::GameObject* star : stars) engine::Destroy(star);
}

UIRarityPart* UIRarityPart::Build(const std::string& name, engine::GameObject* parent, bool bStars, bool bDestroy) {
  namespace W = ::QV::LobbyWidgets;
  engine::GameObject* root = W::Element(name, parent, {0.0f, 0.0f}, {1.0f, 1.0f});
  auto* view = root->AddComponent<UIRarityPart>();
  engine::GameObject* bg = W::Element("Background", root, {0.0f, 0.0f}, {1.0f, 1.0f});
  view->BGImage = W::R(bg->AddComponent<engine::Image>());
  // The background spans the whole marker, so it must not catch presses meant for the card's
  // button.
  view->BGImage->SetRaycastTarget(false);
  engine::GameObject* frame = W::Element("Frame", root, {0.0f, 0.0f}, {1.0f, 1.0f});
  view->RarityFrame = W::R(frame->AddComponent<engine::Image>());
  view->RarityFrame->SetRaycastTarget(false);
  view->PartNameText = W::R(W::Label("Name", root, {0.0f, 0.8f}, {1.0f, 1.0f}));
  view->RarityText = W::R(W::Label("Rarity", root, {0.0f, 0.6f}, {1.0f, 0.8f}));
  if (bStars) {
    engine::GameObject* stars = W::Element("Stars", root, {0.0f, 0.0f}, {1.0f, 0.15f});
    for (int i = 0; i < kMaxStars; ++i) {
      // Star i spans i/5 to (i+1)/5 of the row, so Star2 covers 0.4 to 0.6. Trimming removes the
      // lowest children, which leaves the right-hand stars.
      const float x = static_cast<float>(i) / static_cast<float>(kMaxStars);
      engine::GameObject* star = W::Element("Star" + std::to_string(i), stars, {x, 0.0f},
                                            {x + 1.0f / static_cast<float>(kMaxStars), 1.0f});
      star->AddComponent<engine::Image>()->SetRaycastTarget(false);
    }
    view->StarsParent = W::R(stars);
  }
  view->bDestroyStars = bDestroy;
  return view;
}

// bStarsTrimmed_ is not copied: the clone starts with false and trims its own stars when it is
// given a rarity. RemapReferences must follow, as the references still name the template's
// objects.
engine::Component* UIRarityPart::CloneOnto(engine::GameObject& target) const {
  auto* copy = target.AddComponent<UIRarityPart>();
  if (copy == nullptr) return nullptr;
  copy->StarsParent = StarsParent;
  copy->bDestroyStars = bDestroyStars;
  copy->BGImage = BGImage;
  copy->RarityFrame = RarityFrame;
  copy->bSetRarityTextColorToo = bSetRarityTextColorToo;
  copy->RarityText = RarityText;
  copy->bSetPartNameTextColorToo = bSetPartNameTextColorToo;
  copy->PartNameText = PartNameText;
  return copy;
}

void UIRarityPart::RemapReferences(const engine::CloneMap& map) {
  StarsParent = map.Remap(StarsParent);
  BGImage = map.Remap(BGImage);
  RarityFrame = map.Remap(RarityFrame);
  RarityText = map.Remap(RarityText);
  PartNameText = map.Remap(PartNameText);
}

}  // namespace Davud
