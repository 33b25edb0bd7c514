#pragma once
// A card's slot-machine reel: one or more fast passes of the strip, then a final spin onto the
// result with one of a few eases (or a small overshoot and settle), then the end callback.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {
class RectTransform;
}

namespace QV {

class UIRoulette : public engine::Component {
 public:
  /// At most this many eases are drawn from.
  static constexpr int kMaxEases = 3;
  /// Height of one strip cell.
  static constexpr float kCellHeight = 200.0f;

  engine::Ref<engine::RectTransform> RT;
  std::vector<engine::AnimationCurve> RotationEases;
  float FastSpinTime = 0.5f;
  float SpinTimeSec = 0.5f;
  int FastSpinSets = 1;
  std::function<void()> OnSpinCompleteCallback;
  float StartPos = 1000.0f;
  int FinishIndex = 1;
  int FastSpinSet = 0;

  /// Runs the reel; the callback runs at its end (at once without a strip).
  void StartRoulette();
  bool IsSpinning() const { return bSpinning_; }

 private:
  void NextStep();
  void FinalSpin();
  void Finish();

  bool bSpinning_ = false;
};

}  // namespace QV
