// The loot-box slots, the box popup, the opening and the rewards of the last battle, driven as a
// player would: taps by path, the wall clock moved on, records read back as stored.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/utils/TimerFormat.h"
#include "game/lobby/CombatRewardAnimation.h"
#include "game/lobby/InfoPanel.h"
#include "game/lobby/LobbyTestSupport.h"
#include "framework/ui/Panel.h"
#include "game/lobby/LootboxPanel.h"
#include "game/lobby/OpenedBoxPanel.h"
#include "game/lobby/ResVFX.h"
#include "game/lobby/UILobbyRess.h"
#include "game/lobby/UILootBox.h"
#include "game/lobby/UILootBoxes.h"

namespace {

using EState = HBPlugin::FLootBox::EState;

// Plays the loot-box part of the lobby as scripted sessions: a test starts the game, enters the
// lobby, puts a box into a known state through the controller, and then taps slots, popup and
// panels by path. A tap's effect is read back from the controller's box, the visible labels, the
// live inventory and, in the supply-box journey, the saved record. The order of set-up matters,
// since the helpers need a started instance and the popup needs a loaded lobby. Openings reach the
// tests through an event subscription that adds to two shared fields. The derived fixtures reuse
// this one for the purchase form and for the opening animation.
class LootBoxesTest : public qvtest::LobbyFixture {
 protected:
  // The popup sits directly under the canvas, while the opened-box panel and the purchase form sit
  // under the hub's panels, so the two prefixes are not interchangeable.
  static constexpr const char* kPopup = "LootboxPanel/Window/";
  static constexpr const char* kOpened = "Hub/Panels/OpenedBoxPanel/";

  // Call it after StartGame, because it subscribes on the instance, and before the opening under
  // test, because earlier openings are not counted. Rewards of successive openings pile up in one
  // list until a test clears it.
  void Watch() {
    QV::QVGameInstance::I()->EventOnLootBoxOpen.Add(this, "rewards",
                                                    [this](const HBPlugin::FLootBox&, int, const std::vector<HBPlugin::Item>& r) {
                                                      ++openings_;
                                                      rewards_.insert(rewards_.end(), r.begin(), r.end());
                                                    });
  }
  std::string Slot(int i) { return "Hub/Boxes/Slot" + std::to_string(i); }
  // Null for an empty slot. Look the box up again after each step instead of holding the pointer,
  // since opening or removing a box empties its slot.
  const HBPlugin::FLootBox* Box(int i) { return Boxes().GetMyBox(i); }
  QV::LootboxPanel& Popup() { return *Hub().UIBoxes->LootboxPanel; }
  // Null once no panel is left, which is how the tests see that collecting has closed it. With
  // several panels alive it takes the last one found, so a test that opens a second panel must
  // compare against the first.
  QV::OpenedBoxPanel* Opened() {
    std::vector<QV::OpenedBoxPanel*> all = tw_.World().FindObjectsOfType<QV::OpenedBoxPanel>();
    return all.empty() ? nullptr : all.back();
  }
  /// Resource amounts of the decoded "Inventory" record.
  int RecordAmount(const std::string& type, const std::string& uid) {
    // Reads what was saved, whereas Stored reads the live inventory. Every missing level (record,
    // type, item or amount) gives -1, so a saved amount of 0 can be told from an item that was
    // never written.
    const nlohmann::ordered_json record = qvtest::ReadStoredRecord("Inventory");
    if (!record.is_object() || !record.contains("Data") || !record["Data"].is_object()) return -1;
    const auto& data = record["Data"];
    if (!data.contains(type) || !data[type].contains(uid)) return -1;
    return data[type][uid].value("Amount", -1);
  }
  /// Adds an ordinary box of the catalogue to the first free slot.
  int AddCommonBox() { return Boxes().AddBox("CommonBox"); }
  /// Starts the box in `slot` and moves it on until `left` seconds remain.
  void StartWithLeft(int slot, int left) {
    // A box just added is NEW, and it is made IDLE here before it is started, in place of the
    // player's acknowledging tap.
    Boxes().SetIdle(slot);
    // A failed assertion leaves this helper but not the test that called it, so the calling test
    // would carry on with a box that never started.
    ASSERT_TRUE(Boxes().StartOpen(slot));
    // The amount counts elapsed seconds up to the maximum, so skipping the maximum less `left`
    // leaves `left` to run. A box of 10000 seconds with 30 wanted is moved on by 9970.
    Boxes().SpeedUp(slot, Box(slot)->OpenConditions.MaxAmount - left);
  }
  // The label must already hold a number, because stoi throws on any other text and would end the
  // test with an exception.
  int PriceShown() { return std::stoi(Label(std::string(kPopup) + "HardPrice/Amount")); }

