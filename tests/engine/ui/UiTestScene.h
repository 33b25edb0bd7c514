#pragma once
// Small builders for UI test scenes: a full-screen canvas (1920 x 1080, scale 1, so canvas units are
// screen pixels) and elements placed by their centre in screen pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/vec2.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

namespace qvtest {

/// A root canvas; with the default screen its children's world x/y are screen pixels.
inline engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
  return &engine::UI::CreateCanvas(name, sortingOrder)->Owner();
}

/// An element of `size`, anchored at the parent's centre, with its centre at `centre` from there.
inline engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, glm::vec2 size,
                                    glm::vec2 centre = glm::vec2(0.0f)) {
  engine::GameObject* go = engine::UI::CreateElement(name, parent);
  auto& rect = engine::RectTransform::Of(*go);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(centre);
  return go;
}

/// An element with an image (a raycast target).
inline engine::GameObject* MakeImage(const std::string& name, engine::GameObject* parent, glm::vec2 size,
                                     glm::vec2 centre = glm::vec2(0.0f)) {
  engine::GameObject* go = MakeRect(name, parent, size, centre);
  go->AddComponent<engine::Image>();
  return go;
}

/// An image with a button whose clicks count into `*clicks`.
inline engine::Button* MakeButton(const std::string& name, engine::GameObject* parent, int* clicks,
                                  glm::vec2 size = {200.0f, 80.0f}, glm::vec2 centre = glm::vec2(0.0f)) {
  engine::GameObject* go = MakeImage(name, parent, size, centre);
  auto* button = go->AddComponent<engine::Button>();
  if (clicks != nullptr) button->OnClick.Add(button, "count", [clicks] { ++*clicks; });
  return button;
}

/// Both components within `tolerance`; the failure message shows both vectors.
inline testing::AssertionResult NearVec2(glm::vec2 actual, glm::vec2 expected, float tolerance = 1e-3f) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                     << expected.y << ")";
}

}  // namespace qvtest
