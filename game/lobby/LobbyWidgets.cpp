/*
 * Builds the lobby's UI elements by layering: Element makes a bare rectangle laid out purely by
 * anchors, and Label, Button, ResView and Dimmer add components on top of it. Each builder returns
 * the part its callers wire up, either the object or the main component. Nothing is kept here
 * between calls; PlaySound only forwards to the audio manager.
 */
#include "game/lobby/LobbyWidgets.h"

#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "framework/audio/Audio.h"
#include "framework/locale/LocaleText.h"
#include "game/lobby/UIResView.h"

namespace QV::LobbyWidgets {

engine::GameObject* Element(const std::string& name, engine::GameObject* parent, glm::vec2 anchorMin,
                            glm::vec2 anchorMax) {
  engine::GameObject* object = engine::UI::CreateElement(name, parent);
  engine::RectTransform& rect = engine::RectTransform::Of(*object);
  rect.SetAnchors(anchorMin, anchorMax);
  // With a zero size delta and offset, the rectangle is exactly the anchor area, so an element
  // follows its parent's size without further layout code.
  rect.SetSizeDelta({0.0f, 0.0f});
  rect.SetAnchoredPosition({0.0f, 0.0f});
  return object;
}

engine::Text* Label(const std::string& name, engine::GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                    const std::string& sid) {
  engine::GameObject* object = Element(name, parent, anchorMin, anchorMax);
  engine::Text* text = object->AddComponent<engine::Text>();
  // A button's label lies over its image; were the text a tap target, it would catch the taps
  // meant for the button.
  text->SetRaycastTarget(false);
  // Sized for the hub's 1920 x 1080 reference canvas and centred in its box, as the screens' labels are.
  text->SetFontSize(kLabelFontSize);
  text->SetAlignment(engine::TextAnchor::MiddleCenter);
  // Added after the Text, so the component it localises is already on the object. With an empty
  // sid the caller sets the text itself.
  if (!sid.empty()) object->AddComponent<HBPlugin::LocaleText>(sid);
  return text;
}

engine::Button* Button(const std::string& name, engine::GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                       const std::string& sid) {
  engine::GameObject* object = Element(name, parent, anchorMin, anchorMax);
  object->AddComponent<engine::Image>();
  engine::Button* button = object->AddComponent<engine::Button>();
  Label("Label", object, {0.0f, 0.0f}, {1.0f, 1.0f}, sid);
  return button;
}

UIResView* ResView(const std::string& name, engine::GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax) {
  engine::GameObject* object = Element(name, parent, anchorMin, anchorMax);
  engine::Image* icon = object->AddComponent<engine::Image>();
  icon->SetRaycastTarget(false);
  // The amount takes the right 60 percent: in a view 200 wide it spans 80 to 200.
  engine::Text* amount = Label("Amount", object, {0.4f, 0.0f}, {1.0f, 1.0f});
  auto* view = object->AddComponent<UIResView>();
  view->ResImage = engine::Ref<engine::Image>(icon);
  view->ResAmount = engine::Ref<engine::Text>(amount);
  return view;
}

engine::GameObject* Dimmer(const std::string& name, engine::GameObject* parent, float alpha) {
  engine::GameObject* object = Element(name, parent, {0.0f, 0.0f}, {1.0f, 1.0f});
  object->AddComponent<engine::Image>()->SetColor({0.0f, 0.0f, 0.0f, alpha});
  return object;
}

void PlaySound(std::string_view sound) {
  if (HBPlugin::Audio* audio = HBPlugin::Audio::I()) audio->PlaySound(sound);
}

}  // namespace QV::LobbyWidgets
