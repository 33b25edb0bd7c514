/*
 * Drives a reel by moving one strip vertically in a chain of tweens. StartRoulette loads the pass
 * counter, and NextStep calls itself from each fast pass's completion until the counter is used
 * up. FinalSpin then stops the strip on FinishIndex, and Finish reports the end.
 */
#include "game/combat_hud/UIRoulette.h"

#include <algorithm>

#include "engine/math/Random.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/RectTransform.h"

namespace QV {

void UIRoulette::StartRoulette() {
  FastSpinSet = FastSpinSets;
  bSpinning_ = true;
  NextStep();
}

void UIRoulette::NextStep() {
  engine::RectTransform* strip = RT.Get();
  if (strip == nullptr) {
    Finish();
    return;
  }
  if (FastSpinSet <= 0) {
    FinalSpin();
    return;
  }
  engine::DOKill(strip);
  // Each pass starts from StartPos again, so repeated passes look like one strip running on.
  strip->SetAnchoredPosition({strip->AnchoredPosition().x, StartPos});
  --FastSpinSet;
  engine::Ref<UIRoulette> self(this);
  engine::DOAnchorPosY(strip, 4.0f, FastSpinTime).SetEase(engine::Ease::Linear).OnComplete([self] {
    if (UIRoulette* reel = self.Get()) reel->NextStep();
  });
}

// Relies on NextStep having checked the strip; it is not checked again here.
void UIRoulette::FinalSpin() {
  engine::RectTransform* strip = RT.Get();
  const int eases = std::min(static_cast<int>(RotationEases.size()), kMaxEases);
  // A draw of -1 selects the overshoot sequence at the end; 0 or more is an index into
  // RotationEases.
  const int k = engine::Random::Range(-1, eases);
  strip->SetAnchoredPosition({strip->AnchoredPosition().x, StartPos});
  const float target = kCellHeight * static_cast<float>(FinishIndex);
  engine::Ref<UIRoulette> self(this);
  auto done = [self] {
    if (UIRoulette* reel = self.Get()) reel->Finish();
  };
  if (k >= 0) {
    const float time = SpinTimeSec + engine::Random::Range(0.3f, 0.5f);
    engine::DOAnchorPosY(strip, target, time).SetEase(RotationEases[static_cast<size_t>(k)]).OnComplete(done);
    return;
  }
  // For FinishIndex 3 the target is 600: the strip runs to 560, overshoots to 610 and settles at
  // 600.
  engine::Sequence::Create()
      .Append(engine::DOAnchorPosY(strip, target - 40.0f, SpinTimeSec).SetEase(engine::Ease::Linear))
      .Append(engine::DOAnchorPosY(strip, target + 10.0f, 0.05f).SetEase(engine::Ease::Linear))
      .Append(engine::DOAnchorPosY(strip, target, 0.05f).SetEase(engine::Ease::Linear))
      .AppendCallback(done)
      .SetTarget(engine::TweenTarget(static_cast<const engine::Object*>(strip)));
}

void UIRoulette::Finish() {
  // Cleared before the callback, so the callback sees a stopped reel and a spin it starts is not
  // marked as ended.
  bSpinning_ = false;
  if (OnSpinCompleteCallback) OnSpinCompleteCallback();
}

}  // namespace QV
