#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

constexpr Ease kFamiliesIn[] = {Ease::InSine, Ease::InQuad, Ease::InCubic, Ease::InQuart,  Ease::InQuint,
                                Ease::InExpo, Ease::InCirc, Ease::InBack,  Ease::InBounce, Ease::InElastic};

Ease Next(Ease e, int steps) { return static_cast<Ease>(static_cast<int>(e) + steps); }

TEST(EaseTest, ValuesAtChosenTimes) {
  const struct {
    Ease ease;
    float t;
    float expected;
  } cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InOutSine, 0.25f, 0.14644661f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.75f, 0.96875f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.1339746f},
      {Ease::OutCirc, 0.5f, 0.8660254f},
      {Ease::InOutCirc, 0.25f, 0.0669873f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::OutBounce, 0.25f, 0.47265625f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
      {Ease::OutElastic, 0.5f, 0.9783663f},
      {Ease::OutElastic, 0.1f, 1.8461398f},
      {Ease::InElastic, 0.5f, -0.0528837f},
      {Ease::InElastic, 0.9f, 0.3461398f},
      {Ease::InOutElastic, 0.25f, 0.0257967f},
      {Ease::InOutElastic, 0.75f, 1.0018578f},
      {Ease::Unset, 0.5f, 0.75f},  // the default ease, OutQuad
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 2e-6f) << EaseName(c.ease) << " at " << c.t;
  }
}

TEST(EaseTest, EveryEaseRunsFromZeroToOne) {
  for (int i = static_cast<int>(Ease::Unset); i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto ease = static_cast<Ease>(i);
    EXPECT_FLOAT_EQ(EaseValue(ease, 0.0f), 0.0f) << EaseName(ease);
    EXPECT_FLOAT_EQ(EaseValue(ease, 1.0f), 1.0f) << EaseName(ease);
  }
}

TEST(EaseTest, OutIsInPlayedBackwardAndInOutJoinsTheTwoHalves) {
  // For every family: Out(t) = 1 - In(1 - t), and InOut is In on the first half, Out on the second.
  // Elastic's classic forms do not mirror exactly and InOutBack uses a larger overshoot, so the
  // mirror is checked on the others and the joint of the halves on all but those two.
  for (Ease in : kFamiliesIn) {
    const Ease out = Next(in, 1);
    const Ease inOut = Next(in, 2);
    for (float t = 0.05f; t < 1.0f; t += 0.1f) {
      if (in != Ease::InElastic) {
        EXPECT_NEAR(EaseValue(out, t), 1.0f - EaseValue(in, 1.0f - t), 1e-5f) << EaseName(out) << " at " << t;
      }
      if (in != Ease::InElastic && in != Ease::InBack) {
        const float expected =
            t < 0.5f ? EaseValue(in, 2.0f * t) / 2.0f : 0.5f + EaseValue(out, 2.0f * t - 1.0f) / 2.0f;
        EXPECT_NEAR(EaseValue(inOut, t), expected, 1e-5f) << EaseName(inOut) << " at " << t;
      }
    }
    EXPECT_NEAR(EaseValue(inOut, 0.5f), 0.5f, 1e-6f) << EaseName(inOut);
  }
}

TEST(EaseTest, OvershootAndPeriodShapeBackAndElastic) {
  // No overshoot: InBack is a plain cubic.
  EXPECT_NEAR(EaseValue(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
  // A larger overshoot dips further below the start.
  EXPECT_LT(EaseValue(Ease::InBack, 0.3f, 3.0f), EaseValue(Ease::InBack, 0.3f));
  // An amplitude below 1 is raised to 1 (the curve must still pass through the end).
  EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.1f, 0.5f), 1.25f, 1e-5f);
  // A longer period means slower waves: a tenth of the way in, the value is on another side of 1.
  EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.1f, 1.0f, 0.3f), 1.25f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.1f, 1.0f, 0.6f), 0.75f, 1e-5f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutElastic, 1.0f, 1.0f, 0.6f), 1.0f);
}

TEST(EaseTest, FlashBlinksAsManyTimesAsTheOvershootSays) {
  const struct {
    Ease ease;
    float flashes;
    float t;
    float expected;
  } cases[] = {
      {Ease::Flash, 3.0f, 1.0f / 6.0f, 0.5f}, {Ease::Flash, 3.0f, 1.0f / 3.0f, 1.0f},
      {Ease::Flash, 3.0f, 0.5f, 0.5f},        {Ease::Flash, 3.0f, 2.0f / 3.0f, 0.0f},
      {Ease::Flash, 3.0f, 1.0f, 1.0f},        {Ease::Flash, 2.0f, 1.0f, 0.0f},
      {Ease::Flash, 0.2f, 1.0f, 1.0f},        {Ease::InFlash, 1.0f, 0.5f, 0.25f},
      {Ease::OutFlash, 1.0f, 0.5f, 0.75f},    {Ease::InOutFlash, 2.0f, 0.125f, 0.125f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(EaseValue(c.ease, c.t, c.flashes), c.expected, 1e-5f)
        << EaseName(c.ease) << " x" << c.flashes << " at " << c.t;
  }
}

TEST(EaseTest, ProgressOutsideZeroToOneIsClamped) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, -0.5f), 0.0f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 1.5f), 1.0f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::InCirc, kInf), 1.0f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::InOutBack, kNaN), 0.0f);
  EXPECT_TRUE(std::isfinite(EaseValue(Ease::Flash, 0.5f, kNaN)));
  EXPECT_TRUE(std::isfinite(EaseValue(Ease::Flash, 0.5f, 1e30f)));
}

TEST(EaseTest, NamesAndStoredNumbers) {
  // Content files store eases as integers: the numbering is part of the data format.
  EXPECT_EQ(static_cast<int>(Ease::Unset), 0);
  EXPECT_EQ(static_cast<int>(Ease::Linear), 1);
  EXPECT_EQ(static_cast<int>(Ease::OutQuad), 6);
  EXPECT_EQ(static_cast<int>(Ease::InBack), 26);
  EXPECT_EQ(static_cast<int>(Ease::InOutFlash), 35);
  for (int i = 0; i <= static_cast<int>(Ease::InOutFlash); ++i) {
    const auto ease = static_cast<Ease>(i);
    const auto back = EaseFromName(EaseName(ease));
    ASSERT_TRUE(back.has_value()) << i;
    EXPECT_EQ(*back, ease);
  }
  EXPECT_STREQ(EaseName(Ease::OutBack), "OutBack");
  EXPECT_STREQ(EaseName(static_cast<Ease>(99)), "Unknown");
  EXPECT_FALSE(EaseFromName("outquad").has_value());
  EXPECT_FALSE(EaseFromName("").has_value());
}

}  // namespace
}  // namespace engine
