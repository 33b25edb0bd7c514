#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TweenFixture.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace engine::tweentest {
namespace {

TEST_F(TweenTest, ValueFollowsItsEaseOverTime) {
  const struct {
    Ease ease;
    double at;
    float expected;
  } cases[] = {
      {Ease::Linear, 0.25, 2.5f},    {Ease::Linear, 0.75, 7.5f},       {Ease::InQuad, 0.5, 2.5f},
      {Ease::OutQuad, 0.25, 4.375f}, {Ease::InOutCubic, 0.75, 9.375f}, {Ease::OutBack, 0.5, 10.876975f},
      {Ease::InSine, 1.0, 10.0f},
  };
  for (const auto& c : cases) {
    Tween t = FloatTween(0.0f, 10.0f, 1.0f).SetEase(c.ease);
    Run(c.at);
    EXPECT_NEAR(value, c.expected, 1e-4f) << EaseName(c.ease) << " at " << c.at;
    Tweens::KillAll();
  }
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
  value = 0.0f;
  Tween::To([this] { return value; }, [this](float v) { value = v; }, 8.0f, 1.0f);
  Run(0.5);
  EXPECT_FLOAT_EQ(value, 6.0f);
}

TEST_F(TweenTest, ValueIsAPureFunctionOfElapsedTime) {
  // The same tween stepped in small and in large frames reads the same at the same elapsed time,
  // through loop turns, a yoyo and an overshooting ease.
  const float steps[] = {1.0f / 64.0f, 1.0f / 32.0f, 1.0f / 16.0f, 5.0f / 16.0f};
  float reference = 0.0f;
  for (const float step : steps) {
    Tween t = FloatTween(1.0f, 3.0f, 0.375f).SetEase(Ease::OutBack).SetLoops(4, LoopType::Yoyo).SetDelay(0.25f);
    Run(0.9375, step);
    if (step == steps[0]) {
      reference = value;
    } else {
      EXPECT_FLOAT_EQ(value, reference) << "steps of " << step;
    }
    t.Kill();
  }
  // 0.6875 s past the delay: 0.3125 s into the second loop, on the way back.
  EXPECT_NEAR(reference, 1.0f + 2.0f * EaseValue(Ease::OutBack, 1.0f - 0.3125f / 0.375f), 1e-5f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenStarts) {
  Tween t = FloatTween(0.0f, 10.0f, 1.0f).SetDelay(0.5f);
  Record(t);
  Run(0.25);
  EXPECT_TRUE(journal.empty());
  value = 5.0f;  // changed while the tween waits: it starts from here
  Run(0.25);
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"start", "update"}));
  Run(0.5);
  EXPECT_FLOAT_EQ(value, 7.5f);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);
}