  int openings_ = 0;
  std::vector<HBPlugin::Item> rewards_;
};

TEST_F(LootBoxesTest, SupplyBoxJourneyFromItsSlotToTheInventory) {
  StartGame();
  EnterLobby();
  Watch();
  ASSERT_NE(Box(0), nullptr);
  ASSERT_TRUE(Box(0)->IsSupply());
  // A new player's first supply box is handed out ready.
  ASSERT_EQ(Box(0)->State, EState::READY_TO_OPEN);
  EXPECT_TRUE(Active(Slot(0) + "/Active/Ready"));
  // A ready box opens straight from the slot tap, with no popup in between.
  ASSERT_TRUE(PressWhenReady(Slot(0)));
  ASSERT_EQ(openings_, 1);
  ASSERT_TRUE(tw_.StepUntil([&] { return Opened() != nullptr; }, 30));
  ASSERT_TRUE(PressWhenReady(std::string(kOpened) + "CollectButton"));
  ASSERT_TRUE(tw_.StepUntil([&] { return Opened() == nullptr; }, 300));

  // It keeps its slot and unlocks again; while it does, a tap only says when it opens.
  ASSERT_EQ(Box(0)->State, EState::OPENING);
  // Taken before the tap, so that the timer on the slot and the notice after the tap are held to
  // the same figure.
  const int left = Box(0)->OpenConditions.MaxAmount - Box(0)->OpenConditions.Amount;
  EXPECT_EQ(Label(Slot(0) + "/Active/Timer/State"), HBPlugin::TimerFormat::ShortTime(left));
  ASSERT_TRUE(PressWhenReady(Slot(0)));
  tw_.StepFrames(3);
  ASSERT_FALSE(Hub().InfoPanels.empty());
  EXPECT_EQ(Hub().InfoPanels.back()->Description->GetText(),
            HBPlugin::Locale::GetText("SID_OPENS_IN") + " " + HBPlugin::TimerFormat::ShortTime(left));
  EXPECT_FALSE(Popup().IsPanelShown);
  EXPECT_EQ(openings_, 1);

  // Four hours of wall-clock time, enough to finish the supply box's new countdown.
  ClockPlus(14400);
  ASSERT_EQ(Box(0)->State, EState::READY_TO_OPEN);
  EXPECT_TRUE(Active(Slot(0) + "/Active/Ready"));
  EXPECT_FALSE(Active(Slot(0) + "/Active/Timer"));

  // Read before the tap that opens the box, so that the comparison below covers the whole grant.
  const int softBefore = Stored("SOFT");
  const int hardBefore = Stored("HARD");
  // The first opening was recorded too. Its rewards are already in the two balances just read, so
  // keeping them would count them twice.
  rewards_.clear();
  ASSERT_TRUE(PressWhenReady(Slot(0)));
  ASSERT_EQ(openings_, 2);
  ASSERT_FALSE(rewards_.empty());
  ASSERT_TRUE(tw_.StepUntil([&] { return Opened() != nullptr; }, 30));
  ASSERT_TRUE(PressWhenReady(std::string(kOpened) + "CollectButton"));
  ASSERT_TRUE(tw_.StepUntil([&] { return Opened() == nullptr; }, 300));
  // Gives the currency bar time to count up, as its labels are compared with the stock below.
  tw_.AdvanceSeconds(3.0);

  std::map<std::string, int> gained;
  for (const HBPlugin::Item& item : rewards_) {
    // Summed by UID, because one opening may list the same resource more than once. A resource
    // that was not rewarded reads as 0 from the map, so its balance is then expected to be
    // unchanged.
    if (item.Type == "Resource") gained[item.UID] += item.Amount;
    EXPECT_GE(RecordAmount(item.Type, item.UID), 0) << item.ToString();
  }
  EXPECT_EQ(RecordAmount("Resource", "SOFT"), softBefore + gained["SOFT"]);
  EXPECT_EQ(RecordAmount("Resource", "HARD"), hardBefore + gained["HARD"]);
  EXPECT_EQ(std::stoi(Label("Hub/CurrencyBar/SoftAmount")), Stored("SOFT"));
  EXPECT_EQ(std::stoi(Label("Hub/CurrencyBar/HardAmount")), Stored("HARD"));
  // The supply box starts its countdown again after this opening as well, where an ordinary box
  // would have left the slot.
  EXPECT_EQ(Box(0)->State, EState::OPENING);
}

TEST_F(LootBoxesTest, OrdinaryBoxIsAcknowledgedUnlockedOpenedAndLeavesItsSlot) {
  StartGame();
  EnterLobby();
  Watch();
  const int slot = AddCommonBox();
  // Slot 0 holds the supply box, so the first free slot has a higher number. A negative result
  // would also fail here.
  ASSERT_GT(slot, 0);
  ASSERT_EQ(Box(slot)->State, EState::NEW);
  // Only the supply box unlocks, so the opening limit has room: the slot asks to be started.
  ASSERT_TRUE(PressWhenReady(Slot(slot)));
  // The first tap on a NEW box just acknowledges it; the popup comes with the second tap, on the
  // IDLE box.
  EXPECT_EQ(Box(slot)->State, EState::IDLE);
  EXPECT_FALSE(Popup().IsPanelShown);
  EXPECT_TRUE(Hub().UIBoxes->UIBoxes[static_cast<size_t>(slot)]->bAttention);

  ASSERT_TRUE(PressWhenReady(Slot(slot)));
  ASSERT_TRUE(Popup().IsPanelShown);
  EXPECT_EQ(Label(std::string(kPopup) + "Title"), HBPlugin::Locale::GetText("SID_CommonBox"));
  EXPECT_FALSE(Active(std::string(kPopup) + "OpenButton"));
  ASSERT_TRUE(PressWhenReady(std::string(kPopup) + "UnlockButton"));
  EXPECT_EQ(Box(slot)->State, EState::OPENING);
  EXPECT_TRUE(Active(std::string(kPopup) + "SpeedupContainer"));
  EXPECT_FALSE(Active(std::string(kPopup) + "UnlockButton"));
  ASSERT_TRUE(PressWhenReady(std::string(kPopup) + "CloseButton"));
  ASSERT_TRUE(tw_.StepUntil([&] { return !Popup().IsPanelShown; }, 120));

  // Moves the clock by the box's full duration, so it is ready however much had already elapsed.
  ClockPlus(Box(slot)->OpenConditions.MaxAmount);
  ASSERT_EQ(Box(slot)->State, EState::READY_TO_OPEN);
  ASSERT_TRUE(PressWhenReady(Slot(slot)));
  EXPECT_EQ(openings_, 1);
  // The slot is emptied by the opening itself, before the reward panel is collected.
  EXPECT_EQ(Box(slot), nullptr);
  ASSERT_TRUE(tw_.StepUntil([&] { return Opened() != nullptr; }, 30));
  EXPECT_TRUE(Active(Slot(slot) + "/Empty"));
  EXPECT_FALSE(ui_.CanPress(P(Slot(slot))).Ok());
}

TEST_F(LootBoxesTest, APopupLeftOverFromAnIdleBoxGivesNoFreeSkip) {
  StartGame();
  EnterLobby();
  const int slot = AddCommonBox();
  Boxes().SetIdle(slot);
  ASSERT_TRUE(PressWhenReady(Slot(slot)));
  ASSERT_TRUE(Popup().IsPanelShown);
  tw_.AdvanceSeconds(0.6);
  // The box starts elsewhere (say, another screen) while the popup is open with its old look.
  Popup().MyBox.State = EState::IDLE;
  ASSERT_TRUE(Boxes().StartOpen(slot));
  // Read after the start and with no frame stepped before the click, so the amounts can be
  // compared exactly. Any difference would come from the click.
  const int elapsed = Box(slot)->OpenConditions.Amount;
  Popup().OnUnlockClick();
  EXPECT_EQ(Box(slot)->State, EState::OPENING);
  EXPECT_EQ(Box(slot)->OpenConditions.Amount, elapsed) << "a stale unlock tap must not speed the box up";
}

TEST_F(LootBoxesTest, OpenNowPriceFollowsTheCountdown) {
  StartGame();
  EnterLobby();
  const int slot = AddCommonBox();
  StartWithLeft(slot, 3599);
  ASSERT_TRUE(PressWhenReady(Slot(slot)));
  ASSERT_TRUE(Popup().IsPanelShown);
  // Price is seconds divided by the coefficient, with halves going up: 3599 / 2 = 1799.5 gives
  // 1800, and 1 / 2 gives 1, so a running box is not free. A coefficient of 0 charges one coin per
  // second instead of dividing by zero, no time left or negative time costs nothing, and a
  // quotient too large for int32 stops at its maximum.
  EXPECT_EQ(QV::LootboxPanel::PriceFor(3599, 2.0f), 1800);
  EXPECT_EQ(QV::LootboxPanel::PriceFor(1, 2.0f), 1);
  EXPECT_EQ(QV::LootboxPanel::PriceFor(3599, 0.0f), 3599);
  EXPECT_EQ(QV::LootboxPanel::PriceFor(0, 2.0f), 0);
  EXPECT_EQ(QV::LootboxPanel::PriceFor(-5, 2.0f), 0);
  EXPECT_EQ(QV::LootboxPanel::PriceFor(2000000000, 1e-6f), std::numeric_limits<int32_t>::max());
  // Two seconds of opening time per coin: the price falls by one every two seconds.
  Popup().SecondsInGemsCoeff = 2.0f;
  // Just over a second, so that the one-second update has redrawn the price with the new
  // coefficient.
  tw_.AdvanceSeconds(1.05);
  const int first = PriceShown();
  // Either value is right, depending on the ticks passed: 3599 seconds left gives 1800, while 3598
  // and 3597 both give 1799.
  EXPECT_TRUE(first == 1800 || first == 1799) << first;
  int last = first;
  for (int i = 0; i < 20; ++i) {
    tw_.AdvanceSeconds(1.0);
    // Compared with the popup's own remaining seconds, so the check does not depend on exactly
    // when a tick falls.
    EXPECT_EQ(PriceShown(), QV::LootboxPanel::PriceFor(Popup().SecondsLeft, 2.0f));
    EXPECT_LE(PriceShown(), last);
    last = PriceShown();
  }
  // Twenty seconds at two per coin make 10; the margin of one covers rounding and a tick falling
  // just inside or outside the loop.
  EXPECT_NEAR(first - last, 10, 1) << "20 s later the price is 10 lower";
}

TEST_F(LootBoxesTest, OpenNowPaysOnlyForABoxThatOpened) {
  StartGame();
  EnterLobby();
  Watch();
  const int slot = AddCommonBox();
  StartWithLeft(slot, 30);  // 30 hard at one second per coin; the player owns 20
  ASSERT_TRUE(PressWhenReady(Slot(slot)));
  ASSERT_TRUE(PressWhenReady(std::string(kPopup) + "OpenForHardButton"));
  EXPECT_EQ(Stored("HARD"), 20);
  EXPECT_EQ(openings_, 0);
  // Closing is animated, so right after the tap the popup may still be shown while it is on its
  // way out.
  EXPECT_TRUE(Popup().IsClosingAnim || !Popup().IsPanelShown);
  // Short of currency, the shop opens; the player leaves it to try again.
  ASSERT_NE(Hub().ShopPanel.Get(), nullptr);
  EXPECT_TRUE(Hub().ShopPanel->IsPanelShown);
  ASSERT_TRUE(PressWhenReady("Hub/Screens/ShopPanel/Window/CloseButton"));
  ASSERT_TRUE(tw_.StepUntil([&] { return !Hub().ShopPanel->IsPanelShown; }, 120));

  // With enough currency the box opens, then the price is taken.
  Inv().Add(HBPlugin::Item("Resource", "HARD", 100, 0), true);
  // The refused purchase closes the popup. It has to be gone before the slot is tapped again,
  // otherwise the old one could be mistaken for the new.
  ASSERT_TRUE(tw_.StepUntil([&] { return !Popup().IsPanelShown; }, 120));
  ASSERT_TRUE(PressWhenReady(Slot(slot)));
  const std::string openNow = P(std::string(kPopup) + "OpenForHardButton");
  ASSERT_TRUE(tw_.StepUntil([&] { return ui_.CanPress(openNow).Ok(); }, 120));
  // At one second per coin the seconds left are the price, so they are read immediately before the
  // tap.
  const int left = Box(slot)->OpenConditions.MaxAmount - Box(slot)->OpenConditions.Amount;
  const int hardBefore = Stored("HARD");
  // Pressed directly, because PressWhenReady waits by stepping frames, and a tick between reading
  // the price and paying it would change the sum.
  ASSERT_TRUE(ui_.Press(openNow).Ok());
  ASSERT_EQ(openings_, 1);
  int gainedHard = 0;
  // The box may itself contain hard currency, so that is added back. With 120 owned, 28 seconds
  // left and 5 won, the balance must be 120 + 5 - 28 = 97.
  for (const HBPlugin::Item& r : rewards_) gainedHard += r.UID == "HARD" ? r.Amount : 0;
  EXPECT_EQ(Stored("HARD"), hardBefore + gainedHard - left);
  EXPECT_EQ(Box(slot), nullptr);
  // The emptied slot closes the popup; a second tap finds nothing to open or pay.
  Popup().OnOpenNowClick();
  EXPECT_EQ(openings_, 1);
  EXPECT_EQ(Stored("HARD"), hardBefore + gainedHard - left);
}

TEST_F(LootBoxesTest, AnAdvertisementSpeedsUpOnlyTheBoxItWasAskedFor) {
  StartGame();
  MakeAds();
  EnterLobby();
  const int slot = AddCommonBox();
  StartWithLeft(slot, 5000);
  // One frame lets the slot show the new state before its button is used.
  tw_.Step();
  ASSERT_TRUE(PressWhenReady(Slot(slot) + "/AdButton"));
  EXPECT_FALSE(ui_.CanPress(P(Slot(slot) + "/AdButton")).Ok()) << "locked while the advertisement runs";
  ads_->WatchToEnd();
  tw_.AdvanceSeconds(1.1);
  // One advertisement takes 1800 seconds off, so 5000 becomes 3200. The margin of 3 allows for the
  // time that ran during the test.
  EXPECT_NEAR(Box(slot)->OpenConditions.MaxAmount - Box(slot)->OpenConditions.Amount, 5000 - 1800, 3);

  // The slot is emptied and refilled while a second advertisement runs: the new box gets nothing.
  ads_->CompleteLoad(engine::AdFormat::Rewarded);
  tw_.Step();
  ASSERT_TRUE(PressWhenReady(Slot(slot) + "/AdButton"));
  Boxes().RemoveBoxFromSlot(slot);
  // The new box must land in the very slot the running advertisement was asked for; in another
  // slot the test would prove nothing.
  ASSERT_EQ(AddCommonBox(), slot);
  Boxes().SetIdle(slot);
  ASSERT_TRUE(Boxes().StartOpen(slot));
  ads_->WatchToEnd();
  tw_.Step();
  // The new box may have gained a second or two of real time, but a misdirected reward would show
  // as about 1800.
  EXPECT_LE(Box(slot)->OpenConditions.Amount, 2);
}

TEST_F(LootBoxesTest, AnAdvertisementThatCannotShowGivesTheButtonBackAndSaysSo) {
  StartGame();
  EnterLobby();  // no advertising manager: the facade answers ERROR
  const int slot = AddCommonBox();
  StartWithLeft(slot, 5000);
  tw_.Step();
  ASSERT_TRUE(PressWhenReady(Slot(slot) + "/AdButton"));
  tw_.StepFrames(3);
  EXPECT_TRUE(ui_.CanPress(P(Slot(slot) + "/AdButton")).Ok());
  ASSERT_FALSE(Hub().InfoPanels.empty());
  EXPECT_EQ(Hub().InfoPanels.back()->Description->GetText(), HBPlugin::Locale::GetText("SID_NO_ADS"));
}

TEST_F(LootBoxesTest, TheOpeningLimitShowsTheLockedNotice) {
  StartGame();
  EnterLobby();
  const int a = AddCommonBox();
  const int b = AddCommonBox();
  Boxes().SetIdle(a);
  Boxes().SetIdle(b);
  ASSERT_TRUE(Boxes().StartOpen(a));
  // One ordinary box being opened is enough to fill the limit.
  ASSERT_TRUE(Boxes().OpeningLimitReached());
  QV::UILootBox& view = *Hub().UIBoxes->UIBoxes[static_cast<size_t>(b)];
  EXPECT_FALSE(view.bAttention);
  EXPECT_EQ(view.BackgroundImage->Color(), view.BackgroundColors[1]);
  // The tap still brings up the popup for the waiting box, which shows the locked notice in place
  // of the unlock button.
  ASSERT_TRUE(PressWhenReady(Slot(b)));
  EXPECT_TRUE(Active(std::string(kPopup) + "UnlockLocked"));
  EXPECT_FALSE(Active(std::string(kPopup) + "UnlockButton"));
  EXPECT_FALSE(Active(std::string(kPopup) + "SpeedupContainer"));
}

// The expected count is the whole number of boxes the owned sum pays for, at most 5: 730 at 100
// each would pay for 7, so 5 are offered. A cost of 0 offers a single box.
struct ShopCase {
  const char* Label;
  int Owned;
  int Cost;
  int CanBuy;
};

// GoogleTest finds this overload by argument type and prints the label in failure messages in
// place of the raw bytes of the struct.
void PrintTo(const ShopCase& c, std::ostream* os) { *os << c.Label; }

class ShopFormTest : public LootBoxesTest, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(ShopFormTest, OffersAsManyBoxesAsThePlayerCanPayUpToFive) {
  StartGame();
  EnterLobby();
  HBPlugin::Item remained;
  // Pays away the whole soft balance first, so that after the next line the player owns exactly
  // the amount of the case, whatever the profile started with.
  Inv().PayItem(HBPlugin::Item("Resource", "SOFT", Stored("SOFT"), 0), remained);
  Inv().Add(HBPlugin::Item("Resource", "SOFT", GetParam().Owned, 0), true);
  const HBPlugin::FLootBox* catalogue = Boxes().Data->GetBox("CommonBox");
  ASSERT_NE(catalogue, nullptr);
  std::vector<int> bought;
  Hub().ShowBuyLootboxPanel(*catalogue, HBPlugin::Item("Resource", "SOFT", GetParam().Cost, 0),
                            [&](int n) { bought.push_back(n); });
  // This form is a separate object from the slot popup, although both are named LootboxPanel; it
  // lives under the hub's panels and exists just while it is shown.
  const std::string form = "Hub/Panels/LootboxPanel/Window/";
  ASSERT_TRUE(tw_.StepUntil([&] { return ui_.Find(P("Hub/Panels/LootboxPanel")) != nullptr; }, 30));
  auto* panel = ui_.Find(P("Hub/Panels/LootboxPanel"))->GetComponent<QV::LootboxPanel>();
  EXPECT_EQ(panel->HowManyCanBuy, GetParam().CanBuy);
  EXPECT_EQ(Active(form + "ManyChestButton"), GetParam().CanBuy > 1);
  if (GetParam().CanBuy > 1) {
    EXPECT_EQ(Label(form + "ManyChestButton/Amount"), "x" + std::to_string(GetParam().CanBuy));
    EXPECT_EQ(Label(form + "ManyChestButton/Cost"), std::to_string(GetParam().CanBuy * GetParam().Cost));
    ASSERT_TRUE(PressWhenReady(form + "ManyChestButton"));
    panel->OnManyBuyClick();  // a second tap while it closes
    // One call carrying the full count is expected, so the second tap must not have added another
    // entry.
    EXPECT_EQ(bought, std::vector<int>{GetParam().CanBuy});
  } else {
    ASSERT_TRUE(PressWhenReady(form + "BuyButton"));
    EXPECT_EQ(bought, std::vector<int>{1});
  }
  // The form is removed when it closes, not merely hidden, so `panel` must not be used after this
  // point.
  ASSERT_TRUE(tw_.StepUntil([&] { return ui_.Find(P("Hub/Panels/LootboxPanel")) == nullptr; }, 120));
}

// The labels become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ShopFormTest,
                         ::testing::Values(ShopCase{"five_of_seven", 730, 100, 5}, ShopCase{"one_only", 150, 100, 1},
                                           ShopCase{"three", 300, 100, 3},
                                           ShopCase{"paid_by_advertisement", 730, 0, 1}),
                         [](const ::testing::TestParamInfo<ShopCase>& param) { return std::string(param.param.Label); });

