/*
 * Drives the match-search screen. Awake collects the show-hide elements of the direct children,
 * and Show and Hide run through that list before switching the lobby camera. UpdateBattlersCount
 * writes the two counts, punches the found count and moves the bar; its Delta only chooses the
 * colour and size of the punch.
 */
#include "game/lobby/UIMatchSearch.h"

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIShowHideElement.h"
#include "game/lobby/LobbyCamera.h"

namespace QV {

void UIMatchSearch::Awake() {
  // Emptied first, so waking leaves no entries from an earlier fill.
  ShowHideElems.clear();
  for (size_t i = 0; i < Owner().ChildCount(); ++i) {
    engine::GameObject* child = Owner().Child(i);
    if (auto* element = child->GetComponent<HBPlugin::UIShowHideElement>()) ShowHideElems.emplace_back(element);
  }
}

void UIMatchSearch::Show() {
  // Activated before the elements are told to show, since they are children of this object.
  Owner().SetActive(true);
  for (auto& element : ShowHideElems) {
    if (HBPlugin::UIShowHideElement* e = element.Get()) e->Show(false);
  }
  if (LobbyCamera* cam = LCam.Get()) cam->ShowForCombatSearch();
}

void UIMatchSearch::Hide() {
  for (auto& element : ShowHideElems) {
    if (HBPlugin::UIShowHideElement* e = element.Get()) e->Hide(false);
  }
  if (LobbyCamera* cam = LCam.Get()) cam->ShowForMenu();
}

void UIMatchSearch::UpdateBattlersCount(int Current, int Max, int Delta) {
  if (engine::Text* max = BattlersMaxLabel.Get()) max->SetText(std::to_string(Max));
  if (engine::Text* current = BattlersCurrentLabel.Get()) {
    current->SetText(std::to_string(Current));
    engine::Transform& t = current->Owner().GetTransform();
    // Ends a punch still running on this transform, so quick updates do not stack their scales.
    engine::DOKill(t, true);
    // A Delta of 0 takes the red branch too, here and in the scale below.
    const glm::vec4 colour = Delta > 0 ? glm::vec4(0, 1, 0, 1) : glm::vec4(1, 0, 0, 1);
    engine::Ref<engine::Text> label(current);
    engine::DOPunchScale(t, Delta > 0 ? AddScale : RemoveScale, kPunchSeconds, 1, 1.0f)
        .OnStart([label, colour] {
          if (engine::Text* l = label.Get()) l->SetColor(colour);
        })
        .OnComplete([label] {
          if (engine::Text* l = label.Get()) l->SetColor({1, 1, 1, 1});
        });
  }
  if (engine::Slider* slider = ProgressSlider.Get()) {
    // Divided as floats, so 3 of 8 gives 0.375 rather than 0; a Max of 0 gives an empty bar
    // instead of a division by zero.
    slider->SetValueWithoutNotify(Max > 0 ? static_cast<float>(Current) / static_cast<float>(Max) : 0.0f);
  }
}

}  // namespace QV
