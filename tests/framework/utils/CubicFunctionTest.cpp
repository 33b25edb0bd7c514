/*
 * Checks the curve A*x^3 + B*x^2 + C*x + D in three respects: its value at a point, its JSON text
 * and how it reads incomplete or odd JSON.
 */
#include "framework/utils/CubicFunction.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace HBPlugin {
namespace {

TEST(CubicFunctionTest, EvaluatesEachTerm) {
  // Rows with one non-zero coefficient tie each field to its power of x. A mixed row adds up as
  // 0.5*1000 - 2*100 + 3*10 + 7 = 337.
  const struct {
    CubicFunction curve;
    float x;
    float expected;
  } cases[] = {
      {{1.0f, 0.0f, 0.0f, 0.0f}, 3.0f, 27.0f},    {{0.0f, 1.0f, 0.0f, 0.0f}, 3.0f, 9.0f},
      {{0.0f, 0.0f, 1.0f, 0.0f}, 3.0f, 3.0f},     {{0.0f, 0.0f, 0.0f, 1.0f}, 3.0f, 1.0f},
      {{0.5f, -2.0f, 3.0f, 7.0f}, 10.0f, 337.0f}, {{1.0f, 2.0f, 3.0f, 4.0f}, -2.0f, -2.0f},
      {{2.0f, 0.0f, 0.0f, 5.0f}, 0.0f, 5.0f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(c.curve.Value(c.x), c.expected)
        << c.curve.A << " " << c.curve.B << " " << c.curve.C << " " << c.curve.D << " at " << c.x;
  }
}

TEST(CubicFunctionTest, JsonRoundTripKeepsFieldOrderAndShortDecimals) {
  const CubicFunction curve{0.1f, -2.5f, 3.0f, 1e-3f};
  const nlohmann::ordered_json json = curve;
  EXPECT_EQ(json.dump(), R"({"A":0.1,"B":-2.5,"C":3.0,"D":0.001})");
  EXPECT_EQ(json.get<CubicFunction>(), curve);
}

TEST(CubicFunctionTest, ReadingIsLenient) {
  const CubicFunction defaults{1.0f, 2.0f, 3.0f, 4.0f};
  const struct {
    const char* text;
    CubicFunction expected;
  } cases[] = {
      {R"({"A":9})", {9.0f, 2.0f, 3.0f, 4.0f}},
      {R"({"B":"5","C":null,"D":[1]})", defaults},
      {R"({"A":1e300})", defaults},  // not a float
      {R"({"D":-7,"Unknown":1})", {1.0f, 2.0f, 3.0f, -7.0f}},
      {R"([1,2,3,4])", defaults},
      {R"(42)", defaults},
  };
  for (const auto& c : cases) {
    // A fresh copy for each row, because from_json changes just the fields it can read and leaves
    // the rest; a reused curve would carry one row's values into the next.
    CubicFunction curve = defaults;
    from_json(nlohmann::ordered_json::parse(c.text), curve);
    EXPECT_EQ(curve, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace HBPlugin