// ---- the opening --------------------------------------------------------------------------------

class OpenedBoxTest : public LootBoxesTest {
 protected:
  /// Opens a ready ordinary box from its slot and waits for the panel's burst.
  QV::OpenedBoxPanel* OpenReadyBox() {
    const int slot = AddCommonBox();
    Boxes().SetIdle(slot);
    Boxes().StartOpen(slot);
    // Far more than the box needs, so it becomes ready whatever its duration.
    Boxes().SpeedUp(slot, 1000000);
    tw_.Step();
    // EXPECT is used because the ASSERT macros cannot return from a function with a result. A
    // failure therefore does not stop here, and callers check the returned pointer themselves.
    EXPECT_TRUE(PressWhenReady(Slot(slot)));
    EXPECT_TRUE(tw_.StepUntil([&] { return Opened() != nullptr && Opened()->bBurst; }, 600));
    return Opened();
  }
  std::map<std::string, int> Stock() {
    std::map<std::string, int> s;
    for (const char* uid : {"SOFT", "HARD"}) s[uid] = Stored(uid);
    return s;
  }
};

TEST_F(OpenedBoxTest, RewardsPopUpHalfASecondApartAndCollectComesLast) {
  StartGame();
  MakeAds();
  EnterLobby();
  Watch();
  QV::OpenedBoxPanel* panel = OpenReadyBox();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->Reward.size(), 3u);
  ASSERT_TRUE(panel->bCanBeDoubled);
  engine::GameObject* rewards = panel->Parent.Get();
  // Taken from the same clock the loop reads, so the differences below are seconds since the
  // burst.
  const double burst = panel->BurstTime;
  std::vector<double> popped(3, -1.0);
  double adAt = -1.0;
  double collectAt = -1.0;
  // Runs a second past the last expected appearance at 3.5, so a late element is recorded with its
  // time and does not simply stay at -1.
  while (engine::Time::TimeSinceLevelLoad() - burst < 4.5) {
    tw_.Step();
    const double t = engine::Time::TimeSinceLevelLoad() - burst;
    for (size_t i = 0; i < 3; ++i) {
      // An element counts as shown from the first frame its scale is above zero; the -1 marker
      // keeps that first time from being overwritten.
      if (popped[i] < 0 && rewards->Child(i)->GetTransform().LocalScale().x > 0.0f) popped[i] = t;
    }
    if (adAt < 0 && panel->AdButton->Owner().GetTransform().LocalScale().x > 0.0f) adAt = t;
    if (collectAt < 0 && panel->CollectButton->Owner().GetTransform().LocalScale().x > 0.0f) collectAt = t;
  }
  // Reward i appears 0.5 * (i + 1) seconds after the burst. The advertisement button follows half
  // a second after the third reward, and the collect button 1.5 seconds after that.
  EXPECT_NEAR(popped[0], 0.5, 0.05);
  EXPECT_NEAR(popped[1], 1.0, 0.05);
  EXPECT_NEAR(popped[2], 1.5, 0.05);
  EXPECT_NEAR(adAt, 2.0, 0.05);
  EXPECT_NEAR(collectAt, 3.5, 0.05);
}

