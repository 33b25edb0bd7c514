/*
 * Checks how AnimationCurve evaluates, stores and serializes its keys, which are given as {time,
 * value, in tangent, out tangent}. The tests build curves from key lists or from the Linear and
 * EaseInOut helpers and compare Evaluate with fixed values. Key order and uniqueness are checked
 * through the constructor and AddKey, and the JSON test relies on the same ordering when it reads
 * keys stored out of order.
 */
#include "engine/tween/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurveTest, HermiteSegmentsFollowValuesAndTangents) {
  const AnimationCurve linear = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
  const AnimationCurve easeInOut = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
  // Leaves the first key rising at slope 2, arrives flat.
  const AnimationCurve steep({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
  // Tangents are slopes per unit of time, so the segment's length scales them: midway to the key
  // at 0.5, the out tangent adds 0.125 * 0.5 * 4 = 0.25 to the mean value 0.5, giving 0.75.
  const AnimationCurve hill({{0.0f, 0.0f, 4.0f, 4.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -4.0f, -4.0f}});
  const struct {
    const AnimationCurve* curve;
    float time;
    float expected;
  } cases[] = {
      {&linear, 0.5f, 1.0f}, {&linear, 1.5f, 3.0f}, {&easeInOut, 0.5f, 0.5f}, {&easeInOut, 0.25f, 0.15625f},
      {&steep, 0.5f, 0.75f}, {&hill, 0.25f, 0.75f}, {&hill, 0.5f, 1.0f},      {&hill, 0.75f, 0.75f},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.time), c.expected, 1e-6f) << "at " << c.time;
}

TEST(AnimationCurveTest, OutsideItsKeysTheCurveHoldsTheEndValues) {
  // The outer tangents must not carry on past the keys: extending the first slope back to -3 would
  // give 1.8, not 5.
  const AnimationCurve curve({{0.2f, 5.0f, 1.0f, 1.0f}, {0.8f, -1.0f, 1.0f, 1.0f}});
  EXPECT_FLOAT_EQ(curve.Evaluate(-3.0f), 5.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.2f), 5.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.8f), -1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(kInf), -1.0f);
  // NaN has no place among the key times, yet the result is defined as the first key's value.
  EXPECT_FLOAT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 5.0f);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  EXPECT_FLOAT_EQ(AnimationCurve({{3.0f, 7.0f, 0.0f, 0.0f}}).Evaluate(0.0f), 7.0f);
}

TEST(AnimationCurveTest, AnInfiniteTangentMakesAStep) {
  // The infinite tangents hold the first value right up to the key at 1, where the curve jumps to
  // 2.
  const AnimationCurve steps({{0.0f, 1.0f, 0.0f, kInf}, {1.0f, 2.0f, kInf, 0.0f}, {2.0f, 3.0f, 0.0f, 0.0f}});
  EXPECT_FLOAT_EQ(steps.Evaluate(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(steps.Evaluate(0.999f), 1.0f);
  EXPECT_FLOAT_EQ(steps.Evaluate(1.0f), 2.0f);
  // The segment after the step is an ordinary one.
  EXPECT_NEAR(steps.Evaluate(1.5f), 2.5f, 1e-6f);
}

TEST(AnimationCurveTest, KeysAreKeptInTimeOrderWithoutDuplicates) {
  // Of four keys two remain: they are sorted by time, the later duplicate is dropped, and so is
  // the key whose NaN time cannot be ordered.
  const AnimationCurve curve({{1.0f, 10.0f, 0.0f, 0.0f},
                              {0.0f, 0.0f, 0.0f, 0.0f},
                              {1.0f, 99.0f, 0.0f, 0.0f},
                              {std::numeric_limits<float>::quiet_NaN(), 5.0f, 0.0f, 0.0f}});
  ASSERT_EQ(curve.Length(), 2u);
  EXPECT_FLOAT_EQ(curve.Keys()[0].Time, 0.0f);
  EXPECT_FLOAT_EQ(curve.Keys()[1].Value, 10.0f);  // the first of the two keys at 1 stays

  AnimationCurve added;
  // AddKey returns the index where the key lands, so the earlier key at 0 also gets 0 and moves
  // the first one up. A result of -1 means the key was refused and the curve is unchanged.
  EXPECT_EQ(added.AddKey(1.0f, 1.0f), 0);
  EXPECT_EQ(added.AddKey(0.0f, 0.0f), 0);
  EXPECT_EQ(added.AddKey(0.5f, 2.0f), 1);
  EXPECT_EQ(added.AddKey(0.5f, 3.0f), -1);
  EXPECT_EQ(added.AddKey(kInf, 3.0f), -1);
  ASSERT_EQ(added.Length(), 3u);
  EXPECT_FLOAT_EQ(added.StartTime(), 0.0f);
  EXPECT_FLOAT_EQ(added.EndTime(), 1.0f);
  EXPECT_FLOAT_EQ(added.Evaluate(0.5f), 2.0f);
}

TEST(AnimationCurveTest, JsonRoundTripAndLenientRead) {
  const AnimationCurve curve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, kInf, 0.0f}});
  // JSON has no number for infinity, so the tangent travels as a string and must be read back as
  // infinity for the step to survive.
  const Json json = ToJson(curve);
  EXPECT_EQ(Dump(json), R"({"Keys":[{"Time":0.0,"Value":0.0,"InTangent":0.0,"OutTangent":2.0},)"
                        R"({"Time":1.0,"Value":1.0,"InTangent":"Infinity","OutTangent":0.0}]})");
  AnimationCurve back;
  ASSERT_TRUE(FromJson(json, back));
  EXPECT_EQ(back, curve);

  // Keys out of order and with fields missing still make a usable curve; the report says what.
  const auto parsed = ParseJson(R"({"Keys":[{"Time":1,"Value":4},{"Time":0,"Value":2,"Extra":1}],"Wrap":2})");
  ASSERT_TRUE(parsed.ok);
  AnimationCurve lenient;
  JsonReadReport report;
  ASSERT_TRUE(FromJson(parsed.value, lenient, &report));
  ASSERT_EQ(lenient.Length(), 2u);
  EXPECT_FLOAT_EQ(lenient.Keys()[0].Value, 2.0f);
  EXPECT_FALSE(report.Missing.empty());
  EXPECT_FALSE(report.Unknown.empty());

  // Not an object, or no key list: the curve keeps what it had.
  AnimationCurve kept = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_FALSE(FromJson(Json(3), kept));
  // An object without keys still counts as a successful read, so true does not mean that the keys
  // were replaced.
  EXPECT_TRUE(FromJson(Json::object(), kept));
  EXPECT_EQ(kept.Length(), 2u);
}

}  // namespace
}  // namespace engine