TEST_F(TweenTest, LoopsRestartYoyoOrAddUp) {
  const struct {
    LoopType type;
    int loops;
    float at025, at125, at250, atEnd;
  } cases[] = {
      {LoopType::Restart, 3, 0.25f, 0.25f, 0.5f, 1.0f},
      {LoopType::Yoyo, 3, 0.25f, 0.75f, 0.5f, 1.0f},
      {LoopType::Yoyo, 2, 0.25f, 0.75f, 0.0f, 0.0f},
      {LoopType::Incremental, 3, 0.25f, 1.25f, 2.5f, 3.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    int steps = 0;
    Tween t = FloatTween(0.0f, 1.0f, 1.0f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
    Run(0.25);
    EXPECT_FLOAT_EQ(value, c.at025);
    Run(1.0);
    EXPECT_FLOAT_EQ(value, c.at125);
    EXPECT_EQ(t.CompletedLoops(), 1);
    if (c.loops > 2) {
      Run(1.25);
      EXPECT_FLOAT_EQ(value, c.at250);
    }
    Run(static_cast<double>(c.loops));
    EXPECT_FLOAT_EQ(value, c.atEnd);
    EXPECT_EQ(steps, c.loops);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, YoyoPlaysTheEaseBackward) {
  FloatTween(0.0f, 1.0f, 1.0f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
  Run(0.25);
  const float out = value;
  Run(1.5);  // 1.75 s: a quarter of a second before the way back ends
  EXPECT_FLOAT_EQ(value, out);
  EXPECT_FLOAT_EQ(out, 0.4375f);
}

TEST_F(TweenTest, EndlessLoopsRunOnAndCannotBeCompleted) {
  Tween t = FloatTween(0.0f, 1.0f, 0.5f).SetLoops(-1);
  Record(t);
  Run(100.125);
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_EQ(t.CompletedLoops(), 200);
  EXPECT_EQ(Tweens::CompleteAll(), 0);
  EXPECT_FALSE(t.Complete());
  EXPECT_TRUE(t.IsActive());
  journal.clear();
  t.Kill(true);  // an endless tween is killed where it stands
  EXPECT_EQ(journal, (std::vector<std::string>{"kill"}));
  EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenTest, IncrementalLoopsKeepAddingForever) {
  FloatTween(0.0f, 2.0f, 1.0f).SetLoops(-1, LoopType::Incremental);
  Run(1000.5);
  EXPECT_FLOAT_EQ(value, 2001.0f);
}

TEST_F(TweenTest, RelativeEndIsAChangeFromTheStart) {
  Tween t = FloatTween(3.0f, 2.0f, 1.0f).SetRelative();
  Run(1.0);
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, UnscaledTweensPlayOnAtTimeScaleZero) {
  float scaled = 0.0f;
  float unscaled = 0.0f;
  Tween::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
  Tween::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
  Time::SetTimeScale(0.0f);
  Run(0.25);
  EXPECT_FLOAT_EQ(scaled, 0.0f);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
  Time::SetTimeScale(0.5f);
  Run(0.5);
  EXPECT_FLOAT_EQ(scaled, 0.5f);
  EXPECT_FLOAT_EQ(unscaled, 1.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, ZeroOrUnusableDurationJumpsToTheEndInOneStep) {
  const float durations[] = {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                             -std::numeric_limits<float>::infinity()};
  for (const float d : durations) {
    int completes = 0;
    Tween t = FloatTween(0.0f, 4.0f, d).SetLoops(-1).OnComplete([&] { ++completes; });
    EXPECT_FLOAT_EQ(t.Duration(), 0.0f);
    tw.Step(kStep);
    EXPECT_FLOAT_EQ(value, 4.0f) << d;
    EXPECT_EQ(completes, 1) << d;
    EXPECT_FALSE(t.IsActive());
  }
}

// Makes a tween from inside a frame, as game code does.
class Maker : public Component {
 public:
  std::function<void()> OnFirstUpdate;

 protected:
  void Update() override {
    if (OnFirstUpdate) std::exchange(OnFirstUpdate, nullptr)();
  }
};

TEST_F(TweenTest, ATweenCountsTimeFromWhenItWasMade) {
  // Made in an update: starts in that frame's tween phase with no time passed.
  auto* maker = GameObject::Create("Maker")->AddComponent<Maker>();
  maker->OnFirstUpdate = [this] {
    Tween t = FloatTween(0.0f, 64.0f, 1.0f);
    Record(t);
  };
  tw.Step(kStep);
  EXPECT_EQ(journal, (std::vector<std::string>{"start", "update"}));
  EXPECT_FLOAT_EQ(value, 0.0f);
  tw.Step(kStep);
  EXPECT_FLOAT_EQ(value, 1.0f);
  Tweens::KillAll();

  // Made between frames: the whole next frame counts.
  FloatTween(0.0f, 64.0f, 1.0f);
  tw.Step(kStep);
  EXPECT_FLOAT_EQ(value, 1.0f);
  Tweens::KillAll();

  // Made by a tween's callback during the tween phase: starts counting in the next frame.
  float second = 0.0f;
  FloatTween(0.0f, 1.0f, kStep).OnComplete([&] {
    Tween::To([&] { return second; }, [&](float v) { second = v; }, 64.0f, 1.0f).SetEase(Ease::Linear);
  });
  tw.Step(kStep);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  EXPECT_FLOAT_EQ(second, 0.0f);
  tw.Step(kStep);
  EXPECT_FLOAT_EQ(second, 1.0f);
}

TEST_F(TweenTest, ACurveEasesOverItsOwnTimeSpan) {
  const AnimationCurve hill({{0.0f, 0.0f, 4.0f, 4.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -4.0f, -4.0f}});
  Tween t = FloatTween(0.0f, 10.0f, 1.0f).SetEase(hill);
  Run(0.25);
  EXPECT_NEAR(value, 7.5f, 1e-5f);
  Run(0.25);
  EXPECT_NEAR(value, 10.0f, 1e-5f);
  Run(0.5);
  EXPECT_NEAR(value, 0.0f, 1e-5f);  // the curve decides the end too
  EXPECT_FALSE(t.IsActive());

  // A curve keyed over two seconds is squeezed into a one-second tween.
  FloatTween(0.0f, 10.0f, 1.0f).SetEase(AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 1.0f));
  Run(0.25);
  EXPECT_NEAR(value, 2.5f, 1e-5f);
  Tweens::KillAll();

  // An empty curve is refused; the ease stays as it was.
  FloatTween(0.0f, 10.0f, 1.0f).SetEase(AnimationCurve());
  Run(0.5);
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_EQ(tw.Log().Count("empty curve", LogLevel::Warning), 1);
}

class AccessorTweenTest : public TweenTest {
 protected:
  Gauge* gauge = GameObject::Create("Gauge")->AddComponent<Gauge>();
};

TEST_F(AccessorTweenTest, MemberAccessorsReachTheComponent) {
  Tween t = Tween::To(gauge, &Gauge::Value, &Gauge::SetValue, 4.0f, 1.0f).SetEase(Ease::Linear);
  EXPECT_TRUE(Tweens::IsTweening(gauge));
  Run(0.5);
  EXPECT_FLOAT_EQ(gauge->Value(), 2.0f);

  // Callables taking the component work too, for setters with other signatures.
  Tween::To(
      gauge, [](Gauge& g) { return g.Anchored(); }, [](Gauge& g, const glm::vec2& p) { g.SetAnchored(p); },
      glm::vec2(8.0f, -8.0f), 1.0f)
      .SetEase(Ease::Linear);
  Run(0.25);
  EXPECT_FLOAT_EQ(gauge->Anchored().x, 2.0f);
  EXPECT_FLOAT_EQ(gauge->Anchored().y, -2.0f);
  EXPECT_EQ(Tweens::Kill(gauge), 2);
}

TEST_F(AccessorTweenTest, AlphaAndAxisTweensLeaveTheOtherComponentsAlone) {
  gauge->SetColor({1.0f, 0.5f, 0.25f, 0.0f});
  Tween::Alpha(gauge, &Gauge::Color, &Gauge::SetColor, 1.0f, 1.0f).SetEase(Ease::Linear);
  gauge->SetAnchored({5.0f, 100.0f});
  Tween::Axis(gauge, &Gauge::Anchored, &Gauge::SetAnchored, 1, 0.0f, 1.0f).SetEase(Ease::Linear);
  Run(0.5);
  EXPECT_EQ(gauge->Color(), glm::vec4(1.0f, 0.5f, 0.25f, 0.5f));
  // Something else recolours the image meanwhile: the fade keeps the new hue.
  gauge->SetColor({0.0f, 1.0f, 0.0f, 0.5f});
  gauge->SetAnchored({-3.0f, gauge->Anchored().y});
  Run(0.25);
  EXPECT_EQ(gauge->Color(), glm::vec4(0.0f, 1.0f, 0.0f, 0.75f));
  EXPECT_EQ(gauge->Anchored(), glm::vec2(-3.0f, 25.0f));
}

TEST_F(AccessorTweenTest, AnAxisThePropertyLacksIsRefused) {
  const Tween t = Tween::Axis(gauge, &Gauge::Anchored, &Gauge::SetAnchored, 2, 1.0f, 1.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  EXPECT_EQ(tw.Log().Count("no such axis", LogLevel::Error), 1);
  EXPECT_FALSE(Tween::Alpha(static_cast<Gauge*>(nullptr), &Gauge::Color, &Gauge::SetColor, 1.0f, 1.0f).IsActive());
}

}  // namespace
}  // namespace engine::tweentest
