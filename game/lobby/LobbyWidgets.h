#pragma once
// Small builders the lobby's scene and templates share: plain elements, labels and buttons,
// laid out by anchors so that every control has an area a scripted tap can hit.

#include <functional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace QV {
class UIResView;
}

namespace QV::LobbyWidgets {

/// A handle on a scene object the builders just made, for the views' references.
template <class T>
engine::Ref<T> R(T* p) {
  return engine::Ref<T>(p);
}

/// An element under `parent` stretched over the anchors.
engine::GameObject* Element(const std::string& name, engine::GameObject* parent, glm::vec2 anchorMin,
                            glm::vec2 anchorMax);
/// The font size of the builders' labels, in reference-canvas pixels.
inline constexpr int kLabelFontSize = 26;

/// An element with a text that takes no taps, centred at kLabelFontSize; `sid` non-empty makes
/// it a localised text.
engine::Text* Label(const std::string& name, engine::GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                    const std::string& sid = {});
/// An element with an image and a button, and a "Label" child (localised when `sid` is set).
engine::Button* Button(const std::string& name, engine::GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                       const std::string& sid = {});
/// A resource view (an icon that takes no taps and an "Amount" label) stretched over the anchors.
UIResView* ResView(const std::string& name, engine::GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax);
/// A full-screen image that takes every tap behind what is drawn after it.
engine::GameObject* Dimmer(const std::string& name, engine::GameObject* parent, float alpha);

/// A full-screen lobby panel as every hub panel starts: the stretched object with the panel's
/// component and a hidden canvas group (alpha 0; taps passed on too unless `bKeepRaycasts`), a
/// dimmed "Background" and the stretched "Window" that holds the panel's contents.
template <class T>
struct FullScreenPanelParts {
  engine::GameObject* Object = nullptr;
  T* Panel = nullptr;
  engine::CanvasGroup* Group = nullptr;
  engine::GameObject* Window = nullptr;
};
template <class T>
FullScreenPanelParts<T> FullScreenPanel(const std::string& name, engine::GameObject* parent,
                                        bool bKeepRaycasts = false) {
  FullScreenPanelParts<T> parts;
  parts.Object = Element(name, parent, {0.0f, 0.0f}, {1.0f, 1.0f});
  parts.Panel = parts.Object->template AddComponent<T>();
  parts.Group = parts.Object->template AddComponent<engine::CanvasGroup>();
  parts.Group->SetAlpha(0.0f);
  if (!bKeepRaycasts) parts.Group->SetBlocksRaycasts(false);
  parts.Panel->CGroup = R(parts.Group);
  Dimmer("Background", parts.Object, 0.9f);
  parts.Window = Element("Window", parts.Object, {0.0f, 0.0f}, {1.0f, 1.0f});
  return parts;
}

/// Plays a sound of the scene's table when the audio manager exists.
void PlaySound(std::string_view sound);

}  // namespace QV::LobbyWidgets
