#include "framework/ui/Panel.h"

#include <utility>

#include "engine/core/GameObject.h"

namespace HBPlugin {

engine::GameObject* Panel::GetGameObject() { return &Owner(); }

void Panel::InitCloseCallbacksInUIManager(CloseStartCallback onCloseStart, CloseFinishCallback onCloseFinish) {
  PanelCloseStartCallback = std::move(onCloseStart);
  PanelCloseFinishCallback = std::move(onCloseFinish);
}

void Panel::Show() {
  if (IsShowingAnim || IsClosingAnim) return;
  IsShowingAnim = true;
  IsPanelShown = true;
  OnShowStart();
}

void Panel::Close() {
  if (IsClosingAnim) return;
  if (IsShowingAnim) {
    // Dropping it would leave a panel open that its caller believes closed (a flow that opens a
    // popup and has to take it away again at once); the show runs out first so that every
    // derived panel's show/close pairing stays as it wrote it.
    closeQueued_ = true;
    return;
  }
  BeginClose();
}

void Panel::BeginClose() {
  closeQueued_ = false;
  IsClosingAnim = true;
  OnCloseStart();
}

void Panel::OnShowFinish() {
  IsShowingAnim = false;
  if (closeQueued_) BeginClose();
}

void Panel::OnCloseStart() {
  if (PanelCloseStartCallback) {
    // A copy: the callback may replace the panel's callbacks (or end the stack that set them).
    const CloseStartCallback callback = PanelCloseStartCallback;
    callback(this);
  }
}

void Panel::OnCloseFinish() {
  IsClosingAnim = false;
  IsPanelShown = false;
  if (PanelCloseFinishCallback) {
    const CloseFinishCallback callback = PanelCloseFinishCallback;
    callback(this, IsDeleteOnClose());
  }
}

}  // namespace HBPlugin