TEST_F(OpenedBoxTest, DoublingGrantsTwiceInAllAndACollectDuringTheAdvertisementWaits) {
  StartGame();
  MakeAds();
  EnterLobby();
  Watch();
  // Taken before the box is opened, so the final check covers both the first grant and the doubled
  // one.
  const std::map<std::string, int> before = Stock();
  QV::OpenedBoxPanel* panel = OpenReadyBox();
  ASSERT_NE(panel, nullptr);
  std::map<std::string, int> once;
  // One plain grant by resource; an item of another type adds 0 and so does not disturb the sums.
  for (const HBPlugin::Item& r : panel->Reward) once[r.UID] += r.Type == "Resource" ? r.Amount : 0;
  ASSERT_TRUE(PressWhenReady(std::string(kOpened) + "AdButton"));
  // Both buttons are locked while the advertisement runs; a collect meanwhile does nothing.
  EXPECT_FALSE(ui_.CanPress(P(std::string(kOpened) + "CollectButton")).Ok());
  panel->OnCollectClick();
  EXPECT_FALSE(panel->bCollected);
  // A second request while the first is still running must not lead to a further grant.
  panel->OnAdClick();
  ads_->WatchToEnd();
  tw_.Step();
  EXPECT_TRUE(panel->bDoubled);
  // Doubling adds a second set of reward views beside the first, so three rewards become six
  // children.
  EXPECT_EQ(panel->Parent->ChildCount(), 2 * panel->Reward.size());
  EXPECT_FALSE(Active(std::string(kOpened) + "AdButton"));
  // Another advertisement's reward, or another tap, grants nothing more.
  panel->OnAdClick();
  ads_->CompleteLoad(engine::AdFormat::Rewarded);
  ads_->WatchToEnd();
  tw_.Step();
  for (const char* uid : {"SOFT", "HARD"}) {
    // Twice in all means the normal grant plus one more: with 100 before and 40 in the box, 180 is
    // expected, and a third grant would show as 220.
    EXPECT_EQ(Stored(uid), before.at(uid) + 2 * once[uid]) << uid;
  }
  ASSERT_TRUE(PressWhenReady(std::string(kOpened) + "CollectButton"));
  // A second collect while the panel is closing must leave it to close normally.
  panel->OnCollectClick();
  ASSERT_TRUE(tw_.StepUntil([&] { return Opened() == nullptr; }, 300));
  tw_.AdvanceSeconds(3.0);
  EXPECT_EQ(std::stoi(Label("Hub/CurrencyBar/SoftAmount")), Stored("SOFT"));
}

