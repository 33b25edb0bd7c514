#pragma once
// Shared pieces of the panel tests: a world stepped in frames of 1/64 s (exact in binary, so a
// tween of 0.5 s ends on exactly the 32nd frame), a full-screen canvas, popup templates built the
// way the game's are (dimmer, a window with its canvas group, buttons), and a panel that records
// its hooks.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiTestScene.h"
#include "framework/ui/Panel.h"
#include "framework/ui/PopupPanel.h"
#include "support/TestWorld.h"

namespace qvtest::panels {

inline constexpr float kFrame = 1.0f / 64.0f;
/// The same frame, for arithmetic on seconds.
inline constexpr double kTick = 1.0 / 64.0;

/// Elements of a size placed from the parent's centre, as in the engine's UI tests.
using qvtest::MakeRect;

inline engine::Image* MakeImage(const std::string& name, engine::GameObject* parent, glm::vec2 size,
                                glm::vec2 centre = glm::vec2(0.0f)) {
  return MakeRect(name, parent, size, centre)->AddComponent<engine::Image>();
}

/// An image with a button whose clicks count into `*clicks` (when given).
inline engine::Button* MakeButton(const std::string& name, engine::GameObject* parent, glm::vec2 centre,
                                  int* clicks = nullptr) {
  engine::Image* image = MakeImage(name, parent, {200.0f, 80.0f}, centre);
  auto* button = image->Owner().AddComponent<engine::Button>();
  if (clicks != nullptr) button->OnClick.Add(button, "count", [clicks] { ++*clicks; });
  return button;
}

/// What a test popup template holds besides its panel.
struct PopupParts {
  bool Background = true;
  bool ScalableRect = true;
  bool InnerCGroup = true;
  bool DeleteOnClose = true;
};

/// Fills a popup template's root: a full-screen root with the panel P, a full-screen tinted
/// dimmer "Background", and a centred "Window" (canvas group and scaled rectangle) holding
/// "OkButton" (left) and "CloseButton" (right, bound to Close). Returns the panel.
template <class P>
P* BuildPopup(engine::GameObject& root, const PopupParts& parts) {
  engine::RectTransform::Of(root).SetSizeDelta({1920.0f, 1080.0f});
  P* popup = root.AddComponent<P>();
  popup->DeleteOnClose = parts.DeleteOnClose;
  if (parts.Background) {
    engine::Image* background = MakeImage("Background", &root, {1920.0f, 1080.0f});
    background->SetColor({0.1f, 0.2f, 0.3f, 1.0f});
    popup->Background = background;
  }
  engine::GameObject* window = MakeRect("Window", &root, {800.0f, 500.0f});
  if (parts.InnerCGroup) popup->InnerCGroup = window->AddComponent<engine::CanvasGroup>();
  if (parts.ScalableRect) popup->ScalableRect = &engine::RectTransform::Of(*window);
  MakeButton("OkButton", window, {-200.0f, -100.0f});
  popup->CloseButton = MakeButton("CloseButton", window, {200.0f, -100.0f});
  return popup;
}

/// A fresh world with a root canvas "Canvas" (screen pixels) and a lobby button "PlayButton"
/// up in the left corner, which a full-screen dimmer covers.
class PanelFixture : public testing::Test {
 protected:
  PanelFixture() {
    canvas = &engine::UI::CreateCanvas("Canvas")->Owner();
    engine::GameObject* lobby = MakeRect("Lobby", canvas, {1920.0f, 1080.0f});
    MakeButton("PlayButton", lobby, {-700.0f, 400.0f}, &playClicks);
  }

  engine::AssetRegistry& Assets() { return engine::AssetRegistry::Of(tw.World()); }

  /// Steps whole frames covering at least `seconds` (of unscaled time).
  void Run(double seconds) {
    const double end = tw.World().Clock().UnscaledTime + seconds - 1e-9;
    while (tw.World().Clock().UnscaledTime < end) tw.Step(kFrame);
  }
  /// Starts a timeline: RunTo counts from here.
  void Mark() { mark = tw.World().Clock().UnscaledTime; }
  /// Steps until at least `seconds` of unscaled time have passed since Mark.
  void RunTo(double seconds) {
    while (tw.World().Clock().UnscaledTime - mark < seconds - 1e-9) tw.Step(kFrame);
  }
  void Frames(int frames) { tw.StepFrames(frames, kFrame); }

  /// Registers a popup template of panel type P under `address`.
  template <class P = HBPlugin::PopupPanel>
  void RegisterPopup(const std::string& address, PopupParts parts = {}) {
    Assets().RegisterTemplate(address, [parts](engine::GameObject& root) { BuildPopup<P>(root, parts); });
  }

  /// Instantiates `address` under the canvas and waits for it; the panel on its root.
  template <class P = HBPlugin::PopupPanel>
  P* Spawn(const std::string& address) {
    auto handle = Assets().InstantiateAsync(address, canvas);
    Frames(1);
    engine::GameObject* root = handle.Result();
    return root != nullptr ? root->GetComponent<P>() : nullptr;
  }

  qvtest::TestWorld tw;
  engine::UiDriver ui{tw.World()};
  engine::GameObject* canvas = nullptr;
  int playClicks = 0;
  double mark = 0.0;
};

using Journal = std::vector<std::string>;

/// A panel whose hooks write into a journal and do nothing else: the test ends each animation
/// by hand (FinishShow, FinishClose).
class RecordingPanel : public HBPlugin::Panel {
 public:
  Journal* Log = nullptr;
  bool DeleteFlag = false;

  bool IsDeleteOnClose() const override { return DeleteFlag; }
  void FinishShow() { OnShowFinish(); }
  void FinishClose() { OnCloseFinish(); }

 protected:
  void OnShowStart() override { Note("OnShowStart"); }
  void OnShowFinish() override {
    Note("OnShowFinish");
    Panel::OnShowFinish();
  }
  void OnCloseStart() override {
    Note("OnCloseStart");
    Panel::OnCloseStart();
  }
  void OnCloseFinish() override {
    Note("OnCloseFinish");
    Panel::OnCloseFinish();
  }

 private:
  void Note(const char* hook) {
    if (Log != nullptr) Log->push_back(Owner().Name() + "." + hook);
  }
};

}  // namespace qvtest::panels
