#pragma once
// An optional panel stack: shows panels, remembers the open ones (oldest first) and closes them
// all when a scene loads. The game's screens call Show and Close on their panels directly.
//
// Unlike other managers it does not register itself when it wakes: it is made and registered
// only through I(), on an object named "UIManager" in the scene active then, and it ends with
// that scene unless its object is kept.
//
// Panels are held by weak handles: one destroyed meanwhile (by a scene load, or by anyone) is
// dropped, never called. The close callbacks it hands to panels hold it weakly too, so a kept
// panel that finishes closing after the stack is gone reports to nobody.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/managers/AManager.h"
#include "framework/ui/IPanel.h"

namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

namespace HBPlugin {

/// A panel as the stack keeps it: the interface and the life of the scene object behind it.
class PanelRef {
 public:
  PanelRef() = default;
  explicit PanelRef(IPanel* panel);
  /// The panel, or null once its scene object (the component implementing it) is destroyed.
  /// An IPanel that is not a scene object is taken as alive: its owner must outlive the stack.
  IPanel* Get() const;
  bool operator==(const IPanel* panel) const { return panel_ == panel; }

 private:
  IPanel* panel_ = nullptr;
  engine::Ref<engine::Object> life_;
  bool isObject_ = false;
};

class UIManager : public AManager<UIManager> {
 public:
  /// The open panels, oldest first.
  std::vector<PanelRef> Panels;
  /// The main canvas, once looked up.
  engine::Ref<engine::Canvas> MCanvas;
  /// Where popups are meant to be placed.
  engine::Ref<engine::GameObject> PopupsContainer;
  engine::Event<IPanel*> PanelStartCloseEvent;
  engine::Event<IPanel*> PanelFinishCloseEvent;
  engine::Event<IPanel*> PanelStartShowEvent;

  static constexpr const char* kMainCanvasTag = "MainCanvas";
  static constexpr const char* kPopupsContainerTag = "PopupsContainer";

  bool DontDOnLoad() const override { return true; }

  /// The cached canvas; otherwise the canvas of the object tagged "MainCanvas", cached. Null
  /// when there is none.
  engine::Canvas* MainCanvas();
  /// Appends the panel, hands it the stack's close callbacks, shows it, raises
  /// PanelStartShowEvent. A panel already in the stack is not added twice. Null is ignored.
  void ShowPanel(IPanel* panel);
  /// Closes the newest live panel; nothing when none is left.
  void CloseTopPanel();
  /// Closes every live panel, oldest first.
  void CloseAll();
  /// The live panels, oldest first (dead entries are dropped on the way).
  std::vector<IPanel*> LivePanels();

 protected:
  /// In place of the base's: subscribes to scene loads and starts an empty stack.
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(const std::string& scene);
  void OnPanelCloseStart(IPanel* panel);
  void OnPanelCloseFinish(IPanel* panel, bool deleteObject);
  void FindPopupsContainer();
  void PruneDead();
};

}  // namespace HBPlugin
