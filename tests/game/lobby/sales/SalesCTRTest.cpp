// The sales controller over lobby visits: which sales are on show, how the cycle moves through the
// priorities, what a purchase does, and the stored history record.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../LobbyTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/time/TimeSpan.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/Stats.h"
#include "game/lobby/sales/SalesCTR.h"

namespace {

using HBPlugin::FSaleData;
using HBPlugin::Item;

// The tests drive the sales controller alone, without entering the lobby: Configure sets the
// sales, and NewVisit replaces the controller and lets it decide in one step. The decision arrives
// through SalesCalculatedEvent and is kept in announcements_ for the checks. What links one visit
// to the next is the stored history and the wall clock, so the clock is moved before the visit
// that should notice it. The table of cases covers the choice of sales, and the tests after it
// cover the record itself.
FSaleData Sale(const std::string& uid, int priority, double duration, int minCombats = 0, int maxCombats = -1) {
  FSaleData sale;
  sale.UID = uid;
  sale.SalesContent = {Item("Resource", "SOFT", 1000, 0)};
  sale.Cost = Item("Resource", "HARD", 10, 0);
  sale.Duration = duration;
  sale.Priority = priority;
  sale.MinCombats = minCombats;
  sale.MaxCombats = maxCombats;
  return sale;
}

/// One lobby visit: the clock moves, the battle count is set, the controller decides; then the
/// check, then an optional purchase.
struct Visit {
  // Counted from the previous visit, so gaps add up: two visits with kHour + 1 lie 7202 seconds
  // apart from the start.
  double SecondsBefore = 0.0;
  // The default equals the threshold set in Configure, the lowest count at which sales are shown.
  int Battles = 3;
  /// Expected UIDs on show; nullopt: the callback carried no list.
  std::optional<std::vector<std::string>> Shown;
  // Empty means that nothing is bought on this visit.
  std::string Buy;
};

struct SalesCase {
  const char* Name;
  std::vector<FSaleData> Sales;
  int Simultaneous = 1;
  std::vector<Visit> Visits;
};

const double kHour = 3600.0;

// A gap of kHour + 1 ends a one-hour sale and kHour - 60 leaves it a minute. A duration of 0 means
// no countdown, so N is still on show after thirty days and leaves only when bought. The battle
// limits apply to starting: D starts at 20 battles, its upper bound, still runs at 21, and once
// ended does not start again at 22.
std::vector<SalesCase> Cases() {
  const FSaleData a = Sale("A", 1, kHour);
  const FSaleData b = Sale("B", 2, kHour);
  using V = std::vector<std::string>;
  // In BoughtSaleNeverReturns A is bought at once, so ten seconds later B takes the place. When B
  // runs out it is the only one left and starts again, and when it is bought too the callback gets
  // no list. In TwoAtOnceWithOneResumedStartsOneMore buying A frees one of two places: B resumes
  // and C fills the other. In ResumedSaleBlocksTheLowerOne the running B holds the single place
  // although A comes first by priority.
  return {
      {"BelowThresholdNoList", {a, b}, 1, {{0, 2, std::nullopt, ""}}},
      {"FirstVisitStartsLowestPriority", {a, b}, 1, {{0, 3, V{"A"}, ""}}},
      {"RunningSaleSurvivesVisits", {a, b}, 1, {{0, 3, V{"A"}, ""}, {kHour - 60, 4, V{"A"}, ""}}},
      {"CycleABA",
       {a, b},
       1,
       {{0, 3, V{"A"}, ""}, {kHour + 1, 4, V{"B"}, ""}, {kHour + 1, 5, V{"A"}, ""}, {kHour + 1, 6, V{"B"}, ""}}},
      {"BoughtSaleNeverReturns",
       {a, b},
       1,
       {{0, 3, V{"A"}, "A"},
        {10, 4, V{"B"}, ""},
        {kHour + 1, 5, V{"B"}, ""},
        {kHour + 1, 6, V{"B"}, "B"},
        {kHour + 1, 7, std::nullopt, ""}}},
      {"OpenEndedRangeFromTenthBattle",
       {Sale("C", 1, kHour, 10, -1)},
       1,
       {{0, 9, std::nullopt, ""}, {kHour + 1, 10, V{"C"}, ""}}},
      {"UpperBoundStopsStartsNotARunningSale",
       {Sale("D", 1, kHour, 0, 20)},
       1,
       {{0, 20, V{"D"}, ""}, {60, 21, V{"D"}, ""}, {kHour + 1, 22, std::nullopt, ""}}},
      {"ResumedSaleBlocksTheLowerOne",
       {a, b},
       1,
       {{0, 3, V{"A"}, ""}, {kHour + 1, 4, V{"B"}, ""}, {60, 5, V{"B"}, ""}}},
      {"TwoAtOnceWithOneResumedStartsOneMore",
       {a, b, Sale("C", 3, kHour)},
       2,
       {{0, 3, V{"A", "B"}, "A"}, {60, 4, V{"B", "C"}, ""}}},
      {"NoCountdownKeptUntilBought",
       {Sale("N", 1, 0.0), b},
       1,
       {{0, 3, V{"N"}, ""}, {30 * 24 * kHour, 4, V{"N"}, "N"}, {60, 5, V{"B"}, ""}}},
  };
}

class SalesCTRTest : public qvtest::LobbyFixture, public ::testing::WithParamInterface<SalesCase> {
 protected:
  // The configs are created before any controller, and the sales object stays empty until a test
  // calls Configure.
  void SetUp() override {
    StartGame(0);
    configs_ = engine::GameObject::Create("Configs")->AddComponent<QV::Configs>();
    configs_->AllSales = std::make_shared<QV::SalesSO>();
  }

