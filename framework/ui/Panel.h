#pragma once
// The base of every screen. Showing and closing each run in two halves: a start hook that
// begins an animation and a finish hook that ends it. The base has no animation of its own: its
// OnShowStart does nothing, so a panel that shows must call OnShowFinish itself (derived panels
// do it from their tweens), and likewise OnCloseFinish after OnCloseStart. A panel whose finish
// hook never runs stays in its animation state.
//
// States: hidden -> showing (IsShowingAnim) -> shown -> closing (IsClosingAnim) -> closed.
// Show during either animation is ignored. Close during the show is not lost: it is remembered
// and carried out when the show finishes (the Close override, if any, already ran for the call
// and is not called again); Close during the close is ignored.

#include "engine/core/Component.h"
#include "framework/ui/IPanel.h"

namespace HBPlugin {

class Panel : public engine::Component, public IPanel {
 public:
  /// Set by the panel stack; told when closing starts.
  CloseStartCallback PanelCloseStartCallback;
  /// Set by the panel stack; told when closing has finished, with IsDeleteOnClose().
  CloseFinishCallback PanelCloseFinishCallback;
  bool IsShowingAnim = false;
  bool IsClosingAnim = false;
  /// From Show until closing finishes.
  bool IsPanelShown = false;

  engine::GameObject* GetGameObject() final;
  bool IsShowing() const final { return IsShowingAnim; }
  bool IsClosing() const final { return IsClosingAnim; }
  /// Always false: nothing in the system closes panels by a back key.
  bool IsCanCloseByBack() const final { return false; }
  void InitCloseCallbacksInUIManager(CloseStartCallback onCloseStart, CloseFinishCallback onCloseFinish) final;

  /// False: the base keeps its object.
  virtual bool IsDeleteOnClose() const { return false; }
  /// Ignored during either animation; otherwise sets IsShowingAnim and IsPanelShown, then
  /// OnShowStart.
  void Show() override;
  /// Ignored while closing; queued while showing; otherwise sets IsClosingAnim, then
  /// OnCloseStart. A panel that was never shown closes too.
  void Close() override;
  /// A Close is waiting for the show to finish.
  bool IsCloseQueued() const { return closeQueued_; }

 protected:
  virtual void OnShowStart() {}
  /// Clears IsShowingAnim, then carries out a queued Close.
  virtual void OnShowFinish();
  /// Tells PanelCloseStartCallback, when set.
  virtual void OnCloseStart();
  /// Clears IsClosingAnim and IsPanelShown, then tells PanelCloseFinishCallback, when set.
  virtual void OnCloseFinish();

 private:
  void BeginClose();

  bool closeQueued_ = false;
};

}  // namespace HBPlugin
