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
  for (const Case& c : {Case{"1", 1'000'000}, Case{"1.2", 1'002'000}, Case{"1.10", 1'010'000}, Case{"1.2.3", 1'002'003},
                        Case{"2.0.1-beta", 2'000'001}, Case{"", std::nullopt}, Case{"v1.2", std::nullopt},
                        Case{"1.x", std::nullopt}, Case{"1.1000", std::nullopt}}) {
    EXPECT_EQ(QVUtils::VersionNumber(c.Text), c.Number) << c.Text;
  }
  EXPECT_GT(*QVUtils::VersionNumber("1.10"), *QVUtils::VersionNumber("1.9"));
  EXPECT_GT(*QVUtils::VersionNumber("1.2.3"), *QVUtils::VersionNumber("1.2"));
}

class RateUsTest : public qvtest::GameFixture {
 protected:
  RateUsTest() {
    MakeInstance()->Usr->BeginPlay();
    utils_ = QV::QVGameInstance::I()->QVUtils.Get();
    QVUtils::ApplicationVersion = [this] { return version_; };
  }
  ~RateUsTest() override { QVUtils::ApplicationVersion = previous_; }

  void Battles(int count) { QV::QVGameInstance::UpdateStats(QV::Stats::TotalBattles, count, true); }
  void ShownHoursAgo(double hours) {
    HBPlugin::Persistence::SaveTimeToPersist(QVUtils::kLastRateUsShownPref,
                                             engine::WallClock::LocalNow() - engine::TimeSpan::FromHours(hours), true);
  }
  int Prompts() { return tw_.Log().Count("Rate Us called"); }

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

  review->SetRequestError(engine::ReviewErrorCode::ServiceUnavailable);
  utils_->InternalRateUs();
  tw_.StepFrames(3);
  EXPECT_EQ(review->Launched().size(), 1u);
  EXPECT_TRUE(tw_.Log().Contains("ServiceUnavailable"));
  engine::Platform::SetInAppReview(nullptr);
}

}  // namespace