  void Configure(const std::vector<FSaleData>& sales, int simultaneous) {
    configs_->AllSales->AllSales = sales;
    configs_->AllSales->SimultaneousSales = simultaneous;
    configs_->AllSales->TotalBattlesAmount = 3;
    // Sorted after the list is replaced, because the cycle goes by priority and not by the order
    // in which a test names its sales.
    configs_->AllSales->SortAllSales();
  }

  /// A fresh controller as a new lobby scene makes one; records every announcement.
  QV::SalesCTR* NewVisit(int battles) {
    // The previous controller is removed at once, so two of them never act on the same history
    // during the step below.
    if (object_ != nullptr) engine::DestroyImmediate(object_);
    QV::QVGameInstance::UpdateStats(QV::Stats::TotalBattles, battles, true);
    // Cleared so that the list holds this visit's announcements alone and their number can be
    // checked.
    announcements_.clear();
    object_ = engine::GameObject::Create("SalesCTR");
    auto* ctr = object_->AddComponent<QV::SalesCTR>();
    // Added before the step in which the controller decides; a later probe would miss the
    // announcement.
    ctr->SalesCalculatedEvent.Add(ctr, "probe", [this](const std::vector<FSaleData>* list) {
      std::optional<std::vector<std::string>> uids;
      // A null list becomes nullopt, which stays distinct from a list without entries.
      if (list != nullptr) {
        uids.emplace();
        for (const FSaleData& s : *list) uids->push_back(s.UID);
      }
      announcements_.push_back(uids);
    });
    tw_.Step();
    return ctr;
  }

