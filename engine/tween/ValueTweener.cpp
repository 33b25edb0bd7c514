#include "engine/tween/ValueTweener.h"

#include "engine/math/MathUtil.h"

namespace engine::detail {

namespace {

template <class T>
T Offset(const T& start, const T& change) {
  return start + change;
}
// A relative quaternion end turns on from the start, in the start's own frame.
glm::quat Offset(const glm::quat& start, const glm::quat& change) { return start * change; }

template <class T>
T Between(const T& start, const T& end, float eased, double increments) {
  // Incremental loops add the whole change once per finished loop.
  return start + (end - start) * (eased + static_cast<float>(increments));
}
glm::quat Between(const glm::quat& start, const glm::quat& end, float eased, double /*increments*/) {
  return MathUtil::SlerpUnclamped(start, end, eased);
}

}  // namespace

template <class T>
void ValueTweener<T>::Startup() {
  start_ = get_();
  if (Relative) end_ = Offset(start_, end_);
}

template <class T>
void ValueTweener<T>::Apply(double loop, double loopTime) {
  const float eased = Eased(LoopProgress(loop, loopTime));
  set_(Between(start_, end_, eased, IncrementalOffset(loop)));
}

template class ValueTweener<float>;
template class ValueTweener<glm::vec2>;
template class ValueTweener<glm::vec3>;
template class ValueTweener<glm::vec4>;
template class ValueTweener<glm::quat>;

}  // namespace engine::detail
