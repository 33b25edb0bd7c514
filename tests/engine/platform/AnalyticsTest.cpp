/*
 * Exercises the analytics services from report call to output. Reported events and attributes go
 * into a buffer, and the desktop service appends them to a file as one JSON object per line when
 * it is told to send, when a batch fills up, or when it is destroyed. The desktop tests share a
 * fixture that gives each test an empty folder and a fake wall clock, and they judge the result by
 * parsing the file again. Services and folders installed in Platform are shared by the whole
 * process, so the tests that set them clear them again.
 */
#include "engine/platform/Analytics.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/platform/Platform.h"
#include "engine/time/Clock.h"
#include "support/LogCapture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(AnalyticsParamsTest, KeepsFirstAppearanceOrderAndReplacesInPlace) {
  // int64_t is spelled out because a plain int converts as readily to double as to a 64-bit
  // integer.
  AnalyticsParams params{{"mode", "ARCADE"}, {"total", int64_t{3}}};
  params.Set("share", 0.5);
  // The key is already first, so only its value changes. Had Set removed and re-added it, the keys
  // would read total, share, mode.
  params.Set("mode", "QUICK_MATCH");
  EXPECT_EQ(params.Keys(), (std::vector<std::string>{"mode", "total", "share"}));
  ASSERT_NE(params.Find("mode"), nullptr);
  EXPECT_EQ(AnalyticsParams::ValueText(*params.Find("mode")), "QUICK_MATCH");
  EXPECT_EQ(params.Find("absent"), nullptr);
  EXPECT_EQ(Dump(params.ToJson()), R"({"mode":"QUICK_MATCH","total":3,"share":0.5})");
}

