#pragma once
// Shared pieces of the tween tests: a fresh world per case stepped in steps of 1/64 s (exact in
// binary, so elapsed times land exactly on the times a test names), a journal of callbacks, and
// a small component with the kind of properties the UI tweens reach through accessors.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "support/TestWorld.h"

namespace engine::tweentest {

inline constexpr float kStep = 1.0f / 64.0f;

class TweenTest : public ::testing::Test {
 protected:
  /// Steps whole frames of `step` covering `seconds` (which should be a multiple of it).
  void Run(double seconds, float step = kStep) {
    const auto frames = std::llround(seconds / static_cast<double>(step));
    for (long long i = 0; i < frames; ++i) tw.Step(step);
  }

  /// A float tweened from `from` to `to` over `duration`, linear unless the test says otherwise.
  Tween FloatTween(float from, float to, float duration) {
    value = from;
    return Tween::To([this] { return value; }, [this](float v) { value = v; }, to, duration).SetEase(Ease::Linear);
  }

  /// Callback recorders that append `name` to the journal.
  std::function<void()> Note(std::string name) {
    return [this, name = std::move(name)] { journal.push_back(name); };
  }
  Tween& Record(Tween& t, const std::string& prefix = "") {
    return t.OnStart(Note(prefix + "start"))
        .OnUpdate(Note(prefix + "update"))
        .OnStepComplete(Note(prefix + "step"))
        .OnComplete(Note(prefix + "complete"))
        .OnKill(Note(prefix + "kill"));
  }

  qvtest::TestWorld tw;
  float value = 0.0f;
  std::vector<std::string> journal;
};

/// Properties reached through accessors, as an image, a slider or a rect transform offers them.
class Gauge : public Component {
 public:
  const glm::vec4& Color() const { return color_; }
  void SetColor(const glm::vec4& c) {
    color_ = c;
    ++colorWrites;
  }
  float Value() const { return value_; }
  void SetValue(float v) { value_ = v; }
  glm::vec2 Anchored() const { return anchored_; }
  void SetAnchored(const glm::vec2& p) { anchored_ = p; }

  int colorWrites = 0;

 private:
  glm::vec4 color_{1.0f, 1.0f, 1.0f, 1.0f};
  float value_ = 0.0f;
  glm::vec2 anchored_{0.0f, 0.0f};
};

inline void ExpectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace engine::tweentest
