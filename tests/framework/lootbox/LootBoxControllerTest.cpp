/*
 * Drives a loot-box controller through its public calls and checks the slots, rewards, events, log
 * lines and saved record that result. The fixture supplies a fake wall clock, an in-memory
 * preference store and a small catalogue. Start has to run before a test uses the controller, and
 * a second Start in the same test acts as a restart, because the clock and the store outlive the
 * controller. Boxes move from NEW through IDLE and OPENING to READY_TO_OPEN, by calls or by timer
 * steps that compare the clock with the stored start. Many tests end by comparing the saved record
 * with the slots in memory, since the two must not drift apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/json/Json.h"
#include "engine/math/Random.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "framework/lootbox/Gacha.h"
#include "framework/lootbox/LootBoxConfigSO.h"
#include "framework/lootbox/LootBoxController.h"
#include "framework/persistence/Persistence.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::FLootBox;
using HBPlugin::FLootBoxStore;
using HBPlugin::Item;
using HBPlugin::LootBoxController;
using EState = FLootBox::EState;

// Index of the supply slot, the last of the default four. A config made with three slots or fewer
// has no supply slot at all.
constexpr int kSupplySlot = 3;
constexpr int kSupplySeconds = 600;
constexpr int kCommonSeconds = 3600;

// Times on one fixed UTC day. The arguments must form a real time, because the optional result is
// dereferenced at once.
engine::DateTime At(int hour, int minute = 0, int second = 0, int millisecond = 0) {
  return *engine::DateTime::TryCreate(2024, 3, 10, hour, minute, second, millisecond, engine::DateTimeKind::Utc);
}

// The unlock time goes into MaxAmount, and Amount, the seconds already counted, starts at 0. State
// and TimeLabel keep their defaults, so a test that saves such a box sets them itself.
FLootBox CatalogueBox(const std::string& uid, int seconds, const std::string& gacha, int draws) {
  FLootBox box;
  box.UID = uid;
  box.OpenConditions = Item("Time", "SEC", 0, seconds);
  box.GACHAuid = gacha;
  box.RewardAmount = draws;
  return box;
}

// With a single entry of weight 1 each draw picks the same reward, so only the amount can vary,
// between lo and hi. Equal bounds make the result fully predictable.
HBPlugin::BoxData OneEntryTable(const std::string& uid, const std::string& reward, int lo, int hi) {
  return HBPlugin::BoxData{uid, {HBPlugin::GachaItem(Item("Resource", reward, lo, hi), 1)}};
}

// Three ordinary slots and one supply slot; one ordinary box may unlock at a time.
std::shared_ptr<HBPlugin::LootBoxConfigSO> MakeConfig(int slots = 4, int limit = 1) {
  auto config = std::make_shared<HBPlugin::LootBoxConfigSO>();
  config->StoreSettings.Slots.assign(static_cast<size_t>(slots), std::nullopt);
  FLootBox supply;
  supply.UID = "SUPPLY_CRATE";
  // The template slot names the supply box by UID alone; its time, table and draws come from the
  // catalogue entry of the same UID. The check keeps the index in range for small templates.
  if (slots > kSupplySlot) config->StoreSettings.Slots[kSupplySlot] = supply;
  config->StoreSettings.SimultaneousOpeningBoxesCount = limit;
  // BROKEN names a table that is deliberately absent from the list below, so tests can try a box
  // that has nothing to draw from.
  config->LootBoxes = {CatalogueBox("SUPPLY_CRATE", kSupplySeconds, "G_SUPPLY", 2),
                       CatalogueBox("Common", kCommonSeconds, "G_COMMON", 3), CatalogueBox("RARE", 7200, "G_RARE", 1),
                       CatalogueBox("BROKEN", 60, "G_MISSING", 1)};
  config->GACHAData.Boxes = {OneEntryTable("G_SUPPLY", "HARD", 1, 1), OneEntryTable("G_COMMON", "SOFT", 10, 20),
                             OneEntryTable("G_RARE", "HARD", 5, 5)};
  // Runs once the lists are filled. A test that swaps a reward table afterwards calls it again
  // before starting a controller.
  config->OnEnable();
  return config;
}

class LootBoxControllerTest : public testing::Test {
 protected:
  // The fixed seed makes draws repeatable. The clock stands at 10:00, which is why At(10) is the
  // expected start of a box that is started before a test moves the clock.
  void SetUp() override {
    engine::Random::InitState(7);
    clock->SetUtcNow(At(10));
  }

  /// A controller as the application instance sets one up at start-up.
  LootBoxController& Start(std::shared_ptr<HBPlugin::LootBoxConfigSO> config = MakeConfig()) {
    // The old controller goes before the new one is built, so a reference returned by an earlier
    // Start must not be used after this. A test that needs the old slots copies them first.
    if (object != nullptr) engine::DestroyImmediate(object);
    object = engine::GameObject::Create("Game");
    HBPlugin::Gacha* gacha = object->AddComponent<HBPlugin::Gacha>();
    LootBoxController* controller = object->AddComponent<LootBoxController>();
    // Data and GACHA are assigned and both listeners added before BeginPlay, so start-up already
    // has its catalogue and reward tables and the listeners miss nothing it raises.
    controller->Data = std::move(config);
    controller->GACHA = gacha;
    controller->EventOnUpdate.Add(this, "count", [this](const FLootBoxStore&) { ++updates; });
    controller->EventOnLootBoxOpenReward.Add(this, "reward",
                                             [this](const FLootBox& box, int amount, const std::vector<Item>& items) {
                                               // UIDs and amounts pile up over all openings, while
                                               // the rewards are replaced each time and so describe
                                               // only the latest one.
                                               opened.push_back(box.UID);
                                               openedAmounts.push_back(amount);
                                               rewards = items;
                                             });
    controller->BeginPlay();
    // Start-up may raise updates of its own. Clearing the count here lets tests count only what
    // they cause; the list of opened boxes is not cleared and survives a restart.
    updates = 0;
    return *controller;
  }

  /// Puts a started ordinary box into slot 0 (NEW -> IDLE -> OPENING at the current time).
  void StartCommonInSlot0(LootBoxController& c) {
    // Slot 0 must be free, or the box would land elsewhere. A failed assert in this helper ends
    // only the helper, not the test that called it.
    ASSERT_EQ(c.AddBox("COMMON"), 0);
    c.BoxAction(0, 0);
    c.BoxAction(0, 0);
    ASSERT_EQ(c.GetMyBox(0)->State, EState::OPENING);
  }

  // Reads the record back through a throwaway controller that never runs BeginPlay, so the check
  // sees what is in the preferences and not what the running controller holds in memory.
  std::optional<FLootBoxStore> Stored() const { return LootBoxController().Load(); }

  qvtest::TestWorld tw;
  std::shared_ptr<engine::FakeWallClock> clock = std::make_shared<engine::FakeWallClock>();
  // Declared after the clock it installs, because members are built in order and destroyed in
  // reverse: the scope ends while the clock still exists. The preference scope below relies on the
  // same order.
  engine::ScopedWallClock scopedClock{clock};
  std::shared_ptr<engine::MemoryPrefStore> prefStore = std::make_shared<engine::MemoryPrefStore>();
  engine::ScopedPrefs prefs{prefStore};
  engine::GameObject* object = nullptr;
  int updates = 0;
  std::vector<std::string> opened;
  std::vector<int> openedAmounts;
  std::vector<Item> rewards;
};

// With no saved record the store is built from the template. Ordinary slots start empty, but the
// supply box is ready at once, with its count already at the full 600 seconds, so a new player
// need not wait for it.
TEST_F(LootBoxControllerTest, FirstStartHandsOutTheSupplyBoxReadyAndSavesTheStore) {
  LootBoxController& c = Start();
  EXPECT_EQ(tw.Log().Count("Init new Loot boxes store for player!", engine::LogLevel::Warning), 1);
  ASSERT_EQ(c.PlayerBoxes.Slots.size(), 4u);
  for (int i = 0; i < kSupplySlot; ++i) EXPECT_EQ(c.GetMyBox(i), nullptr) << "slot " << i;
  const FLootBox* supply = c.GetMyBox(kSupplySlot);
  ASSERT_NE(supply, nullptr);
  EXPECT_EQ(supply->State, EState::READY_TO_OPEN);
  EXPECT_EQ(supply->OpenConditions.Amount, kSupplySeconds);
  EXPECT_EQ(c.PlayerBoxes.SimultaneousOpeningBoxesCount, 1);
  // The encrypted helpers add a suffix to the key they are given, so the record must appear under
  // the suffixed name and not under the plain one.
  EXPECT_TRUE(engine::Prefs::HasKey("LootBoxesKey_cr"));
  EXPECT_FALSE(engine::Prefs::HasKey("LootBoxesKey"));
  EXPECT_EQ(Stored(), c.PlayerBoxes);
}

// Pins the stored format, because records already saved have to stay readable: a renamed field or
// a renumbered state would no longer match them. The box is started at 10:00 first, so that the
// state and the time label both hold real values.
TEST_F(LootBoxControllerTest, StoredRecordKeepsTheFieldNamesOrderAndEncodings) {
  LootBoxController& c = Start();
  StartCommonInSlot0(c);
  const std::string json = HBPlugin::Persistence::LoadEncryptedText("LootBoxesKey");
  const auto parsed = engine::ParseJson(json);
  ASSERT_TRUE(parsed.ok) << json;
  const engine::Json& store = parsed.value;
  std::vector<std::string> storeKeys;
  for (const auto& [key, value] : store.items()) storeKeys.push_back(key);
  EXPECT_EQ(storeKeys, (std::vector<std::string>{"Slots", "SimultaneousOpeningBoxesCount"}));
  EXPECT_TRUE(store["Slots"][1].is_null()) << "a free slot is written as null";
  const engine::Json& box = store["Slots"][0];
  std::vector<std::string> boxKeys;
  for (const auto& [key, value] : box.items()) boxKeys.push_back(key);
  EXPECT_EQ(boxKeys,
            (std::vector<std::string>{"UID", "OpenConditions", "GACHAuid", "State", "TimeLabel", "RewardAmount"}));
  EXPECT_EQ(box["UID"], "Common");
  EXPECT_EQ(box["State"], 3) << "states are numbers";
  EXPECT_EQ(box["TimeLabel"], "2024-03-10T10:00:00.0000000Z") << "a started label is a UTC instant";
  EXPECT_EQ(box["OpenConditions"].dump(), R"({"Type":"Time","UID":"SEC","Amount":0,"MaxAmount":3600})");
  c.OpenSlot(0);
  const auto after = engine::ParseJson(HBPlugin::Persistence::LoadEncryptedText("LootBoxesKey"));
  // An emptied slot stays in the array as null. Dropping it would shift the later boxes to lower
  // indices and change the slot count that start-up compares with the template.
  EXPECT_TRUE(after.value["Slots"][0].is_null());
}

// The unlock counts whole seconds from the stored UTC start, rounded to the nearest, ties to even.
struct ReadyCase {
  int Millis;  // after the start
  EState Expected;
  int Elapsed;
  // Lets the test framework print a failing case as a sentence and not as raw bytes.
  friend void PrintTo(const ReadyCase& c, std::ostream* out) { *out << c.Millis << " ms after the start"; }
};

class LootBoxReadyTest : public LootBoxControllerTest, public testing::WithParamInterface<ReadyCase> {};

TEST_P(LootBoxReadyTest, BoxBecomesReadyAtTheExactSecond) {
  LootBoxController& c = Start();
  StartCommonInSlot0(c);
  // The clock jumps straight to the instant under test, so a single timer step has to work out the
  // elapsed time from the stored start and cannot rely on adding up earlier steps.
  clock->SetUtcNow(At(10).AddMilliseconds(GetParam().Millis));
  c.ToggleTickCoroutine(true);  // the first step runs at once
  EXPECT_EQ(c.GetMyBox(0)->State, GetParam().Expected);
  EXPECT_EQ(c.GetMyBox(0)->OpenConditions.Amount, GetParam().Elapsed);
  if (GetParam().Expected == EState::READY_TO_OPEN) {
    EXPECT_EQ(Stored(), c.PlayerBoxes) << "becoming ready is saved";
  } else {
    // The saved count stays at the 0 written when the box was started. Nothing is lost by that,
    // because the saved start is enough to work the count out again.
    EXPECT_EQ(Stored()->Slots[0]->OpenConditions.Amount, 0) << "a count alone is not saved";
  }
}

// 3599.4 s rounds down to 3599, one short of the hour. The two ties go to the even neighbour:
// 3598.5 gives 3598, still unlocking, and 3599.5 gives 3600, ready half a second early. The last
// case shows that the count is not capped at the duration: two hours give 7200.
INSTANTIATE_TEST_SUITE_P(Seconds, LootBoxReadyTest,
                         testing::Values(ReadyCase{3599400, EState::OPENING, 3599},
                                         ReadyCase{3598500, EState::OPENING, 3598},
                                         ReadyCase{3599500, EState::READY_TO_OPEN, 3600},
                                         ReadyCase{3600000, EState::READY_TO_OPEN, 3600},
                                         ReadyCase{7200000, EState::READY_TO_OPEN, 7200}),
                         [](const testing::TestParamInfo<ReadyCase>& p) {
                           return "After" + std::to_string(p.param.Millis) + "ms";
                         });

TEST_F(LootBoxControllerTest, TimeSpentWithTheGameClosedIsCaughtUpAtTheFirstTimerStep) {
  // The returned reference is used only within this statement, since the next Start destroys that
  // controller.
  StartCommonInSlot0(Start());
  // Closed for two hours: a new run, a new controller over the same stored record.
  clock->Advance(engine::TimeSpan::FromHours(2));
  LootBoxController& c = Start();
  EXPECT_EQ(tw.Log().Count("Init new Loot boxes store"), 1) << "only the first start built a store";
  EXPECT_EQ(c.GetMyBox(0)->State, EState::OPENING) << "nothing moves before the lobby's timer runs";
  c.ToggleTickCoroutine(true);
  EXPECT_EQ(c.GetMyBox(0)->State, EState::READY_TO_OPEN);
  // Start cleared the count, so this one update comes from the box becoming ready.
  EXPECT_EQ(updates, 1);
}

struct ClockBackCase {
  // Doubles as the test's name suffix, so it may hold only letters, digits and underscores.
  const char* Name;
  /// Seconds the box ran before the clock moved, and how far the clock then went back.
  int Ran;
  int Back;
  /// What the box counts after the next timer step, and how long it then still needs.
  int Counted;
  int Needs;
};

class LootBoxClockBackTest : public LootBoxControllerTest, public testing::WithParamInterface<ClockBackCase> {};

// A clock set back before the box's start used to store a negative count: the box then needed
// its whole time plus the difference.
TEST_P(LootBoxClockBackTest, ABoxNeverNeedsMoreThanItsDuration) {
  const ClockBackCase& p = GetParam();
  LootBoxController& c = Start();
  StartCommonInSlot0(c);
  clock->Advance(engine::TimeSpan::FromSeconds(p.Ran));
  // The first step runs at once and counts the seconds in Ran. The timer then stays on, so the
  // step after the clock moves back starts from a box that already has progress.
  c.ToggleTickCoroutine(true);
  clock->Advance(engine::TimeSpan::FromSeconds(-p.Back));
  // 25 frames of 0.05 s make 1.25 s of world time, enough to carry the timer past its one-second
  // wait. The fake wall clock does not move meanwhile, so the counted seconds depend only on the
  // jumps made by the test.
  const auto aSecond = [this] {
    for (int frame = 0; frame < 25; ++frame) tw.World().Step(0.05f);
  };
  aSecond();
  const FLootBox& box = *c.GetMyBox(0);
  EXPECT_EQ(box.OpenConditions.Amount, p.Counted);
  EXPECT_EQ(box.OpenConditions.MaxAmount - box.OpenConditions.Amount, p.Needs);
  EXPECT_LE(box.TimeLabel, clock->UtcNow()) << "the start is never in the future";
  const std::optional<FLootBoxStore> stored = Stored();
  ASSERT_TRUE(stored.has_value());
  ASSERT_FALSE(FLootBoxStore::IsFree(stored->Slots[0]));
  // The corrected start has to reach the record too. Otherwise a restart would read the old start,
  // which may lie in the future, and the long wait would return.
  EXPECT_EQ(stored->Slots[0]->TimeLabel, box.TimeLabel) << "a moved start is stored";

  // Exactly what it still needs later, the box is ready.
  clock->Advance(engine::TimeSpan::FromSeconds(p.Needs));
  aSecond();
  EXPECT_EQ(c.GetMyBox(0)->State, EState::READY_TO_OPEN);
}

// Going back 200 of 600 s leaves 400 counted and 3200 to go. Going back exactly 600 s lands on the
// start, so nothing is counted. Going back 4000 s lands 3400 s before the start; the start then
// moves to the present, and the box needs 3600 s, not 7000. The last case does the same to a box
// that had not yet run.
INSTANTIATE_TEST_SUITE_P(Clocks, LootBoxClockBackTest,
                         testing::Values(ClockBackCase{"BackWithinTheRunCountsLess", 600, 200, 400, kCommonSeconds - 400},
                                         ClockBackCase{"BackToTheStartCountsZero", 600, 600, 0, kCommonSeconds},
                                         ClockBackCase{"BackBeforeTheStartRestartsFromNow", 600, 4000, 0,
                                                       kCommonSeconds},
                                         ClockBackCase{"BackADayBeforeAFreshStart", 0, 86400, 0, kCommonSeconds}),
                         [](const testing::TestParamInfo<ClockBackCase>& c) { return std::string(c.param.Name); });

TEST_F(LootBoxControllerTest, TimerStepsOncePerSecondWhileTheLobbyRuns) {
  LootBoxController& c = Start();
  StartCommonInSlot0(c);
  // Leaves three seconds to go, so the step that runs on switching the timer on counts 3597 and
  // the box must still be unlocking.
  clock->Advance(engine::TimeSpan::FromSeconds(kCommonSeconds - 3));
  c.ToggleTickCoroutine(true);
  EXPECT_EQ(c.GetMyBox(0)->OpenConditions.Amount, kCommonSeconds - 3);
  int frames = 0;
  // Each pass moves the wall clock and the world by the same 50 ms, since the count reads one and
  // the timer's wait runs on the other. Three seconds are 60 passes, and the bounds below allow
  // for where the timer's steps fall. The limit of 600 ends the loop if the box never becomes
  // ready.
  while (c.GetMyBox(0)->State != EState::READY_TO_OPEN && frames < 600) {
    clock->Advance(engine::TimeSpan::FromMilliseconds(50));
    tw.World().Step(0.05f);
    ++frames;
  }
  EXPECT_EQ(c.GetMyBox(0)->State, EState::READY_TO_OPEN);
  EXPECT_GE(frames, 55) << "about three seconds of steps";
  EXPECT_LE(frames, 85);
  EXPECT_EQ(Stored(), c.PlayerBoxes);
}

// The timer writes nothing while boxes only count their seconds; a box becoming ready is saved.
TEST_F(LootBoxControllerTest, TimerStepsWriteNothingUntilABoxBecomesReady) {
  LootBoxController& c = Start();
  StartCommonInSlot0(c);
  c.ToggleTickCoroutine(true);
  // Flushing first gives a clean starting point: from here on, unsaved changes can only mean that
  // something set a preference during the timer steps.
  ASSERT_TRUE(prefStore->Save());
  ASSERT_FALSE(prefStore->HasUnsavedChanges());
  const std::string storedBefore = engine::Prefs::GetString("LootBoxesKey_cr");
  updates = 0;

  // A minute of lobby time at 20 frames a second: the count moves, nothing is written.
  for (int frame = 0; frame < 1200; ++frame) {
    clock->Advance(engine::TimeSpan::FromMilliseconds(50));
    tw.World().Step(0.05f);
  }
  // 1200 frames of 50 ms are 60 seconds. The count in memory follows them, while the stored text,
  // the unsaved flag and the update count all stay as they were.
  EXPECT_EQ(c.GetMyBox(0)->OpenConditions.Amount, 60);
  EXPECT_EQ(c.GetMyBox(0)->State, EState::OPENING);
  EXPECT_FALSE(prefStore->HasUnsavedChanges()) << "no preference was set";
  EXPECT_EQ(engine::Prefs::GetString("LootBoxesKey_cr"), storedBefore);
  EXPECT_EQ(updates, 0);

  // The rest of the hour passes (the game in a battle, the timer off); the next step marks it.
  clock->Advance(engine::TimeSpan::FromSeconds(kCommonSeconds));
  // The clock is already past the hour, so one more timer step, reached within these 1.25 s, is
  // enough to mark the box ready.
  for (int frame = 0; frame < 25; ++frame) tw.World().Step(0.05f);
  EXPECT_EQ(c.GetMyBox(0)->State, EState::READY_TO_OPEN);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(prefStore->HasUnsavedChanges()) << "becoming ready is written and flushed";
  EXPECT_EQ(Stored(), c.PlayerBoxes) << "becoming ready is saved";
}

TEST_F(LootBoxControllerTest, TimerHandleIsClearedWhenItsRoutineEnds) {
  LootBoxController& c = Start();
  // Switching off a timer that is not running is reported and changes nothing, as is switching on
  // one that already runs.
  c.ToggleTickCoroutine(false);
  EXPECT_EQ(tw.Log().Count("Unable to stop coroutine: Tick Coroutine is not running!", engine::LogLevel::Error), 1);
  c.ToggleTickCoroutine(true);
  c.ToggleTickCoroutine(true);
  EXPECT_EQ(tw.Log().Count("Tick Coroutine is already running!", engine::LogLevel::Error), 1);
  EXPECT_TRUE(c.IsTicking());

  // Deactivating the object ends the routine; switching the timer on again must work.
  object->SetActive(false);
  // Reactivating does not bring the routine back, so IsTicking has to say false here. If it went
  // by an old handle, the next call to switch the timer on would be refused as already running.
  object->SetActive(true);
  EXPECT_FALSE(c.IsTicking());
  c.ToggleTickCoroutine(true);
  EXPECT_TRUE(c.IsTicking());
  EXPECT_EQ(tw.Log().Count("Tick Coroutine is already running!"), 1) << "no stale handle blocks the restart";
  c.ToggleTickCoroutine(false);
  EXPECT_FALSE(c.IsTicking());
  EXPECT_FALSE(c.TickCoroutineHandle);
}

// A speed-up does not add to the count but moves the start back, and the count follows from it.
// From 10:00 the first 1800 s give a start of 9:30 and a count of 1800; the second give 9:00 and
// 3600, which is the whole duration, so the box becomes ready.
TEST_F(LootBoxControllerTest, SpeedUpMovesTheStartEarlierAndCanFinishTheUnlock) {
  LootBoxController& c = Start();
  StartCommonInSlot0(c);
  updates = 0;
  EXPECT_TRUE(c.SpeedUp(0, 1800));
  EXPECT_EQ(c.GetMyBox(0)->State, EState::OPENING);
  EXPECT_EQ(c.GetMyBox(0)->OpenConditions.Amount, 1800);
  EXPECT_EQ(c.GetMyBox(0)->TimeLabel, At(9, 30));
  EXPECT_EQ(updates, 1);

  EXPECT_TRUE(c.SpeedUp(0, 1800));
  EXPECT_EQ(c.GetMyBox(0)->State, EState::READY_TO_OPEN);
  // One update came from the first call. The second call adds two, one for the moved start and one
  // for the box becoming ready.
  EXPECT_EQ(updates, 3) << "a speed-up that finishes the unlock raises the update twice";

  EXPECT_FALSE(c.SpeedUp(0, -60)) << "a negative speed-up is refused";
  // Slot 0 still holds the ready box, so this one goes into slot 1. It is NEW and has no start to
  // move, so even a huge speed-up must not make it ready.
  ASSERT_EQ(c.AddBox("RARE"), 0 + 1);
  EXPECT_FALSE(c.SpeedUp(1, 100000)) << "a box that was never started is left alone";
  EXPECT_EQ(c.GetMyBox(1)->State, EState::NEW);
  EXPECT_EQ(Stored(), c.PlayerBoxes);
}

TEST_F(LootBoxControllerTest, OpeningLimitCountsOnlyOrdinaryBoxesStillUnlocking) {
  LootBoxController& c = Start();
  StartCommonInSlot0(c);
  ASSERT_EQ(c.AddBox("RARE"), 1);
  // The box is taken out of NEW first, so the refusal that follows comes from the limit and not
  // from the state of the box.
  c.SetIdle(1);
  EXPECT_TRUE(c.OpeningLimitReached());
  EXPECT_FALSE(c.StartOpen(1));
  EXPECT_EQ(tw.Log().Count("Simultaneous opening boxes limit reached!", engine::LogLevel::Error), 1);
  EXPECT_EQ(c.GetMyBox(1)->State, EState::IDLE);

  // The supply box does not count against the limit and is not held back by it.
  c.OpenSlot(kSupplySlot);
  EXPECT_EQ(c.GetMyBox(kSupplySlot)->State, EState::OPENING);
  // With false the supply box is counted as well, giving 2; with true it is left out, giving 1,
  // and that is the figure the limit is about.
  EXPECT_EQ(c.OpeningBoxAmount(false), 2);
  EXPECT_EQ(c.OpeningBoxAmount(true), 1);

  c.SpeedUp(0, kCommonSeconds);  // ready, not yet opened: it no longer counts
  EXPECT_FALSE(c.OpeningLimitReached());
  EXPECT_TRUE(c.StartOpen(1));
  EXPECT_EQ(c.GetMyBox(1)->State, EState::OPENING);
}

TEST_F(LootBoxControllerTest, StartingABoxAgainDoesNotThrowAwayItsUnlockTime) {
  LootBoxController& c = Start();
  StartCommonInSlot0(c);
  // Twenty minutes pass first, so a wrongly restarted unlock would show a start of 10:20 and not
  // 10:00.
  clock->Advance(engine::TimeSpan::FromMinutes(20));
  EXPECT_FALSE(c.StartOpen(0));
  EXPECT_EQ(c.GetMyBox(0)->TimeLabel, At(10)) << "the start is kept";
  EXPECT_FALSE(c.StartOpen(kSupplySlot)) << "a ready box is not restarted either";
  EXPECT_EQ(c.GetMyBox(kSupplySlot)->State, EState::READY_TO_OPEN);
  EXPECT_EQ(tw.Log().Count("its unlock is not restarted", engine::LogLevel::Error), 2);
  EXPECT_FALSE(c.StartOpen(2));
  // The text is compared exactly as the controller logs it, spelling included, so changing the
  // message there means changing it here.
  EXPECT_EQ(tw.Log().Count("Unablet o fidn box in slot! 2", engine::LogLevel::Error), 1);
}

TEST_F(LootBoxControllerTest, OpeningAReadyBoxRewardsWhileItIsStillInItsSlotThenFreesIt) {
  LootBoxController& c = Start();
  StartCommonInSlot0(c);
  c.SpeedUp(0, kCommonSeconds);
  bool stillThere = false;
  // A second listener under its own name looks into the slot while the reward event is being
  // raised. It shows the order listeners may count on: reward first, then the slot is freed.
  c.EventOnLootBoxOpenReward.Add(
      this, "peek", [&](const FLootBox&, int, const std::vector<Item>&) { stillThere = c.GetMyBox(0) != nullptr; });
  EXPECT_TRUE(c.OpenSlot(0));
  EXPECT_TRUE(stillThere);
  EXPECT_EQ(opened, (std::vector<std::string>{"Common"}));
  // The amount passed to the listener is the number of boxes opened, not the number of draws; the
  // three draws show up as three rewards.
  EXPECT_EQ(openedAmounts, (std::vector<int>{1}));
  ASSERT_EQ(rewards.size(), 3u) << "RewardAmount draws per box";
  for (const Item& reward : rewards) {
    EXPECT_EQ(reward.UID, "SOFT");
    EXPECT_GE(reward.Amount, 10);
    EXPECT_LE(reward.Amount, 20);
  }
  EXPECT_EQ(c.GetMyBox(0), nullptr);
  EXPECT_EQ(c.FreeSlotIndex(), 0);
  EXPECT_EQ(Stored(), c.PlayerBoxes);
}

TEST_F(LootBoxControllerTest, OpeningASupplyBoxRestartsItsUnlockAtOnce) {
  LootBoxController& c = Start();
  // Moving to 10:05 makes the restart visible: the new start must be the moment of opening, not
  // the time the controller began.
  clock->Advance(engine::TimeSpan::FromMinutes(5));
  EXPECT_TRUE(c.OpenSlot(kSupplySlot));
  EXPECT_EQ(opened, (std::vector<std::string>{"SUPPLY_CRATE"}));
  // The supply box draws twice from a table that gives exactly 1. A drawn reward carries its
  // amount in Amount and has 0 in MaxAmount, unlike the table entry, where the two are the bounds.
  EXPECT_EQ(rewards, (std::vector<Item>{Item("Resource", "HARD", 1, 0), Item("Resource", "HARD", 1, 0)}));
  const FLootBox* supply = c.GetMyBox(kSupplySlot);
  ASSERT_NE(supply, nullptr);
  EXPECT_EQ(supply->State, EState::OPENING);
  EXPECT_EQ(supply->OpenConditions.Amount, 0);
  EXPECT_EQ(supply->TimeLabel, clock->UtcNow());
  // It yields again one unlock period later.
  clock->Advance(engine::TimeSpan::FromSeconds(kSupplySeconds));
  c.ToggleTickCoroutine(true);
  // The pointer taken earlier still serves, because the restart and the timer step change the box
  // inside its slot and do not replace it.
  EXPECT_EQ(supply->State, EState::READY_TO_OPEN);
}

// OpenSlot does not look at the state, so callers decide whether opening is due. Only a free slot
// or an index out of range is refused, each with its own log line.
TEST_F(LootBoxControllerTest, OpenSlotOpensWhateverTheSlotHoldsAndRefusesOnlyFreeSlots) {
  LootBoxController& c = Start();
  EXPECT_FALSE(c.OpenSlot(1));
  EXPECT_EQ(tw.Log().Count("holds no box; nothing is opened", engine::LogLevel::Error), 1);
  EXPECT_FALSE(c.OpenSlot(99));
  EXPECT_EQ(tw.Log().Count("GetMyBox -> Bad Parameters!", engine::LogLevel::Error), 1);
  EXPECT_TRUE(opened.empty());

  // A caller that paid (or showed an advertisement) and then opens must get the box, in any state.
  ASSERT_EQ(c.AddBox("RARE"), 0);
  EXPECT_TRUE(c.OpenSlot(0)) << "a NEW box, as the battle's won-box offer opens it";
  // Works only because opening the NEW box freed slot 0 just before; the helper expects its box to
  // land there.
  StartCommonInSlot0(c);
  EXPECT_TRUE(c.OpenSlot(0)) << "an OPENING box, as the popup's open-now opens it";
  EXPECT_EQ(opened, (std::vector<std::string>{"RARE", "Common"}));
  EXPECT_EQ(c.GetMyBox(0), nullptr);

  // The slot views' own tap opens only a ready box: BoxAction speeds an unlocking one up instead.
  c.OpenSlot(kSupplySlot);
  ASSERT_EQ(c.GetMyBox(kSupplySlot)->State, EState::OPENING);
  // The box is unlocking, so the tap is a speed-up of zero seconds and opens nothing. The count of
  // three stands for RARE, Common and the one supply opening above.
  c.BoxAction(kSupplySlot, 0);
  EXPECT_EQ(opened.size(), 3u) << "no free second opening of a restarted supply box";
}

// Opening at once for hard currency: the box opens and the price is taken, or neither happens.
struct PayAndOpenCase {
  const char* Name;
  // No entry and an entry of 0 are separate cases for the wallet, hence the -1. Where the
  // shortfall is worked out, both count as owning nothing.
  int HardOwned;       // the player's "HARD" before; -1 for no entry at all
  int Price;
  std::function<void(LootBoxController&)> Prepare;  // puts the box (or none) into slot 0
  bool Opens;
  friend void PrintTo(const PayAndOpenCase& c, std::ostream* out) { *out << c.Name; }
};

class LootBoxPayAndOpenTest : public LootBoxControllerTest, public testing::WithParamInterface<PayAndOpenCase> {};

// Covers the payment rule for the cases below. The slots are copied after Prepare, so the
// comparison shows only what the payment call changed, and the saved record must match the slots
// in memory whichever way it went.
TEST_P(LootBoxPayAndOpenTest, OpensAndPaysOrDoesNeither) {
  const PayAndOpenCase& param = GetParam();
  LootBoxController& c = Start();
  param.Prepare(c);
  HBPlugin::ItemStore wallet;
  if (param.HardOwned >= 0) wallet.Add(Item("Resource", "HARD", param.HardOwned, 0));
  const FLootBoxStore slotsBefore = c.PlayerBoxes;
  const bool hadBox = c.GetMyBox(0) != nullptr;

  Item remained;
  const bool result = c.PayAndOpenSlot(0, wallet, Item("Resource", "HARD", param.Price, 0), remained);

  const Item* hard = wallet.Get("Resource", "HARD");
  const int hardAfter = hard != nullptr ? hard->Amount : -1;
  EXPECT_EQ(result, param.Opens);
  if (param.Opens) {
    EXPECT_EQ(opened.size(), 1u) << "opened once";
    EXPECT_EQ(hardAfter, param.HardOwned - param.Price) << "paid exactly the price";
    // The last argument has two meanings. After a purchase it holds what is left, 200 when 1800 is
    // paid from 2000; when the player cannot afford it, it holds what is missing.
    EXPECT_EQ(remained.Amount, hardAfter);
    EXPECT_EQ(c.GetMyBox(0), nullptr) << "the ordinary box left its slot";
  } else {
    EXPECT_TRUE(opened.empty()) << "nothing opened";
    EXPECT_EQ(hardAfter, param.HardOwned) << "nothing paid";
    EXPECT_EQ(c.PlayerBoxes, slotsBefore) << "the slots are as they were";
    // The shortfall is checked only if there was a box and too little currency: owning 1799 of
    // 1800 reports 1, and no entry at all reports the full 1800. After other refusals the value is
    // left unchecked.
    if (hadBox && param.HardOwned < param.Price) {
      EXPECT_EQ(remained.Amount, param.Price - std::max(param.HardOwned, 0)) << "the shortfall is reported";
    }
  }
  EXPECT_EQ(Stored(), c.PlayerBoxes);
}

void NewRareBox(LootBoxController& c) { ASSERT_EQ(c.AddBox("RARE"), 0); }
void UnlockingCommonBox(LootBoxController& c) {
  ASSERT_EQ(c.AddBox("COMMON"), 0);
  // A box must leave NEW before its unlock starts. With a limit of one, this helper also needs
  // every other ordinary box to be past unlocking.
  c.SetIdle(0);
  c.StartOpen(0);
}
void ReadyCommonBox(LootBoxController& c) {
  UnlockingCommonBox(c);
  c.SpeedUp(0, kCommonSeconds);
}
// Adding such a box succeeds, because AddBox looks only for the catalogue entry; the absent table
// matters once the box is to be opened.
void BoxWithoutRewardTable(LootBoxController& c) { ASSERT_EQ(c.AddBox("BROKEN"), 0); }
void NoBox(LootBoxController&) {}

// The accepted cases cover an unlocking, a new and a ready box, with the currency above, equal to
// and far above the price. Each refused case has a single cause: 1799 against 1800, no entry, no
// box, no table, or a price below zero, which would otherwise add currency.
INSTANTIATE_TEST_SUITE_P(
    Cases, LootBoxPayAndOpenTest,
    testing::Values(PayAndOpenCase{"UnlockingBoxEnoughCurrency", 2000, 1800, UnlockingCommonBox, true},
                    PayAndOpenCase{"NewBoxExactlyThePrice", 1800, 1800, NewRareBox, true},
                    PayAndOpenCase{"ReadyBox", 10, 1, ReadyCommonBox, true},
                    PayAndOpenCase{"NotEnoughCurrency", 1799, 1800, UnlockingCommonBox, false},
                    PayAndOpenCase{"NoCurrencyEntry", -1, 1800, UnlockingCommonBox, false},
                    PayAndOpenCase{"EmptySlot", 5000, 1800, NoBox, false},
                    PayAndOpenCase{"BoxWithoutRewardTable", 5000, 1800, BoxWithoutRewardTable, false},
                    PayAndOpenCase{"NegativePrice", 5000, -10, UnlockingCommonBox, false}),
    [](const testing::TestParamInfo<PayAndOpenCase>& param) { return param.param.Name; });

TEST_F(LootBoxControllerTest, PayAndOpenNeverChargesForABoxThatDidNotOpen) {
  LootBoxController& c = Start();
  UnlockingCommonBox(c);
  int paid = 0;
  int asked = 0;
  // The first hook answers whether the price can be paid and the second takes it. Splitting them
  // lets the controller refuse before anything opens and still charge only after the box has
  // opened.
  LootBoxController::FOpenNowPayment payment{[&] {
                                               ++asked;
                                               return true;
                                             },
                                             [&] {
                                               // The box is open by the time the price is taken.
                                               EXPECT_EQ(opened.size(), 1u);
                                               ++paid;
                                               return true;
                                             }};
  EXPECT_TRUE(c.PayAndOpenSlot(0, payment));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(paid, 1);

  // A payment that fails once the box is open is reported and not charged.
  UnlockingCommonBox(c);
  // The result is still true, because the box has been opened and its rewards handed out by the
  // time the second hook fails. The failure therefore appears only in the log.
  EXPECT_TRUE(c.PayAndOpenSlot(0, {[] { return true; }, [] { return false; }}));
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(tw.Log().Count("its payment failed afterwards", engine::LogLevel::Error), 1);

  // Without both hooks nothing happens.
  UnlockingCommonBox(c);
  // The missing first hook is enough for a refusal. The second hook would raise the paid count if
  // it ran, so the count staying at 1 shows it was not called.
  EXPECT_FALSE(c.PayAndOpenSlot(0, {nullptr, [&] { return ++paid > 0; }}));
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(paid, 1);

  // A box outside the slots follows the same rule.
  FLootBox rare = FLootBox::CopyOf(c.Data->GetBox("RARE"));
  // Three reasons to refuse, one per line: the player cannot pay, the number of boxes is zero, or
  // the table does not exist. None of them may reach the payment hook or open a box.
  EXPECT_FALSE(c.PayAndOpenBox(rare, 2, {[] { return false; }, [&] { return ++paid > 0; }}));
  EXPECT_FALSE(c.PayAndOpenBox(rare, 0, {[] { return true; }, [&] { return ++paid > 0; }}));
  EXPECT_FALSE(c.PayAndOpenBox(*c.Data->GetBox("BROKEN"), 1, {[] { return true; }, [&] { return ++paid > 0; }}));
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(paid, 1);
  EXPECT_TRUE(c.PayAndOpenBox(rare, 2, {[] { return true; }, [&] { return ++paid > 0; }}));
  EXPECT_EQ(opened.back(), "RARE");
  EXPECT_EQ(openedAmounts.back(), 2);
  // Two boxes with one draw each give two rewards, in one opening and for one payment.
  EXPECT_EQ(rewards.size(), 2u);
  EXPECT_EQ(paid, 2);
}

// Damaged weights in a box's reward table never leave the player who opens it empty-handed.
TEST_F(LootBoxControllerTest, OpeningABoxWhoseTableHasNegativeWeightsStillRewards) {
  // In the first table the negative entry must never be drawn, so only SOFT comes out. In the
  // second there is no positive weight to draw by, yet each draw still gives its entry, at the
  // lower bound: 5 out of 5 to 9.
  const struct {
    const char* Name;
    std::vector<HBPlugin::GachaItem> Entries;
  } tables[] = {
      {"one negative in a positive total",
       {HBPlugin::GachaItem(Item("Resource", "SOFT", 5, 5), 40), HBPlugin::GachaItem(Item("Resource", "HARD", 1, 1), -1)}},
      {"only negative weights", {HBPlugin::GachaItem(Item("Resource", "SOFT", 5, 9), -2)}},
  };
  for (const auto& table : tables) {
    SCOPED_TRACE(table.Name);
    auto config = MakeConfig();
    // Index 1 is the place of G_COMMON in the list MakeConfig builds, the table that the Common
    // box draws from.
    config->GACHAData.Boxes[1] = HBPlugin::BoxData{"G_COMMON", table.Entries};
    config->OnEnable();
    LootBoxController& c = Start(config);
    opened.clear();
    UnlockingCommonBox(c);
    c.SpeedUp(0, kCommonSeconds);
    // Opening also empties slot 0 in the saved record, which the next table needs: its Start reads
    // the same record and its Common box must land in slot 0 again.
    ASSERT_TRUE(c.OpenSlot(0));
    ASSERT_EQ(rewards.size(), 3u) << "one reward per draw";
    for (const Item& reward : rewards) EXPECT_EQ(reward, Item("Resource", "SOFT", 5, 0));
  }
}

TEST_F(LootBoxControllerTest, BoxActionDoesTheOneStepThatSuitsTheState) {
  LootBoxController& c = Start();
  ASSERT_EQ(c.AddBox("common"), 0) << "catalogue lookups ignore case";
  EXPECT_EQ(c.GetMyBox(0)->UID, "Common");
  // The same 600 is passed at each step, but only the last one uses it. The count of 600
  // afterwards shows that accepting and starting the box ignored the amount.
  const struct {
    EState Before;
    EState After;
  } steps[] = {{EState::NEW, EState::IDLE}, {EState::IDLE, EState::OPENING}, {EState::OPENING, EState::OPENING}};
  for (const auto& step : steps) {
    ASSERT_EQ(c.GetMyBox(0)->State, step.Before);
    c.BoxAction(0, 600);
    EXPECT_EQ(c.GetMyBox(0)->State, step.After) << HBPlugin::ToString(step.Before);
  }
  EXPECT_EQ(c.GetMyBox(0)->OpenConditions.Amount, 600) << "an unlocking box is sped up by the amount";
  // Another 3600 s on top of 600 is more than the duration, so the box is ready but still closed;
  // opening it takes one more action.
  c.BoxAction(0, kCommonSeconds);
  EXPECT_EQ(c.GetMyBox(0)->State, EState::READY_TO_OPEN);
  c.BoxAction(0, 0);
  EXPECT_EQ(c.GetMyBox(0), nullptr) << "a ready box is opened";
  EXPECT_EQ(opened, (std::vector<std::string>{"Common"}));
  c.BoxAction(0, 0);  // a free slot: nothing
  // An index out of range is ignored like a free slot, so the number of opened boxes stays at one.
  c.BoxAction(-1, 0);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(LootBoxControllerTest, AddBoxFillsTheFirstFreeSlotOrReportsWhyNot) {
  LootBoxController& c = Start();
  EXPECT_EQ(c.AddBox("NOPE"), -1);
  EXPECT_EQ(tw.Log().Count("Unable to find loot box by UID: NOPE", engine::LogLevel::Error), 1);
  EXPECT_EQ(c.AddBox("RARE"), 0);
  EXPECT_EQ(c.AddBox("RARE"), 1);
  EXPECT_EQ(c.AddBox("RARE"), 2);
  // Slots 0 to 2 are full and slot 3 belongs to the supply box, so there is no room. The result is
  // -1, the same as for an unknown UID, and only the log tells the two apart.
  EXPECT_EQ(c.AddBox("RARE"), -1);
  EXPECT_EQ(tw.Log().Count("There is no free slot!", engine::LogLevel::Error), 1);
  const FLootBox* box = c.GetMyBox(2);
  EXPECT_EQ(box->State, EState::NEW);
  EXPECT_NE(box, c.Data->GetBox("RARE")) << "slots hold copies, never the catalogue's entry";
  EXPECT_EQ(Stored(), c.PlayerBoxes);
}

TEST_F(LootBoxControllerTest, BothFreeSlotCountsAgreeOnBoxesWithoutAUid) {
  LootBoxController& c = Start();
  // A box with an empty UID counts as free. The slot search, the free count and GetMyBox must all
  // agree on that, or AddBox would stop early or a caller would be handed a box without a name.
  c.PlayerBoxes.Slots[1] = FLootBox();  // an entry that is there but names no box
  EXPECT_EQ(c.FreeSlotIndex(), 0);
  EXPECT_EQ(c.FreeSlotsAmount(), 3);
  EXPECT_EQ(c.GetMyBox(1), nullptr);
  int added = 0;
  while (c.AddBox("RARE") >= 0) ++added;
  // Slots 0, 1 and 2 are filled; the nameless entry in slot 1 is overwritten like an empty one.
  EXPECT_EQ(added, 3) << "as many boxes fit as FreeSlotsAmount said";
  EXPECT_EQ(c.FreeSlotsAmount(), 0);
}

TEST_F(LootBoxControllerTest, OpenBoxDrawsPerBoxAndTouchesNoSlot) {
  LootBoxController& c = Start();
  const FLootBoxStore before = c.PlayerBoxes;
  FLootBox copy = *c.Data->GetBox("COMMON");
  c.OpenBox(copy, 4);
  EXPECT_EQ(rewards.size(), 12u) << "4 boxes x 3 draws";
  EXPECT_EQ(openedAmounts, (std::vector<int>{4}));
  // A null box raises no reward event at all, so the list of opened boxes keeps its single entry.
  c.OpenBox(nullptr, 3);
  EXPECT_EQ(opened.size(), 1u) << "a null box does nothing";
  c.OpenBox(*c.Data->GetBox("BROKEN"), 1);
  // The rewards held 12 items before this, so finding them empty shows that the event was raised
  // with nothing in it. OpenBox behaves differently here from the paying calls, which refuse such
  // a box beforehand.
  EXPECT_TRUE(rewards.empty());
  EXPECT_EQ(tw.Log().Count("no reward table 'G_MISSING'", engine::LogLevel::Error), 1);
  // Two billion boxes of two billion draws multiply to far more than an int can hold. The number
  // of draws has to be limited without overflowing on the way, and the result is exactly the cap.
  copy.RewardAmount = 2000000000;
  c.OpenBox(copy, 2000000000);
  EXPECT_EQ(rewards.size(), static_cast<size_t>(LootBoxController::kMaxDrawsPerOpen));
  EXPECT_EQ(c.PlayerBoxes, before);
}

// The changes build on one another and have to stay in this order: the box is added to slot 0,
// accepted, started and sped up, and the same slot is emptied at the end. The record is read back
// after each step, so a missing save is reported by name.
TEST_F(LootBoxControllerTest, EveryChangeIsSavedAtOnce) {
  LootBoxController& c = Start();
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"add", [&] { c.AddBox("COMMON"); }},
      {"idle", [&] { c.SetIdle(0); }},
      {"start", [&] { c.StartOpen(0); }},
      {"speed up", [&] { c.SpeedUp(0, 100); }},
      {"open supply", [&] { c.OpenSlot(kSupplySlot); }},
      {"remove", [&] { c.RemoveBoxFromSlot(0); }},
  };
  for (const auto& [name, change] : changes) {
    change();
    EXPECT_EQ(Stored(), c.PlayerBoxes) << "after " << name;
  }
}

// What a start does with each kind of saved slot, slot by slot against the template.
TEST_F(LootBoxControllerTest, SavedSlotsAreReconciledWithTheTemplate) {
  // Five slots: three ordinary ones, the supply slot, and a fixed slot for RARE, which is not a
  // supply box. The saved record has five slots as well, so start-up treats it as the same layout
  // and reconciles it without building a new store.
  auto config = MakeConfig(5);
  FLootBox fixedRare;
  fixedRare.UID = "RARE";
  config->StoreSettings.Slots[4] = fixedRare;

  FLootBoxStore saved;
  saved.Slots.resize(5);
  saved.Slots[0] = CatalogueBox("SUPPLY_OLD", 10, "G_SUPPLY", 9);  // supply box in an ordinary slot
  saved.Slots[1] = CatalogueBox("Common", kCommonSeconds, "G_COMMON", 3);
  saved.Slots[1]->State = EState::OPENING;
  saved.Slots[1]->TimeLabel = At(9);
  // The time of 99 s, the seven draws and the table differ from the catalogue on purpose, so each
  // check below can tell which side a value came from. The 120 counted seconds fit the start two
  // minutes before 10:00.
  saved.Slots[kSupplySlot] = CatalogueBox("SUPPLY_CRATE", 99, "G_OLD", 7);  // stale settings
  saved.Slots[kSupplySlot]->State = EState::OPENING;
  saved.Slots[kSupplySlot]->TimeLabel = At(9, 58);
  saved.Slots[kSupplySlot]->OpenConditions.Amount = 120;
  saved.Slots[4] = CatalogueBox("Common", 5, "G_COMMON", 3);  // a fixed slot always holds its box
  // Saved under the key the controller reads, before it starts, so BeginPlay finds it as an
  // earlier run's record.
  HBPlugin::Persistence::SaveEncrypted("LootBoxesKey", saved);

  LootBoxController& c = Start(config);
  EXPECT_EQ(tw.Log().Count("Init new Loot boxes store"), 0);
  EXPECT_EQ(c.GetMyBox(0), nullptr) << "a supply box outside a supply slot is removed";
  EXPECT_EQ(*c.GetMyBox(1), *saved.Slots[1]) << "an ordinary box stays as saved";
  const FLootBox& supply = *c.GetMyBox(kSupplySlot);
  EXPECT_EQ(supply.State, EState::OPENING);
  EXPECT_EQ(supply.TimeLabel, At(9, 58));
  EXPECT_EQ(supply.GACHAuid, "G_OLD") << "the saved box keeps its own table";
  // The duration is raised from 99 to the catalogue's 600 s while the 120 counted seconds stay, so
  // the box needs another 480.
  EXPECT_EQ(supply.OpenConditions, Item("Time", "SEC", 120, kSupplySeconds)) << "catalogue time, own progress";
  EXPECT_EQ(supply.RewardAmount, 2);
  // The saved Common box is replaced, because the template decides what a fixed slot holds. Its
  // duration becomes the 7200 s of RARE.
  EXPECT_EQ(c.GetMyBox(4)->UID, "RARE") << "a fixed slot is refreshed from the catalogue";
  EXPECT_EQ(c.GetMyBox(4)->OpenConditions.MaxAmount, 7200);
}

// A supply box found waiting (NONE or IDLE) at start-up starts unlocking at once, from now; one
// already unlocking keeps its start.
TEST_F(LootBoxControllerTest, StartUpStartsWaitingSupplyBoxes) {
  const struct {
    EState Saved;
    EState After;
    engine::DateTime Start;
  } cases[] = {
      {EState::NONE, EState::OPENING, At(10)},
      {EState::IDLE, EState::OPENING, At(10)},
      {EState::OPENING, EState::OPENING, At(9, 58)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(HBPlugin::ToString(c.Saved));
    FLootBoxStore saved;
    // Must equal the template's slot count; with another number the start would count as a change
    // of layout and build a new store.
    saved.Slots.resize(4);
    saved.Slots[kSupplySlot] = CatalogueBox("SUPPLY_CRATE", kSupplySeconds, "G_SUPPLY", 2);
    saved.Slots[kSupplySlot]->State = c.Saved;
    // Only the unlocking case gets a start. An OPENING box without one is taken for damaged and
    // put back to IDLE, which would test something else.
    if (c.Saved == EState::OPENING) saved.Slots[kSupplySlot]->TimeLabel = At(9, 58);
    // An ordinary box waiting is the player's to start.
    saved.Slots[0] = CatalogueBox("Common", kCommonSeconds, "G_COMMON", 3);
    saved.Slots[0]->State = EState::IDLE;
    HBPlugin::Persistence::SaveEncrypted("LootBoxesKey", saved);

    LootBoxController& c2 = Start();
    const FLootBox& supply = *c2.GetMyBox(kSupplySlot);
    EXPECT_EQ(supply.State, c.After);
    // The two waiting states start at 10:00, the time of this run, while the box already unlocking
    // keeps 9:58 and with it two minutes of progress.
    EXPECT_EQ(supply.TimeLabel, c.Start);
    EXPECT_EQ(c2.GetMyBox(0)->State, EState::IDLE);
    EXPECT_EQ(Stored(), c2.PlayerBoxes) << "the start is saved";
  }
}

// Reads backup number n, kept under the usual key with an infix and the number, such as
// LootBoxesKey_slots-1. An empty result means that no such backup exists.
std::optional<FLootBoxStore> Backup(int n) {
  return HBPlugin::Persistence::GetEncrypted<std::optional<FLootBoxStore>>(
      std::string("LootBoxesKey") + LootBoxController::kBackupInfix + std::to_string(n), std::nullopt);
}

// A template that gains slots must not cost the player the boxes they had: the stored record is
// kept under a numbered key, and the boxes move into the new slots keeping their progress.
TEST_F(LootBoxControllerTest, ATemplateWithMoreSlotsKeepsABackupAndCarriesTheBoxesOver) {
  LootBoxController& first = Start();
  ASSERT_EQ(first.AddBox("RARE"), 0);
  ASSERT_EQ(first.AddBox("COMMON"), 1);
  first.SetIdle(1);
  ASSERT_TRUE(first.StartOpen(1));
  // Ten minutes pass between the start of the unlock and the restart, so a box restarted by the
  // move would show 10:10 and not 10:00.
  clock->Advance(engine::TimeSpan::FromMinutes(10));
  // The slots and the raw text are copied now, because the next Start destroys this controller and
  // writes a new record over the old one.
  const FLootBoxStore before = first.PlayerBoxes;
  const std::string storedText = engine::Prefs::GetString("LootBoxesKey_cr");

  LootBoxController& c = Start(MakeConfig(5));
  EXPECT_EQ(tw.Log().Count("Init new Loot boxes store for player!", engine::LogLevel::Warning), 2);
  EXPECT_EQ(tw.Log().Count("the saved record is kept under 'LootBoxesKey_slots-1'", engine::LogLevel::Warning), 1);
  ASSERT_EQ(c.PlayerBoxes.Slots.size(), 5u);
  ASSERT_NE(c.GetMyBox(0), nullptr);
  ASSERT_NE(c.GetMyBox(1), nullptr);
  EXPECT_EQ(*c.GetMyBox(0), *before.Slots[0]) << "the new box, as it was";
  EXPECT_EQ(*c.GetMyBox(1), *before.Slots[1]) << "the unlocking box keeps its start";
  EXPECT_EQ(c.GetMyBox(1)->TimeLabel, At(10));
  EXPECT_EQ(c.GetMyBox(2), nullptr);
  // The slot added at the end stays empty: the supply box keeps index 3, and no saved box needed
  // the extra room.
  EXPECT_EQ(c.GetMyBox(4), nullptr);
  ASSERT_NE(c.GetMyBox(kSupplySlot), nullptr);
  EXPECT_EQ(c.GetMyBox(kSupplySlot)->State, EState::READY_TO_OPEN) << "the template's supply slot is filled anew";

  // The encrypted text itself is compared, so the backup has to be a plain copy and not a record
  // decoded and written again.
  EXPECT_EQ(engine::Prefs::GetString("LootBoxesKey_slots-1_cr"), storedText) << "kept as it was stored";
  EXPECT_EQ(Backup(1), before) << "and readable with the ordinary record helpers";
  EXPECT_EQ(Stored(), c.PlayerBoxes);
}

// A template that loses slots keeps what fits, names what did not, and each change of the slot
// count adds a backup without touching the earlier ones.
TEST_F(LootBoxControllerTest, ATemplateWithFewerSlotsKeepsWhatFitsAndNumbersEveryBackup) {
  LootBoxController& first = Start();
  ASSERT_EQ(first.AddBox("RARE"), 0);
  ASSERT_EQ(first.AddBox("COMMON"), 1);
  ASSERT_EQ(first.AddBox("RARE"), 2);
  const FLootBoxStore fourSlots = first.PlayerBoxes;

  // Two slots leave no place for the supply slot at index 3. The first two boxes keep their places
  // and the third, a RARE, is dropped. The log speaks of one box, so the supply box, which belongs
  // to the template, is not counted as lost.
  LootBoxController& two = Start(MakeConfig(2));
  ASSERT_EQ(two.PlayerBoxes.Slots.size(), 2u);
  EXPECT_EQ(two.GetMyBox(0)->UID, "RARE");
  EXPECT_EQ(two.GetMyBox(1)->UID, "Common");
  EXPECT_EQ(tw.Log().Count("1 saved boxes found no slot in the new template ('RARE')", engine::LogLevel::Warning),
            1);
  EXPECT_EQ(Backup(1), fourSlots);
  const FLootBoxStore twoSlots = two.PlayerBoxes;

  // The third start works from the two-slot record, not from the first backup. Slot 2 is therefore
  // empty: the box dropped earlier survives only in backup 1.
  LootBoxController& three = Start(MakeConfig(3));
  EXPECT_EQ(Backup(1), fourSlots) << "an earlier backup is never overwritten";
  EXPECT_EQ(Backup(2), twoSlots);
  EXPECT_FALSE(Backup(3).has_value());
  EXPECT_EQ(three.GetMyBox(0)->UID, "RARE");
  EXPECT_EQ(three.GetMyBox(1)->UID, "Common");
  EXPECT_EQ(three.GetMyBox(2), nullptr);
}

// Start-up with a template of thousands of slots: a new store, a restart over it, and a change of
// slot count carrying boxes over all give the full result (the time it takes is in the bench).
TEST_F(LootBoxControllerTest, ATemplateOfThousandsOfSlotsStartsWithEverySlotRight) {
  constexpr size_t kSlots = 2000;
  const auto manySlots = [](size_t slots) {
    auto config = MakeConfig();
    config->StoreSettings.Slots.assign(slots, std::nullopt);
    FLootBox supply;
    supply.UID = "SUPPLY_CRATE";
    // Supply slots sit at 3, 7, 11 and so on, one in four. That gives 500 of 2000 slots and 600 of
    // 2400, leaving 1500 and 1800 ordinary ones.
    for (size_t i = 3; i < slots; i += 4) config->StoreSettings.Slots[i] = supply;
    config->OnEnable();
    return config;
  };
  // Counts the occupied slots in one state. Free slots are skipped before the state is read,
  // because an empty optional has none.
  const auto countIn = [](const LootBoxController& c, EState state) {
    int n = 0;
    for (const auto& slot : c.PlayerBoxes.Slots) n += (!FLootBoxStore::IsFree(slot) && slot->State == state) ? 1 : 0;
    return n;
  };

  LootBoxController& first = Start(manySlots(kSlots));
  ASSERT_EQ(first.PlayerBoxes.Slots.size(), kSlots);
  EXPECT_EQ(countIn(first, EState::READY_TO_OPEN), 500) << "every supply box handed out ready";
  EXPECT_EQ(first.FreeSlotsAmount(), 1500);
  // Twenty boxes in state NEW are easy to tell from the ready supply boxes, so the later counts
  // show whether each one survived the restart and the move.
  for (int i = 0; i < 20; ++i) ASSERT_GE(first.AddBox("RARE"), 0);
  EXPECT_EQ(Stored(), first.PlayerBoxes);

  LootBoxController& again = Start(manySlots(kSlots));
  EXPECT_EQ(countIn(again, EState::READY_TO_OPEN), 500);
  EXPECT_EQ(countIn(again, EState::NEW), 20);
  EXPECT_EQ(Stored(), again.PlayerBoxes);

  LootBoxController& grown = Start(manySlots(kSlots + 400));
  EXPECT_EQ(countIn(grown, EState::READY_TO_OPEN), 600);
  EXPECT_EQ(countIn(grown, EState::NEW), 20) << "every box carried over";
  // Of 2400 slots 600 hold supply boxes and 20 hold the boxes carried over, which leaves 1780
  // free.
  EXPECT_EQ(grown.FreeSlotsAmount(), 1800 - 20);
  EXPECT_EQ(Backup(1)->Slots.size(), kSlots);
  EXPECT_EQ(Stored(), grown.PlayerBoxes);
}

TEST_F(LootBoxControllerTest, ASupplySlotNamingAMissingBoxStaysFreeButKeepsItsPlace) {
  auto config = MakeConfig();
  // The template names a box the catalogue does not have. The slot has to remain as an empty
  // place: leaving it out would move the supply box from index 3 to 2 and make the slot count
  // differ from the template.
  config->StoreSettings.Slots[1] = CatalogueBox("SUPPLY_GONE", 1, "G", 1);
  LootBoxController& c = Start(config);
  ASSERT_EQ(c.PlayerBoxes.Slots.size(), 4u);
  EXPECT_EQ(c.GetMyBox(1), nullptr);
  EXPECT_NE(c.GetMyBox(kSupplySlot), nullptr);
}

TEST_F(LootBoxControllerTest, DamagedSavedStatesArePutBackToIdle) {
  FLootBoxStore saved;
  saved.Slots.resize(4);
  saved.Slots[0] = CatalogueBox("Common", kCommonSeconds, "G_COMMON", 3);
  // A number that is no known state, as a damaged record might hold. The second box has a valid
  // state but lacks the start that OPENING needs; both go back to IDLE, so the player keeps the
  // box and can start it again.
  saved.Slots[0]->State = static_cast<EState>(42);
  saved.Slots[1] = CatalogueBox("RARE", 7200, "G_RARE", 1);
  saved.Slots[1]->State = EState::OPENING;  // without a start time it would be ready at once
  HBPlugin::Persistence::SaveEncrypted("LootBoxesKey", saved);
  LootBoxController& c = Start();
  EXPECT_EQ(c.GetMyBox(0)->State, EState::IDLE);
  EXPECT_EQ(c.GetMyBox(1)->State, EState::IDLE);
  EXPECT_EQ(tw.Log().Count("it is put back to IDLE", engine::LogLevel::Error), 2);
  // A timer step after the repair must leave the box alone. Only an unlocking box is counted, so
  // an IDLE one cannot become ready by itself.
  c.ToggleTickCoroutine(true);
  EXPECT_EQ(c.GetMyBox(1)->State, EState::IDLE);
}

}  // namespace
