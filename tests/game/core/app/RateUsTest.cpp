/*
 * Tests when the player may be asked for a rating, what is remembered about the prompt, and the
 * store review flow behind a yes. Versions become single numbers, and the gate combines the last
 * answer, the time of the last prompt and the last rated version, all held in preferences. The
 * fixture replaces the static ApplicationVersion hook, and tests move the world's wall clock to
 * let hours pass. A per-session flag also closes the gate, so tests that loop over cases reset it
 * each time.
 */
#include "game/core/app/QVUtils.h"

#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/time/Clock.h"
#include "framework/persistence/Persistence.h"
#include "game/core/profile/ProfileTestSupport.h"

namespace {

using QV::QVUtils;

TEST(VersionNumberTest, DottedPartsCompareAsNumbers) {
  struct Case {
    const char* Text;
    std::optional<int> Number;
  };
  // Each part has three decimal places: 1.2.3 gives 1*1000000 + 2*1000 + 3 = 1002003. A part of
  // 1000 would spill into the one before it, so 1.1000 has no number. Text after the digits of the
  // third part is ignored, but 1.x and v1.2 are refused.
  for (const Case& c : {Case{"1", 1'000'000}, Case{"1.2", 1'002'000}, Case{"1.10", 1'010'000}, Case{"1.2.3", 1'002'003},
                        Case{"2.0.1-beta", 2'000'001}, Case{"", std::nullopt}, Case{"v1.2", std::nullopt},
                        Case{"1.x", std::nullopt}, Case{"1.1000", std::nullopt}}) {
    EXPECT_EQ(QVUtils::VersionNumber(c.Text), c.Number) << c.Text;
  }
  // Compared as text, 1.10 would come before 1.9; as numbers they are 1010000 and 1009000.
  EXPECT_GT(*QVUtils::VersionNumber("1.10"), *QVUtils::VersionNumber("1.9"));
  EXPECT_GT(*QVUtils::VersionNumber("1.2.3"), *QVUtils::VersionNumber("1.2"));
}

class RateUsTest : public qvtest::GameFixture {
 protected:
  RateUsTest() {
    MakeInstance()->Usr->BeginPlay();
    utils_ = QV::QVGameInstance::I()->QVUtils.Get();
    // The lambda reads version_ at each call, so a test changes the application's version just by
    // assigning the member.
    QVUtils::ApplicationVersion = [this] { return version_; };
  }
  // The hook is static and its lambda holds this fixture's address, so it must be put back before
  // the fixture is gone.
  ~RateUsTest() override { QVUtils::ApplicationVersion = previous_; }

  void Battles(int count) { QV::QVGameInstance::UpdateStats(QV::Stats::TotalBattles, count, true); }
  // Written as the popup writes it: local time, no seconds.
  void ShownHoursAgo(double hours) {
    HBPlugin::Persistence::SaveTimeToPersist(QVUtils::kLastRateUsShownPref,
                                             engine::WallClock::LocalNow() - engine::TimeSpan::FromHours(hours), false);
  }
  int Prompts() { return tw_.Log().Count("Rate Us called"); }

