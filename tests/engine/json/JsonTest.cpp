/*
 * Checks the text layer beneath the records: ParseJson, Dump and the conversions from float and
 * double. Parsing returns a result with either a value or an error message, and it limits nesting
 * depth. Dumping gives compact text even for strings with broken UTF-8, and floats must survive
 * the trip through text bit for bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "engine/json/Json.h"

namespace engine {
namespace {

TEST(JsonTextTest, ParsesDocumentsAndKeepsFieldOrder) {
  // The keys are deliberately out of alphabetical order, so a container that sorts them would fail
  // the comparison.
  const ParseResult result = ParseJson(" {\"b\":1,\"a\":[true,null,\"x\"],\"c\":{\"z\":0.5}} \n");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.error.empty());
  EXPECT_EQ(Dump(result.value), R"({"b":1,"a":[true,null,"x"],"c":{"z":0.5}})");
}

// Every failure comes back as a message; nothing is thrown to the caller.
TEST(JsonTextTest, BadTextsReportInsteadOfThrowing) {
  // Covers empty and cut-off texts, extra text after the value, a number too large for a double
  // (1e400) and a stray UTF-8 continuation byte.
  const char* bad[] = {"",      "   ", "{",     "{\"a\":1} x", "[1,]", "nul", "{'a':1}", "{\"a\" 1}", "\"unterminated",
                       "1e400", "-",   "[1 2]", "\x80"};
  for (const char* text : bad) {
    ParseResult result;
    EXPECT_NO_THROW(result = ParseJson(text)) << text;
    EXPECT_FALSE(result.ok) << text;
    EXPECT_FALSE(result.error.empty()) << text;
    EXPECT_TRUE(result.value.is_null()) << text;
  }
}

TEST(JsonTextTest, NestingIsLimitedButBracketsInsideStringsDoNotCount) {
  // Builds balanced arrays, so nested(3) is [[[]]] and depth is the only thing that can make it
  // fail.
  const auto nested = [](int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
  };
  EXPECT_TRUE(ParseJson(nested(kMaxJsonDepth)).ok);
  const ParseResult tooDeep = ParseJson(nested(kMaxJsonDepth + 1));
  EXPECT_FALSE(tooDeep.ok);
  EXPECT_NE(tooDeep.error.find("nested deeper"), std::string::npos) << tooDeep.error;
  // A hostile text far deeper than any stack could walk.
  EXPECT_FALSE(ParseJson(std::string(1'000'000, '[')).ok);

  const std::string inString = "[\"" + std::string(1000, '[') + "\\\"{{{\"]";
  const ParseResult quoted = ParseJson(inString);
  ASSERT_TRUE(quoted.ok) << quoted.error;
  // 1000 brackets, one quote after unescaping and three braces make 1004. A depth scan that took
  // the escaped quote for the end of the string would go on to count the braces.
  EXPECT_EQ(quoted.value[0].get<std::string>().size(), 1004u);
}

TEST(JsonTextTest, DumpHasNoWhiteSpaceAndSurvivesBytesThatAreNotUtf8) {
  Json value = Json::object();
  value["text"] = "caf\xC3\xA9 \n\"q\"";
  value["list"] = Json::array({1, 2});
  EXPECT_EQ(Dump(value), "{\"text\":\"caf\xC3\xA9 \\n\\\"q\\\"\",\"list\":[1,2]}");

  Json broken = Json::object();
  // 0xFF can never occur in UTF-8 and 0xC3 lacks its second byte. Each is replaced by U+FFFD, the
  // bytes EF BF BD, in keys as well as in values.
  broken["bad\xFF"] = "x\xC3";
  std::string text;
  EXPECT_NO_THROW(text = Dump(broken));
  EXPECT_EQ(text, "{\"bad\xEF\xBF\xBD\":\"x\xEF\xBF\xBD\"}");
}

TEST(JsonTextTest, FloatsAreWrittenAsTheirShortestTextAndReadBackExactly) {
  EXPECT_EQ(Dump(JsonFromFloat(0.1f)), "0.1");
  EXPECT_EQ(Dump(JsonFromFloat(1.0f)), "1.0");
  EXPECT_EQ(Dump(JsonFromFloat(-2.5f)), "-2.5");
  // JSON has no number form for NaN or the infinities, so they are written as strings.
  EXPECT_EQ(Dump(JsonFromFloat(std::numeric_limits<float>::quiet_NaN())), "\"NaN\"");
  EXPECT_EQ(Dump(JsonFromFloat(std::numeric_limits<float>::infinity())), "\"Infinity\"");
  EXPECT_EQ(Dump(JsonFromDouble(-std::numeric_limits<double>::infinity())), "\"-Infinity\"");
  EXPECT_EQ(Dump(JsonFromDouble(0.1)), "0.1");

  // Any finite float, through text and back, is the same float to the last bit.
  std::mt19937 random(7);
  for (int i = 0; i < 50000; ++i) {
    const auto bits = static_cast<uint32_t>(random());
    const auto value = std::bit_cast<float>(bits);
    if (!std::isfinite(value)) continue;
    const ParseResult back = ParseJson(Dump(JsonFromFloat(value)));
    ASSERT_TRUE(back.ok);
    const auto narrowed = static_cast<float>(back.value.get<double>());
    // Compares bits rather than values, because -0.0 == 0.0 would hide a lost sign.
    ASSERT_EQ(std::bit_cast<uint32_t>(narrowed), bits) << Dump(JsonFromFloat(value));
  }
}

}  // namespace
}  // namespace engine