TEST_F(OpenedBoxTest, NoDoublingForRareBoxesOrWithoutAnAdvertisement) {
  StartGame();
  EnterLobby();
  QV::OpenedBoxPanel* panel = OpenReadyBox();
  ASSERT_NE(panel, nullptr);
  // Being eligible for doubling and having an advertisement to show are separate conditions, and
  // the button needs both.
  EXPECT_TRUE(panel->bCanBeDoubled);
  EXPECT_FALSE(panel->CanShowAd());
  // Past the 3.5 seconds at which the collect button appears, so an advertisement button still
  // absent now is not just late.
  tw_.AdvanceSeconds(4.0);
  EXPECT_FALSE(Active(std::string(kOpened) + "AdButton"));
  EXPECT_TRUE(ui_.CanPress(P(std::string(kOpened) + "CollectButton")).Ok());

  HBPlugin::FLootBox rare;
  rare.UID = "RareBox";
  rare.GACHAuid = "RARE";
  Hub().ShowOpenedBoxReward(rare, {HBPlugin::Item("Resource", "SOFT", 10, 0)});
  // The first panel was never collected and may still be there, so the wait is for a different
  // panel, not merely for one to exist.
  ASSERT_TRUE(tw_.StepUntil([&] { return Opened() != panel && Opened() != nullptr; }, 30));
  EXPECT_FALSE(Opened()->bCanBeDoubled);
}