  // Initialised before the constructor body runs, so it keeps the hook as it was before the
  // replacement.
  std::function<std::string()> previous_ = QVUtils::ApplicationVersion;
  QVUtils* utils_ = nullptr;
  std::string version_ = "1.2";
};

TEST_F(RateUsTest, FirstPromptAfterTheFourthBattleAndOncePerRun) {
  Battles(3);
  utils_->RateGame(nullptr);
  EXPECT_EQ(Prompts(), 0);
  Battles(4);
  utils_->RateGame(nullptr);
  // The count stays at one because the first prompt marks the session; the number of battles would
  // still allow another.
  utils_->RateGame(nullptr);
  EXPECT_EQ(Prompts(), 1);
  tw_.StepFrames(3);
  EXPECT_TRUE(tw_.Log().Contains("no rate-us popup template 'RateUsPanel'"));
}

TEST_F(RateUsTest, GateByAnswerTimeAndVersion) {
  struct Case {
    const char* Name;
    const char* RateType;
    double HoursAgo;
    const char* Version;
    int StoredVersion;
    bool Allowed;
  };
  const int v12 = *QVUtils::VersionNumber("1.2");
  // DISLIKE refuses even after 100 hours. UNSURE needs a day to pass. LIKE needs a version above
  // the stored 1002000, so 1.10 (1010000) and 1.2.3 (1002003) pass while 1.1 (1001000) does not,
  // and a text without a number is refused. The LIKE cases use 25 hours so that the version alone
  // decides.
  for (const Case& c :
       {Case{"disliked", "DISLIKE", 100, "1.2", 0, false}, Case{"unsure, 23 hours", "UNSURE", 23, "1.2", 0, false},
        Case{"unsure, 25 hours", "UNSURE", 25, "1.2", 0, true},
        Case{"liked, same version", "LIKE", 25, "1.2", v12, false},
        Case{"liked, newer minor 1.10", "LIKE", 25, "1.10", v12, true},
        Case{"liked, newer patch 1.2.3", "LIKE", 25, "1.2.3", v12, true},
        Case{"liked, older version", "LIKE", 25, "1.1", v12, false},
        Case{"liked, unreadable version", "LIKE", 25, "dev", v12, false}}) {
    SCOPED_TRACE(c.Name);
    Battles(4);
    engine::Prefs::SetString(QVUtils::kRateTypePref, c.RateType);
    engine::Prefs::SetInt(QVUtils::kLastRatedVersionPref, c.StoredVersion);
    ShownHoursAgo(c.HoursAgo);
    version_ = c.Version;
    // The cases share one object, and a flag left set would refuse the prompt whatever the case
    // says.
    utils_->bRateUsShownThisSession = false;
    EXPECT_EQ(utils_->RateUsCanBeShownForThisVersion(), c.Allowed);
  }
}

TEST_F(RateUsTest, ThePromptsRecordsAreWrittenAndReadInOneFormat) {
  tw_.WallClock().SetLocalOffset(engine::TimeSpan::FromHours(3));
  tw_.WallClock().Advance(engine::TimeSpan::FromSeconds(37.0));  // a time with seconds
  version_ = "1.23";
  // The local time is 03:00:37 with the three-hour offset, and the seconds are dropped on writing.
  // The version is stored as its number, 1023000 for 1.23.
  QVUtils::StoreRateUsShown();
  EXPECT_EQ(engine::Prefs::GetInt(QVUtils::kLastRatedVersionPref, 0), 1'023'000);
  EXPECT_EQ(engine::Prefs::GetString(QVUtils::kLastRateUsShownPref), "01/01/2024 03:00") << "local, to the minute";
  const engine::DateTime shown = QVUtils::LastRateUsShown();
  EXPECT_EQ(shown.Year(), 2024);
  EXPECT_EQ(shown.Hour(), 3);
  EXPECT_FALSE(tw_.Log().Contains("Error parsing Time!"));

  // A version text that is not a number leaves the stored version; the time is stored anyway.
  tw_.WallClock().Advance(engine::TimeSpan::FromHours(1));
  version_ = "dev";
  QVUtils::StoreRateUsShown();
  EXPECT_EQ(QVUtils::LastRatedVersion(), 1'023'000);
  EXPECT_EQ(QVUtils::LastRateUsShown().Hour(), 4);
}

TEST_F(RateUsTest, WhatThePopupStoresDrivesTheGate) {
  struct Case {
    const char* Name;
    const char* RateType;
    double HoursLater;
    const char* VersionLater;
    bool Allowed;
  };
  // The first two cases pin the limit: 23 hours 59 minutes is too early, exactly 24 hours is
  // enough. A patch release counts as newer, as 1.23.1 gives 1023001 against the stored 1023000.
  for (const Case& c : {Case{"closed, a day less a minute later", "UNSURE", 24.0 - 1.0 / 60.0, "1.23", false},
                        Case{"closed, a day later", "UNSURE", 24.0, "1.23", true},
                        Case{"liked, same version", "LIKE", 30.0, "1.23", false},
                        Case{"liked, next version", "LIKE", 30.0, "1.24", true},
                        Case{"liked, a three-part version after it", "LIKE", 30.0, "1.23.1", true}}) {
    SCOPED_TRACE(c.Name);
    Battles(4);
    version_ = "1.23";
    // Each pass stores the prompt at the current clock time, so the hours that earlier passes
    // added do not count towards this one.
    QVUtils::StoreRateUsShown();
    engine::Prefs::SetString(QVUtils::kRateTypePref, c.RateType);
    tw_.WallClock().Advance(engine::TimeSpan::FromHours(c.HoursLater));
    version_ = c.VersionLater;
    utils_->bRateUsShownThisSession = false;
    EXPECT_EQ(utils_->RateUsCanBeShownForThisVersion(), c.Allowed);
  }
}

TEST_F(RateUsTest, YesAnswerRunsTheStoresReviewFlow) {
  auto review = std::make_shared<engine::FakeInAppReview>();
  engine::Platform::SetInAppReview(review);
  utils_->InternalRateUs();
  tw_.StepFrames(3);
  EXPECT_EQ(review->RequestCount(), 1);
  EXPECT_EQ(review->Launched().size(), 1u);

  // The flow first requests a review and launches it only if that succeeds. Now the request fails,
  // so the number of launches stays at one and the error's name is logged.
  review->SetRequestError(engine::ReviewErrorCode::ServiceUnavailable);
  utils_->InternalRateUs();
  tw_.StepFrames(3);
  EXPECT_EQ(review->Launched().size(), 1u);
  EXPECT_TRUE(tw_.Log().Contains("ServiceUnavailable"));
  engine::Platform::SetInAppReview(nullptr);
}

}  // namespace
