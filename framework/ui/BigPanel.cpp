/*
 * Fades the canvas group in on show and out on close, accepting raycasts only between the end of
 * one and the start of the other. Showing goes from OnShowStart through the fade to OnShowFinish;
 * closing ends in the base OnCloseFinish. Without a group, the same finishing steps run at once.
 */
#include "framework/ui/BigPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace HBPlugin {

void BigPanel::Start() {
  if (engine::Button* button = CloseButton.Get()) {
    button->OnClick.Add(this, "BigPanelClose", [this] { Close(); });
  }
}

void BigPanel::OnShowStart() {
  Owner().SetActive(true);
  engine::CanvasGroup* group = CGroup.Get();
  if (group == nullptr) {
    engine::Log::Error("BigPanel has no CGroup: shown without a fade", this);
    OnShowFinish();
    return;
  }
  group->SetBlocksRaycasts(false);
  // An earlier fade still running would fight the new one over the same alpha.
  engine::Tweens::Kill(group);
  group->SetAlpha(0.0f);
  // The panel may be destroyed during the fade, so the callback holds a Ref and checks it before
  // use.
  const engine::Ref<BigPanel> self(this);
  engine::DOFade(group, 1.0f, kFadeSeconds).OnComplete([self] {
    if (BigPanel* panel = self.Get()) panel->OnShowFinish();
  });
}

void BigPanel::OnShowFinish() {
  if (engine::CanvasGroup* group = CGroup.Get()) group->SetBlocksRaycasts(true);
  Panel::OnShowFinish();
}

void BigPanel::OnCloseStart() {
  engine::CanvasGroup* group = CGroup.Get();
  if (group == nullptr) {
    engine::Log::Error("BigPanel has no CGroup: closed without a fade", this);
    Panel::OnCloseStart();
    Panel::OnCloseFinish();
    return;
  }
  group->SetBlocksRaycasts(false);
  // Alpha isn't reset here: closing at 0.3 during a show fades from 0.3, still over the full
  // kFadeSeconds.
  engine::Tweens::Kill(group);
  const engine::Ref<BigPanel> self(this);
  engine::DOFade(group, 0.0f, kFadeSeconds).OnComplete([self] {
    if (BigPanel* panel = self.Get()) panel->Panel::OnCloseFinish();
  });
  Panel::OnCloseStart();
}

}  // namespace HBPlugin