TEST_F(OpenedBoxTest, ATapOnTheChestSpeedsItsAnimationUp) {
  StartGame();
  EnterLobby();
  // The steps of OpenReadyBox are repeated here because that helper returns after the burst, when
  // there is no chest animation left to speed up.
  const int slot = AddCommonBox();
  Boxes().SetIdle(slot);
  Boxes().StartOpen(slot);
  Boxes().SpeedUp(slot, 1000000);
  tw_.Step();
  ASSERT_TRUE(PressWhenReady(Slot(slot)));
  ASSERT_TRUE(tw_.StepUntil([&] { return Opened() != nullptr; }, 30));
  tw_.AdvanceSeconds(0.6);  // the background has faded in and the chest plays
  ASSERT_TRUE(PressWhenReady(std::string(kOpened) + "Chest"));
  const double tapped = engine::Time::TimeSinceLevelLoad();
  ASSERT_TRUE(tw_.StepUntil([&] { return Opened()->bBurst; }, 600));
  // The rest of the animation has to end in under half its normal full length.
  EXPECT_LT(engine::Time::TimeSinceLevelLoad() - tapped, QV::OpenedBoxPanel::kChestSeconds / 2.0);
}

// ---- after a battle -----------------------------------------------------------------------------

TEST_F(LootBoxesTest, AfterABattleTwoWonBoxesFlyAPartAndEndIdleWhileTheSoftCountsUp) {
  QV::QVGameInstance* instance = StartGame();
  // The battle left two boxes and soft currency.
  const int a = AddCommonBox();
  // Both boxes are added before the lobby loads, so its entry finds them still NEW and plays the
  // flight for them.
  const int b = AddCommonBox();
  Inv().Add(HBPlugin::Item("Resource", "SOFT", 90, 0), false);
  // Must be set before entering, since the lobby shows the last battle's reward on entry.
  instance->LastReward = {HBPlugin::Item("Resource", "SOFT", 90, 0), HBPlugin::Item("Resource", "RATING", 12, 0)};
  const int soft = Stored("SOFT");
  EnterLobby();
  QV::CombatRewardAnimation& show = *Hub().UIBoxes->CRAnim;
  // The stock already includes the 90, but the bar starts without it and reaches the full amount
  // after the flight.
  EXPECT_EQ(std::stoi(Label("Hub/CurrencyBar/SoftAmount")), soft - 90);
  ASSERT_TRUE(tw_.StepUntil([&] { return show.bFinished; }, 600));
  ASSERT_EQ(show.FlightStarts.size(), 2u);
  EXPECT_NEAR(show.FlightStarts[1] - show.FlightStarts[0], 0.15, 1e-6);
  // The animation acknowledges the won boxes itself, so no tap is needed to bring them from NEW to
  // IDLE.
  EXPECT_EQ(Box(a)->State, EState::IDLE);
  EXPECT_EQ(Box(b)->State, EState::IDLE);
  EXPECT_FALSE(show.Owner().ActiveSelf());
  tw_.AdvanceSeconds(3.0);
  EXPECT_EQ(std::stoi(Label("Hub/CurrencyBar/SoftAmount")), soft);
}

