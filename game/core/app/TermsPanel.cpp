/*
 * Shows the panel by fading its canvas group in and reports the end of the show when the tween
 * completes, or at once without a group. Accepting writes the pref and blocks input but leaves the
 * panel open; closing is a separate call.
 */
#include "game/core/app/TermsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"

namespace QV {

void TermsPanel::Show() {
  Owner().SetActive(true);
  HBPlugin::Panel::Show();
  if (engine::CanvasGroup* group = CGroup.Get()) {
    // The callback fires when the fade ends, so it holds a Ref and tests it instead of relying on
    // `this` still existing by then.
    engine::Ref<TermsPanel> self(this);
    engine::DOFade(group, 1.0f, kFadeSeconds).OnComplete([self] {
      if (TermsPanel* panel = self.Get()) panel->OnShowFinish();
    });
  } else {
    OnShowFinish();
  }
}

void TermsPanel::Close() {
  Owner().SetActive(false);
  HBPlugin::Panel::Close();
  OnCloseFinish();
}

void TermsPanel::OnAcceptClick() {
  engine::Prefs::SetInt(kTermsAcceptedPref, 1);
  engine::Prefs::Save();
  if (engine::CanvasGroup* group = CGroup.Get()) group->SetInteractable(false);
}

}  // namespace QV
