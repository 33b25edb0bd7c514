/*
 * Builds the widget tree of an emoji picker and ties it to a battle's controller on first use.
 * Build creates the closed state and hands the parts to an EmojiCloud on the same root, which does
 * the opening and closing. A tap on the open button reaches OnOpenClick, which calls Bind if
 * needed and then asks the cloud to show. Bind lets the cloud fill the row before it names and
 * places the buttons.
 */
#include "game/combat_hud/UIEmojiPicker.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Image.h"
#include "game/combat/emoji/EmojiCloud.h"
#include "game/combat/emoji/EmojiController.h"
#include "game/lobby/LobbyWidgets.h"

namespace QV {

namespace W = LobbyWidgets;

namespace {
/// A tappable element whose first child, "Face", carries its picture.
engine::GameObject* IconButton(const std::string& name, engine::GameObject* parent, glm::vec2 min, glm::vec2 max,
                               glm::vec4 colour) {
  engine::GameObject* object = W::Element(name, parent, min, max);
  object->AddComponent<engine::Image>()->SetColor({0.1f, 0.1f, 0.15f, 0.6f});
  object->AddComponent<engine::Button>();
  engine::Image* face = W::Element("Face", object, {0.1f, 0.1f}, {0.9f, 0.9f})->AddComponent<engine::Image>();
  face->SetColor(colour);
  // The picture covers most of the button, so it must let taps through to the element that carries
  // the Button.
  face->SetRaycastTarget(false);
  return object;
}
}  // namespace

std::string UIEmojiPicker::KindName(EEmojiType Type) {
  switch (Type) {
    case EEmojiType::EmojiAngry: return "Angry";
    case EEmojiType::EmojiCool: return "Cool";
    case EEmojiType::EmojiCry: return "Cry";
    case EEmojiType::EmojiLaughCry: return "LaughCry";
    case EEmojiType::EmojiPoop: return "Poop";
    case EEmojiType::EmojiShocked: return "Shocked";
  }
  // Reached only by values without a case above; a value of 42 would be named "Emoji42", so such
  // kinds still get distinct names.
  return "Emoji" + std::to_string(static_cast<int>(Type));
}

UIEmojiPicker* UIEmojiPicker::Build(engine::GameObject& Parent) {
  engine::GameObject* root = W::Element(kName, &Parent, {0.0f, 0.0f}, {1.0f, 1.0f});
  auto* picker = root->AddComponent<UIEmojiPicker>();
  auto* cloud = root->AddComponent<EmojiCloud>();
  picker->Cloud = cloud;

  // The catcher lies under the bubble: a tap beside the kinds closes it.
  engine::GameObject* catcher = W::Dimmer("Missclick", root, 0.0f);
  engine::Button* close = catcher->AddComponent<engine::Button>();
  // The cloud is captured as a bare pointer, which relies on it and the catcher belonging to the
  // same root.
  close->OnClick.Add(picker, "emoji", [cloud] { cloud->HideEmojiCloud(); });
  catcher->SetActive(false);
  cloud->Missclick = catcher;

  engine::Button* open =
      IconButton("Open", root, {0.02f, 0.42f}, {0.07f, 0.5f}, {1.0f, 0.85f, 0.2f, 1.0f})->GetComponent<engine::Button>();
  open->OnClick.Add(picker, "emoji", [picker] { picker->OnOpenClick(); });

  engine::GameObject* bubble = W::Element("Bubble", root, {0.08f, 0.4f}, {0.44f, 0.52f});
  bubble->AddComponent<engine::Image>()->SetColor({1.0f, 1.0f, 1.0f, 0.85f});
  // Closed means scaled to zero here, not inactive, unlike the catcher and the icon template.
  bubble->GetTransform().SetLocalScale(glm::vec3(0.0f));
  cloud->Cloud = bubble;
  engine::GameObject* kinds = W::Element("Kinds", bubble, {0.02f, 0.05f}, {0.98f, 0.95f});
  cloud->Parent = kinds;
  // The template of one kind's button, outside the row; copied per kind, then gone.
  engine::GameObject* icon = IconButton("Icon", root, {0.0f, 0.0f}, {0.05f, 0.08f}, {1.0f, 1.0f, 1.0f, 1.0f});
  icon->SetActive(false);
  cloud->EmojiIcon = icon;
  return picker;
}

bool UIEmojiPicker::Bind(EmojiController& Controller) {
  EmojiCloud* cloud = Cloud.Get();
  // A missing cloud answers false before bBound_ is set, so a later call can still bind.
  if (bBound_ || cloud == nullptr) return false;
  bBound_ = true;
  Controller.EmojiCloud = cloud;
  // Has to run before the loop below: Build leaves the row empty, so there would be no children to
  // name.
  cloud->Init(Controller);
  // The copies come in the controller's order: each is named by its kind for a script to reach,
  // and they share the row evenly.
  if (engine::GameObject* kinds = cloud->Parent.Get()) {
    // The smaller count keeps both indexes in range if the row and the order differ in length. A
    // count of 0 skips the loop and with it the division.
    const size_t count = std::min(kinds->ChildCount(), Controller.Order.size());
    for (size_t i = 0; i < count; ++i) {
      engine::GameObject* button = kinds->Child(i);
      button->SetName(KindName(Controller.Order[i]));
      const float width = 1.0f / static_cast<float>(count);
      engine::RectTransform& rect = engine::RectTransform::Of(*button);
      // Each button leaves 5 % of its slot free on either side. With four kinds the width is 0.25,
      // and button 1 spans 0.2625 to 0.4875.
      rect.SetAnchors({width * (static_cast<float>(i) + 0.05f), 0.05f}, {width * (static_cast<float>(i) + 0.95f), 0.95f});
      // Zero size and offset make the rectangle match its anchors exactly, whatever the copy
      // brought from the template.
      rect.SetSizeDelta({0.0f, 0.0f});
      rect.SetAnchoredPosition({0.0f, 0.0f});
    }
  }
  return true;
}

void UIEmojiPicker::OnOpenClick() {
  if (!bBound_) {
    if (EmojiController* controller = EmojiController::Find(GetWorld())) {
      Bind(*controller);
    } else {
      // bBound_ stays false here, so the next tap searches again; the cloud is asked to show
      // either way.
      engine::Log::Warning("UIEmojiPicker: the battle has no emoji to pick from", this);
    }
  }
  if (EmojiCloud* cloud = Cloud.Get()) cloud->ShowEmojiCloud();
}

}  // namespace QV