TEST_F(LootBoxesTest, AfterABattleWithoutABoxTheCurrencyFliesAtOnce) {
  QV::QVGameInstance* instance = StartGame();
  Inv().Add(HBPlugin::Item("Resource", "SOFT", 40, 0), false);
  instance->LastReward = {HBPlugin::Item("Resource", "SOFT", 40, 0)};
  EnterLobby();
  // With no won box there is nothing to wait for: the show is already finished when entry ends,
  // and the currency effects are already in the scene. The ready supply box does not count as won.
  EXPECT_TRUE(Hub().UIBoxes->CRAnim->bFinished);
  EXPECT_FALSE(tw_.World().FindObjectsOfType<QV::ResVFX>().empty());
}

TEST_F(LootBoxesTest, ARestartShowsTheSameSlotsTimersAndInventory) {
  StartGame();
  EnterLobby();
  const int slot = AddCommonBox();
  StartWithLeft(slot, 4000);
  Inv().Add(HBPlugin::Item("Resource", "SOFT", 33, 0), true);
  tw_.AdvanceSeconds(2.0);
  // A copy by value, because the controller that owns the original goes away with the instance.
  const HBPlugin::FLootBoxStore slots = Boxes().PlayerBoxes;
  const int soft = Stored("SOFT");
  // The old instance is destroyed before the preferences are restarted, so the next StartGame
  // builds its state from what was stored.
  DestroyInstance();
  tw_.RestartPrefs();

  StartGame();
  EXPECT_EQ(Boxes().PlayerBoxes.Slots.size(), slots.Slots.size());
  for (size_t i = 0; i < slots.Slots.size(); ++i) {
    SCOPED_TRACE(i);
    // Has to stop the test on a mismatch, since the lines below dereference both slots.
    ASSERT_EQ(Boxes().PlayerBoxes.Slots[i].has_value(), slots.Slots[i].has_value());
    if (!slots.Slots[i]) continue;
    EXPECT_EQ(Boxes().PlayerBoxes.Slots[i]->UID, slots.Slots[i]->UID);
    EXPECT_EQ(Boxes().PlayerBoxes.Slots[i]->State, slots.Slots[i]->State);
    EXPECT_EQ(Boxes().PlayerBoxes.Slots[i]->TimeLabel, slots.Slots[i]->TimeLabel);
  }
  EXPECT_EQ(Stored("SOFT"), soft);
  EnterLobby();
  // The expected text is computed from the box as it is now, not from the 4000 seconds set
  // earlier, because time has passed since then.
  EXPECT_EQ(Label(Slot(slot) + "/Active/Timer/State"),
            HBPlugin::TimerFormat::ShortTime(Box(slot)->OpenConditions.MaxAmount - Box(slot)->OpenConditions.Amount));
}

}  // namespace
