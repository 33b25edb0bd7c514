#include "engine/tween/RotationTweener.h"

#include "engine/math/MathUtil.h"

namespace engine::detail {

void RotationTweener::Startup() {
  startRotation_ = get_();
  startEuler_ = MathUtil::EulerAngles(startRotation_);
  if (Relative && (mode_ == RotateMode::Fast || mode_ == RotateMode::FastBeyond360)) end_ += startEuler_;
  endRotation_ = MathUtil::Euler(end_);
}

void RotationTweener::Apply(double loop, double loopTime) {
  const float eased = Eased(LoopProgress(loop, loopTime));
  // Incremental loops add the whole turn once per finished loop; the Euler forms keep turns of
  // any size (1080 degrees is three turns, not none).
  const float turns = eased + static_cast<float>(IncrementalOffset(loop));
  switch (mode_) {
    case RotateMode::Fast: set_(MathUtil::SlerpUnclamped(startRotation_, endRotation_, eased)); break;
    case RotateMode::FastBeyond360: set_(MathUtil::Euler(startEuler_ + (end_ - startEuler_) * turns)); break;
    case RotateMode::WorldAxisAdd: set_(MathUtil::Euler(end_ * turns) * startRotation_); break;
    case RotateMode::LocalAxisAdd: set_(startRotation_ * MathUtil::Euler(end_ * turns)); break;
  }
}

}  // namespace engine::detail
