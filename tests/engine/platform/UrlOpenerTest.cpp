/*
 * Checks how addresses are vetted and handed to an external opener program without starting a
 * browser. Open first checks the address, then passes the program and the address to a spawn
 * function, whose result of 0 means started. Most desktop tests inject a probe as that function
 * and inspect the argument lists it received; one uses the real spawner with harmless or absent
 * programs. The rest cover the recording opener and the global slot in Platform.
 */
#include "engine/platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace engine {
namespace {

using namespace std::string_literals;

// Stands in for the process spawner so no program is started.
struct SpawnProbe {
  // One argument list for each spawn request, with the program first.
  std::vector<std::vector<std::string>> calls;
  int result = 0;

  DesktopUrlOpener::SpawnFunction Function() {
    // Holds a pointer to the probe, so the probe must outlive the opener; the tests declare it
    // first. The result is read at call time, so a test may change it after building the opener.
    return [this](const std::vector<std::string>& argv) {
      calls.push_back(argv);
      return result;
    };
  }
};

TEST(UrlOpenerTest, AddressCheckRefusesEmptyControlAndOptionLikeInput) {
  // The check has to look past the byte C2: C2 85 is a control character and refused, while C2 A0
  // is accepted. The s suffix on the NUL case keeps the whole string; without it the text would
  // end at the NUL and become an acceptable address. The literal before "b" is split because b
  // would be read as another hex digit.
  const struct {
    std::string url;
    bool acceptable;
  } cases[] = {
      {"https://quorvelkeep.example/privacy", true},
      {"market://details?id=com.example", true},
      {"https://x.example/caf\xC3\xA9", true},  // UTF-8 letters are fine
      {"https://x.example/a\xC2\xA0"
       "b",
       true},                                                // no-break space is not a control
      {"https://x.example/?q=a b;c|d&e$(id)`id`'\"", true},  // only a shell would care
      {"", false},
      {"https://x.example/\n", false},
      {"https://x.example/\r", false},
      {"\thttps://x.example/", false},
      {"https://x.example/\x7F", false},
      {"https://x.example/\xC2\x85", false},  // next line (C1 control)
      {"https://x.example/\x1B[31m", false},  // escape
      {"https://x.example/\0evil"s, false},   // embedded NUL would cut the argument
      {"--help", false},
      {"-https://x.example/", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DesktopUrlOpener::IsAcceptableAddress(c.url), c.acceptable) << "'" << c.url << "'";
  }
}

TEST(UrlOpenerTest, PassesTheAddressAsOneArgumentToTheOpener) {
  SpawnProbe probe;
  DesktopUrlOpener opener(probe.Function());
  // Spaces, semicolons and $() must arrive unchanged in a single argument, which holds because no
  // shell parses the list.
  const std::string url = "https://x.example/a b?c=1;rm -rf ~&d=$(id)";
  EXPECT_TRUE(opener.Open(url));
  ASSERT_EQ(probe.calls.size(), 1u);
  EXPECT_EQ(probe.calls[0], (std::vector<std::string>{"xdg-open", url}));
}

TEST(UrlOpenerTest, RefusedAddressesNeverReachTheSpawner) {
  SpawnProbe probe;
  DesktopUrlOpener opener(probe.Function());
  for (const std::string& url : {""s, "a\nb"s, "--version"s, "x\0y"s}) {
    EXPECT_FALSE(opener.Open(url));
  }
  EXPECT_TRUE(probe.calls.empty());
}

TEST(UrlOpenerTest, SpawnFailureIsReportedAsFalse) {
  SpawnProbe probe;
  // Any result other than 0 counts as failure; an errno value stands for a program that was not
  // found.
  probe.result = ENOENT;
  DesktopUrlOpener opener(probe.Function());
  EXPECT_FALSE(opener.Open("https://x.example/"));
  EXPECT_EQ(probe.calls.size(), 1u);
}

TEST(UrlOpenerTest, MissingSpawnerOrProgramRefuses) {
  // Calling an empty std::function throws, so the opener must test for it before use.
  DesktopUrlOpener noSpawner(nullptr);
  EXPECT_FALSE(noSpawner.Open("https://x.example/"));
  SpawnProbe probe;
  DesktopUrlOpener noProgram(probe.Function(), "");
  EXPECT_FALSE(noProgram.Open("https://x.example/"));
  EXPECT_TRUE(probe.calls.empty());
}

TEST(UrlOpenerTest, RealSpawnerReportsWhetherTheProgramStarted) {
  // `true` ignores its arguments and exits, so nothing is opened.
  DesktopUrlOpener harmless(DesktopUrlOpener::SpawnDetached, "true");
  EXPECT_TRUE(harmless.Open("https://x.example/"));
  DesktopUrlOpener missing(DesktopUrlOpener::SpawnDetached, "/nonexistent/quorvel-no-such-opener");
  EXPECT_FALSE(missing.Open("https://x.example/"));
  // An empty list names no program, and that has to come back as an error.
  EXPECT_NE(DesktopUrlOpener::SpawnDetached({}), 0);
}

TEST(UrlOpenerTest, RecordingOpenerKeepsAddressesAndAnswersAsTold) {
  RecordingUrlOpener opener;
  EXPECT_TRUE(opener.Open("https://a.example/"));
  opener.SetResult(false);
  // The recorder does not vet addresses: even an empty one is kept, and also when the answer is
  // false.
  EXPECT_FALSE(opener.Open(""));
  EXPECT_EQ(opener.OpenedUrls(), (std::vector<std::string>{"https://a.example/", ""}));
  opener.Clear();
  EXPECT_TRUE(opener.OpenedUrls().empty());
}

class PlatformUrlOpenerTest : public ::testing::Test {
 protected:
  // Puts the desktop opener back, so later tests do not meet a recorder left in the global slot.
  void TearDown() override { Platform::SetUrlOpener(nullptr); }
};

TEST_F(PlatformUrlOpenerTest, InstalledOpenerReceivesCallsAndNullRestoresTheDesktopOne) {
  EXPECT_NE(std::dynamic_pointer_cast<DesktopUrlOpener>(Platform::UrlOpener()), nullptr);
  auto recording = std::make_shared<RecordingUrlOpener>();
  Platform::SetUrlOpener(recording);
  EXPECT_TRUE(Platform::UrlOpener()->Open("https://a.example/"));
  EXPECT_EQ(recording->OpenedUrls().size(), 1u);
  Platform::SetUrlOpener(nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<DesktopUrlOpener>(Platform::UrlOpener()), nullptr);
}

}  // namespace
}  // namespace engine