  QV::Configs* configs_ = nullptr;
  // The object of the latest controller, kept so that the next visit can destroy it; null before
  // the first visit.
  engine::GameObject* object_ = nullptr;
  // One entry per announcement; the inner optional is empty when the callback carried no list.
  std::vector<std::optional<std::vector<std::string>>> announcements_;
};

TEST_P(SalesCTRTest, VisitsShowTheExpectedSales) {
  const SalesCase& c = GetParam();
  Configure(c.Sales, c.Simultaneous);
  for (size_t i = 0; i < c.Visits.size(); ++i) {
    const Visit& v = c.Visits[i];
    SCOPED_TRACE("visit " + std::to_string(i));
    tw_.WallClock().Advance(engine::TimeSpan::FromSeconds(v.SecondsBefore));
    // Every visit follows a restart: the history is read back from the store.
    tw_.RestartPrefs();
    QV::SalesCTR* ctr = NewVisit(v.Battles);
    ASSERT_EQ(announcements_.size(), 1u) << "decided once per visit";
    // The order of the UIDs counts as well, and nullopt matches nothing but nullopt.
    EXPECT_EQ(announcements_[0], v.Shown);
    if (!v.Buy.empty()) {
      const FSaleData* sale = configs_->AllSales->Get(v.Buy);
      ASSERT_NE(sale, nullptr);
      // The controller is told of the purchase directly; no currency is paid in these cases.
      ctr->OnSaleBought(*sale);
      EXPECT_FALSE(ctr->IsNotFinished(*sale));
      for (const FSaleData& s : ctr->ActiveSales) EXPECT_NE(s.UID, v.Buy);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cycle, SalesCTRTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SalesCase>& p) { return std::string(p.param.Name); });

// Takes over the helpers of the parameterized fixture for plain TEST_F tests. These run without a
// parameter, so they must not call GetParam.
class SalesRecordTest : public SalesCTRTest {};

TEST_F(SalesRecordTest, BelowThresholdWritesNoHistory) {
  Configure({Sale("A", 1, kHour)}, 1);
  // Two battles are one short of the three that Configure asks for.
  NewVisit(2);
  EXPECT_FALSE(engine::Prefs::HasKey(std::string(QV::SalesHistoryData::kPrefsKey) + "_cr"));
}

TEST_F(SalesRecordTest, StartsAreStoredInUtcAndEachSaleCountsFromItsOwnStart) {
  // Moves local time away from UTC before the first start is recorded, so the two cannot be
  // confused.
  tw_.WallClock().SetLocalOffset(engine::TimeSpan::FromHours(5));
  // The durations differ, so a countdown taken from the wrong sale would show in the checks below.
  Configure({Sale("A", 1, kHour), Sale("B", 2, 2 * kHour)}, 2);
  QV::SalesCTR* ctr = NewVisit(3);
  ASSERT_EQ(ctr->ActiveSales.size(), 2u);

  const nlohmann::ordered_json record = qvtest::ReadStoredRecord(QV::SalesHistoryData::kPrefsKey);
  ASSERT_TRUE(record.contains("SalesHistories")) << record.dump();
  ASSERT_EQ(record["SalesHistories"].size(), 2u);
  for (const auto& entry : record["SalesHistories"]) {
    EXPECT_EQ(qvtest::KeysOf(entry), (std::vector<std::string>{"UID", "LastShownTime", "bBought"}));
    const std::string when = entry["LastShownTime"].get<std::string>();
    // A trailing Z marks a time as UTC in ISO 8601.
    EXPECT_EQ(when.back(), 'Z') << when;
  }

  tw_.WallClock().Advance(engine::TimeSpan::FromSeconds(600));
  // 3600 - 600 leaves 3000 seconds for A, and 7200 - 600 leaves 6600 for B.
  EXPECT_NEAR(ctr->GetSecondsLeft(ctr->ActiveSales[0]), kHour - 600, 0.5);
  EXPECT_NEAR(ctr->GetSecondsLeft(ctr->ActiveSales[1]), 2 * kHour - 600, 0.5);
  // Asking about B after A does not move A's countdown.
  EXPECT_NEAR(ctr->GetSecondsLeft(ctr->ActiveSales[0]), kHour - 600, 0.5);

  // A changed time zone does not shift a running countdown.
  tw_.WallClock().SetLocalOffset(engine::TimeSpan::FromHours(-7));
  tw_.RestartPrefs();
  ctr = NewVisit(4);
  ASSERT_EQ(ctr->ActiveSales.size(), 2u);
  EXPECT_NEAR(ctr->GetSecondsLeft(ctr->ActiveSales[0]), kHour - 600, 0.5);
}

TEST_F(SalesRecordTest, PurchaseWithoutHistoryEntryStillSticks) {
  Configure({Sale("A", 1, kHour), Sale("B", 2, kHour)}, 1);
  QV::SalesCTR* ctr = NewVisit(3);
  const FSaleData b = *configs_->AllSales->Get("B");
  ctr->OnSaleBought(b);  // B was never started, e.g. the record was lost
  // One second past A's hour, so the next visit has to choose a new sale and cannot just resume A.
  tw_.WallClock().Advance(engine::TimeSpan::FromSeconds(kHour + 1));
  tw_.RestartPrefs();
  ctr = NewVisit(4);
  // A ran out; B is bought, so the cycle can only start A again.
  ASSERT_EQ(announcements_.size(), 1u);
  EXPECT_EQ(announcements_[0], (std::optional<std::vector<std::string>>{{"A"}}));
}

TEST_F(SalesRecordTest, UnknownSaleAndUnrecordedQuestions) {
  Configure({Sale("A", 1, kHour)}, 1);
  QV::SalesCTR* ctr = NewVisit(3);
  // Neither in the configured list nor in the history, so the controller has to answer without any
  // record.
  const FSaleData stranger = Sale("Z", 5, 100);
  EXPECT_FALSE(ctr->IsNotFinished(stranger));
  // Without a record the start is a default DateTime, and the time left is the sale's full
  // duration, here 100 seconds.
  EXPECT_EQ(ctr->GetSaleStartedDateTime("Z"), engine::DateTime());
  EXPECT_DOUBLE_EQ(ctr->GetSecondsLeft(stranger), 100.0);
}

}  // namespace
