/*
 * Checks whole numbers of unlimited size from the bottom up: the integer itself, then a named
 * amount built on it, then a store of such amounts. Numbers are written as decimal text, since
 * many of them fit no built-in type, and results are compared as text too. The store tests share a
 * fixture that records each change event as a line of text, so both the stored state and what
 * subscribers hear can be checked.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "framework/items/BigInteger.h"
#include "framework/items/BigNum.h"
#include "framework/items/BigNumStore.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::BigInteger;
using HBPlugin::BigNum;
using HBPlugin::BigNumStore;

// Text that does not parse is recorded as a failure and the test goes on with a default value, so
// one bad literal does not end the whole table.
BigInteger Big(const char* text) {
  auto value = BigInteger::Parse(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(BigInteger());
}

TEST(BigIntegerTest, ArithmeticBeyondSixtyFourBits) {
  struct Case {
    const char* A;
    const char* B;
    const char* Sum;
    const char* Difference;
  };
  // The rows sit on word edges: 2^63 - 1 plus 1 leaves the signed range, 2^64 - 1 plus 1 carries
  // into a new word, and 2^32 minus itself must shrink back to a plain 0.
  const Case cases[] = {
      {"0", "0", "0", "0"},
      {"9223372036854775807", "1", "9223372036854775808", "9223372036854775806"},
      {"-9223372036854775808", "-1", "-9223372036854775809", "-9223372036854775807"},
      {"18446744073709551615", "1", "18446744073709551616", "18446744073709551614"},
      {"100000000000000000000000000000", "-1", "99999999999999999999999999999", "100000000000000000000000000001"},
      {"-5", "12", "7", "-17"},
      {"4294967296", "-4294967296", "0", "8589934592"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((Big(c.A) + Big(c.B)).ToString(), c.Sum) << c.A << " + " << c.B;
    EXPECT_EQ((Big(c.A) - Big(c.B)).ToString(), c.Difference) << c.A << " - " << c.B;
  }
  // With unequal digit counts the longer number is further from zero, so it is the smaller one
  // when both are negative.
  EXPECT_LT(Big("-100000000000000000000"), Big("-99999999999999999999"));
  EXPECT_GT(Big("100000000000000000000"), Big("99999999999999999999"));
  EXPECT_LT(Big("-1"), Big("0"));
  // Zero has one form without a sign; otherwise two equal values could compare as different.
  EXPECT_EQ(Big("-0"), Big("0"));
  EXPECT_FALSE(Big("-0").IsNegative());
  EXPECT_EQ(BigInteger(INT64_MIN).ToString(), "-9223372036854775808");
  EXPECT_EQ(BigInteger(INT64_MIN).ToInt64(), INT64_MIN);
  EXPECT_FALSE(Big("9223372036854775808").ToInt64().has_value());
}

TEST(BigIntegerTest, ParseRefusesAnythingButDecimal) {
  // The last entry is written in non-ASCII digits, which are refused like letters.
  for (const char* bad : {"", "-", "+", "1e5", "0x10", " 1", "1 ", "--1", "1.0", "١٢"}) {
    EXPECT_FALSE(BigInteger::Parse(bad).has_value()) << bad;
  }
  // One digit over the limit is refused even though each character is valid.
  EXPECT_FALSE(BigInteger::Parse(std::string(BigInteger::kMaxDigits + 1, '9')).has_value());
  EXPECT_EQ(Big("+0042").ToString(), "42");
}

TEST(BigIntegerTest, JsonIsANumberWhileItFitsThenText) {
  EXPECT_EQ(engine::ToJsonText(BigInteger(-12)), "-12");
  EXPECT_EQ(engine::ToJsonText(Big("123456789012345678901234567890")), "\"123456789012345678901234567890\"");
  BigInteger read;
  ASSERT_TRUE(engine::FromJsonText("\"-123456789012345678901234567890\"", read));
  EXPECT_EQ(read.ToString(), "-123456789012345678901234567890");
  // This is 2^64 - 1, above the signed range but still readable from a bare JSON number.
  ASSERT_TRUE(engine::FromJsonText("18446744073709551615", read));
  EXPECT_EQ(read.ToString(), "18446744073709551615");
  EXPECT_FALSE(engine::FromJsonText("1.5", read));
  EXPECT_FALSE(engine::FromJsonText("\"12a\"", read));
}

TEST(BigNumTest, ApplyCoefActsWithTwoDecimalPlacesAndTruncates) {
  struct Case {
    const char* Amount;
    float Coef;
    const char* Result;
  };
  // The coefficient becomes k, its hundredfold rounded to a whole number, and the result is Amount
  // * k / 100 cut toward zero. For 999 and 0.5, k is 50 and 49950 / 100 gives 499; the negative
  // amount gives -499, not -500. For 0.333, k is 33, hence 330. NaN acts as k = 0.
  const Case cases[] = {
      {"1000", 1.5f, "1500"},
      {"1000", 0.333f, "330"},
      {"999", 0.5f, "499"},
      {"-999", 0.5f, "-499"},
      {"1000", 1.0f, "1000"},
      {"1000", 0.0f, "0"},
      {"1000", -2.0f, "-2000"},
      {"1000", 0.005f, "0"},   // 0.5 rounds to even: k = 0
      {"1000", 0.015f, "20"},  // 1.5 rounds to even: k = 2
      {"123456789012345678901234567890", 2.0f, "246913578024691357802469135780"},
      {"100", 1e30f, "2147483647"},  // k saturates at INT_MAX, never undefined
      {"100", std::numeric_limits<float>::quiet_NaN(), "0"},
  };
  for (const Case& c : cases) {
    BigNum number("GOLD", Big(c.Amount));
    number.ApplyCoef(c.Coef);
    EXPECT_EQ(number.Amount.ToString(), c.Result) << c.Amount << " x " << c.Coef;
  }
}

TEST(BigNumTest, TextAndStoredForm) {
  EXPECT_EQ(BigNum().ToString(), "BigNum [ None , 0 ]");
  EXPECT_EQ(BigNum("GOLD", Big("-7")).ToString(), "BigNum [ GOLD , -7 ]");
  EXPECT_EQ(engine::ToJsonText(BigNum("GOLD", 5)), R"({"UID":"GOLD","Amount":5})");
  EXPECT_EQ(BigNum::CopyOf(nullptr), BigNum());
}

class BigNumStoreTest : public ::testing::Test {
 protected:
  BigNumStoreTest() {
    // The event passes the amount after the change first and the change itself second.
    store.EventOnBigNumChange.Add(this, "record", [this](const BigNum& current, const BigNum& delta) {
      events.push_back(current.ToString() + " by " + delta.ToString());
    });
  }
  qvtest::TestWorld world;
  BigNumStore store;
  std::vector<std::string> events;
};

TEST_F(BigNumStoreTest, AddRemoveAndHas) {
  EXPECT_FALSE(store.Add(BigNum("", 5)));
  EXPECT_FALSE(store.Remove(BigNum("GOLD", 5)));  // empty store: quietly false
  EXPECT_TRUE(store.Add(BigNum("GOLD", Big("10000000000000000000"))));
  EXPECT_TRUE(store.Add(BigNum("GOLD", 5)));
  EXPECT_EQ(store.Get("GOLD").Amount.ToString(), "10000000000000000005");
  EXPECT_TRUE(store.Has(BigNum("GOLD", Big("10000000000000000005"))));
  EXPECT_FALSE(store.Has(BigNum("GOLD", Big("10000000000000000006"))));
  // An absent UID is not held, not even in the amount of 0.
  EXPECT_FALSE(store.Has(BigNum("GEMS", 0)));

  // Removing more than is stored succeeds and leaves a negative number.
  EXPECT_TRUE(store.Remove(BigNum("GOLD", Big("20000000000000000000"))));
  EXPECT_EQ(store.Get("GOLD").Amount.ToString(), "-9999999999999999995");
  // Two additions and one removal; the refused calls above raised no event.
  EXPECT_EQ(events.size(), 3u);
  // A removal reports the amount taken as a positive number, so a subscriber cannot tell it from
  // an addition by the sign of the delta.
  EXPECT_EQ(events.back(), "BigNum [ GOLD , -9999999999999999995 ] by BigNum [ GOLD , 20000000000000000000 ]");

  EXPECT_FALSE(store.Remove(BigNum("GEMS", 1)));
  // Exactly one error: a missing UID is logged when the store holds something, while the earlier
  // removal from the empty store left no line.
  EXPECT_EQ(world.Log().Count("Unable remove BigNum -> there is no such number!", engine::LogLevel::Error), 1);
}

TEST_F(BigNumStoreTest, GetOfAnAbsentUidIsADetachedZero) {
  // Get returns a value of its own, so the later addition does not reach it. GetStored is the way
  // to the entry itself.
  BigNum ghost = store.Get("GEMS");
  EXPECT_EQ(ghost.UID, "GEMS");
  EXPECT_TRUE(ghost.Amount.IsZero());
  store.Add(BigNum("GEMS", 3));
  EXPECT_TRUE(ghost.Amount.IsZero());
  EXPECT_EQ(store.GetStored("GEMS")->Amount, BigInteger(3));
  EXPECT_EQ(store.Get("").UID, "");
}

}  // namespace
