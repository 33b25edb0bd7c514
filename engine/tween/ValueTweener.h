#pragma once
// A tween of one value read and written through accessors: float, 2D/3D/4D vectors (positions,
// scales, colours) or a quaternion (turned along the shorter arc). Internal to engine/tween.

#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/TweenCore.h"

namespace engine::detail {

template <class T>
class ValueTweener final : public TweenCore {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  ValueTweener(Getter get, Setter set, const T& end) : get_(std::move(get)), set_(std::move(set)), end_(end) {}

  const T& StartValue() const { return start_; }
  const T& EndValue() const { return end_; }

 protected:
  void Startup() override;
  void Apply(double loop, double loopTime) override;

 private:
  Getter get_;
  Setter set_;
  T start_{};
  T end_;
};

extern template class ValueTweener<float>;
extern template class ValueTweener<glm::vec2>;
extern template class ValueTweener<glm::vec3>;
extern template class ValueTweener<glm::vec4>;
extern template class ValueTweener<glm::quat>;

}  // namespace engine::detail