// Each value is checked as plain text and as JSON. The two differ for strings, which JSON quotes
// and escapes, and for NaN and the infinities, which have no JSON number form and so become quoted
// words. 0.1 must keep its short form instead of showing the binary rounding.
TEST(AnalyticsParamsTest, WritesValuesAsTheyRead) {
  const struct {
    AnalyticsValue value;
    std::string text;
    std::string json;
  } cases[] = {
      {int64_t{12}, "12", "12"},
      {int64_t{-7}, "-7", "-7"},
      {0.5, "0.5", "0.5"},
      {0.1, "0.1", "0.1"},
      {1e21, "1e+21", "1e+21"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN", "\"NaN\""},
      {-std::numeric_limits<double>::infinity(), "-Infinity", "\"-Infinity\""},
      {std::string("SOFT"), "SOFT", "\"SOFT\""},
      {std::string("quote \" and\nbreak"), "quote \" and\nbreak", "\"quote \\\" and\\nbreak\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnalyticsParams::ValueText(c.value), c.text);
    // The value goes through a one-key list because ToJson works on the whole list; indexing with
    // "v" takes it out again.
    EXPECT_EQ(Dump(AnalyticsParams{{"v", c.value}}.ToJson()["v"]), c.json) << c.text;
  }
}

class DesktopAnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture running side by side do not
    // share a file. Deleting the folder first clears what an interrupted run left before its
    // TearDown.
    folder = fs::path(::testing::TempDir()) /
             ("qv-analytics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Reads the file afresh on each call. A file that does not exist gives an empty list, because
  // the stream fails to open and the loop never starts, so tests can call this before anything is
  // sent.
  std::vector<Json> Lines() const {
    std::vector<Json> lines;
    std::ifstream in(folder / DesktopAnalytics::kFileName);
    for (std::string line; std::getline(in, line);) {
      const ParseResult parsed = ParseJson(line);
      EXPECT_TRUE(parsed.ok) << "every line is a JSON object on its own: " << line;
      lines.push_back(parsed.value);
    }
    return lines;
  }

  fs::path folder;
  // Lives as long as the fixture, so time stamps come from the fake clock. Nothing here advances
  // it, which is why the expected lines can spell out the same time.
  ScopedWallClock clock{std::make_shared<FakeWallClock>()};
};

TEST_F(DesktopAnalyticsTest, WritesTheBatchAsJsonLinesWhenSent) {
  DesktopAnalytics analytics(folder);
  analytics.ReportEvent("upgrade", {{"cost", "SOFT"}});
  analytics.SetUserProfileAttribute("ab_test_group", "B");
  EXPECT_TRUE(Lines().empty()) << "nothing is written before the batch goes out";
  EXPECT_EQ(analytics.BufferedCount(), 2u);

  analytics.SendBufferedEvents();
  const std::vector<Json> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  // Comparing the dumped text also pins the order of the keys, which a comparison of single fields
  // would miss.
  EXPECT_EQ(Dump(lines[0]), R"({"time":"2024-01-01T00:00:00.0000000Z","event":"upgrade","params":{"cost":"SOFT"}})");
  EXPECT_EQ(Dump(lines[1]), R"({"time":"2024-01-01T00:00:00.0000000Z","attribute":"ab_test_group","value":"B"})");
  EXPECT_EQ(analytics.BufferedCount(), 0u);
  // Sending empties the buffer but not the attributes, which stay readable afterwards.
  EXPECT_EQ(analytics.Attributes().at("ab_test_group"), "B");
}

TEST_F(DesktopAnalyticsTest, AppendsAcrossRunsAndFlushesAFullBatchAndAtTheEnd) {
  {
    // With a batch size of 2, "a" waits, "b" fills the batch and both are written, and "c" waits
    // again until the closing brace destroys the service.
    DesktopAnalytics first(folder, 2);
    first.ReportEvent("a", {});
    EXPECT_TRUE(Lines().empty());
    first.ReportEvent("b", {});
    EXPECT_EQ(Lines().size(), 2u) << "a full batch goes out by itself";
    first.ReportEvent("c", {});
  }
  EXPECT_EQ(Lines().size(), 3u) << "the service's end sends what is left";
  {
    // Opens the same folder as a new run would. One event does not fill the batch, so "d" also
    // reaches the file through the destructor.
    DesktopAnalytics second(folder);
    second.ReportEvent("d", {{"n", int64_t{1}}});
  }
  const std::vector<Json> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  std::vector<std::string> names;
  for (const Json& line : lines) names.push_back(line["event"].get<std::string>());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d"})) << "a later run adds, never replaces";
}

TEST_F(DesktopAnalyticsTest, UsesThePlatformDataFolderWhenGivenNone) {
  Platform::SetDataFolder(folder);
  DesktopAnalytics analytics;
  EXPECT_EQ(analytics.File(), folder / DesktopAnalytics::kFileName);
  analytics.ReportEvent("combat_start", {{"mode", "ARCADE"}});
  analytics.SendBufferedEvents();
  // Clearing the folder has to come after the send above and before the next service, which must
  // find none. It also keeps this test's folder from leaking into later tests.
  Platform::SetDataFolder({});
  EXPECT_EQ(Lines().size(), 1u);

  DesktopAnalytics nowhere;
  nowhere.ReportEvent("lost", {});
  nowhere.SendBufferedEvents();
  EXPECT_EQ(nowhere.BufferedCount(), 0u) << "without a data folder the batch is dropped, not kept forever";
  EXPECT_TRUE(nowhere.File().empty());
}

TEST_F(DesktopAnalyticsTest, AnUnwritableFileIsReportedAndTheBatchDropped) {
  fs::create_directories(folder / DesktopAnalytics::kFileName);  // a folder where the file should be
  qvtest::LogCapture log;
  DesktopAnalytics analytics(folder);
  analytics.ReportEvent("upgrade", {});
  analytics.SendBufferedEvents();
  EXPECT_EQ(log.Count("analytics: cannot open", LogLevel::Warning), 1);
  EXPECT_EQ(analytics.BufferedCount(), 0u);
}

TEST_F(DesktopAnalyticsTest, AFifoInPlaceOfTheFileIsReportedWithoutWaitingForAReader) {
  // Opening a FIFO for writing normally waits for a reader, and none ever comes here, so a
  // blocking open would hang the test.
  ASSERT_EQ(::mkfifo((folder / DesktopAnalytics::kFileName).c_str(), 0644), 0);
  qvtest::LogCapture log;
  DesktopAnalytics analytics(folder);
  analytics.ReportEvent("upgrade", {});
  analytics.SendBufferedEvents();
  // Either wording will do: a non-blocking open without a reader fails outright, while an open
  // that succeeds must be caught by the check of the file's kind. The sum of 1 demands exactly one
  // warning.
  EXPECT_EQ(log.Count("analytics: cannot open", LogLevel::Warning) + log.Count("is not a regular file", LogLevel::Warning),
            1);
  EXPECT_EQ(analytics.BufferedCount(), 0u);
}

TEST(FakeAnalyticsTest, MarksTheEventsASendWentOutWith) {
  FakeAnalytics analytics;
  analytics.ReportEvent("combat_start", {});
  analytics.SendBufferedEvents();
  analytics.ReportEvent("upgrade", {});
  ASSERT_EQ(analytics.Events().size(), 2u);
  // The mark belongs to the single event: the first was waiting when the send came, the second was
  // reported after it.
  EXPECT_TRUE(analytics.Events()[0].Sent);
  EXPECT_FALSE(analytics.Events()[1].Sent);
  EXPECT_EQ(analytics.SendCount(), 1);
}

TEST(PlatformAnalyticsTest, HandsOutTheInstalledServiceAndFallsBackToTheDesktopOne) {
  auto fake = std::make_shared<FakeAnalytics>();
  Platform::SetAnalytics(fake);
  EXPECT_EQ(Platform::Analytics(), fake);
  // Null removes the fake, and the next request must yield a desktop service rather than a null
  // pointer.
  Platform::SetAnalytics(nullptr);
  EXPECT_NE(dynamic_cast<DesktopAnalytics*>(Platform::Analytics().get()), nullptr);

  auto attribution = std::make_shared<FakeAttribution>();
  Platform::SetAttribution(attribution);
  EXPECT_EQ(Platform::Attribution(), attribution);
  Platform::SetAttribution(nullptr);
  EXPECT_NE(Platform::Attribution(), attribution);
}

}  // namespace
}  // namespace engine
