// The loot box won in a battle: the end screen offers the box of the level reached once its
// chest has glowed; the offer opens it for an advertisement or for hard currency, keeps it in
// its slot for later, or lets it go when every slot was full; the chest then lands or falls
// away. Driven by taps by path on the real HUD, with the application instance's inventory and
// loot-box controller holding the game's own box catalogue.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/core/Transform.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Connectivity.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/lootbox/LootBoxConfigSO.h"
#include "framework/lootbox/LootBoxController.h"
#include "framework/tasks/TaskConfigSO.h"
#include "framework/utils/TimerFormat.h"
#include "game/combat_hud/LootboxInCombatPanel.h"
#include "game/combat_hud/UICombatEnd.h"
#include "game/combat_hud/UIMiniChest.h"
#include "game/core/ads/AdCustomSettings.h"
#include "game/core/ads/AdsManager.h"
#include "game/combat/modes/QuickMatchGameMode.h"
#include "game/core/config/QuickMatchCombatSettingsSO.h"
#include "game/core/config/ShopSettingsSO.h"
#include "game/core/profile/ProfileTestSupport.h"
#include "game/lobby/OpenedBoxPanel.h"
#include "support/CaseName.h"
#include "support/LogCapture.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"

namespace {

using qvtest::HudPath;
using EFlight = QV::UIMiniChest::EFlight;
using EState = HBPlugin::FLootBox::EState;

// Takes a won loot box from the battle's result to its end: opened, kept in a slot or lost.
// StartGame builds the application instance on a copy of the box catalogue; EndBattle, or a whole
// match through Play, then opens the end screen. The tests wait for the offer and tap inside it.
// They read the outcome in four places: the boxes recorded in opened_, the hard-currency balance,
// the loot-box slots and the flight of the chest. Much of the offer is timed, so a tap made before
// the matching wait is refused.
const std::string kOffer = "CombatEnd/LootboxInCombat/";

// ---- the price of opening at once

struct PriceCase {
  const char* Label;
  int Seconds;
  float SecondsPerCoin;
  float Coeff;
  int Expect;
};

// Needs no world, since the price comes from a static function of three numbers.
class BoxWonPrice : public testing::TestWithParam<PriceCase> {};

TEST_P(BoxWonPrice, IsTheUnlockTimeInCoinsTimesTheFactor) {
  const PriceCase& c = GetParam();
  EXPECT_EQ(QV::LootboxInCombatPanel::HardPriceFor(c.Seconds, c.SecondsPerCoin, c.Coeff), c.Expect);
}

// The rows fix the order of rounding. 10801 / 2 = 5400.5 goes up to 5401 before the factor is
// applied; 7 coins times 0.5 = 3.5 is then cut down to 3. A rate of 0 is replaced by 1, so 90
// seconds cost 90 coins instead of dividing by zero.
INSTANTIATE_TEST_SUITE_P(
    CombatHud, BoxWonPrice,
    testing::Values(PriceCase{"three hours at two seconds a coin", 10800, 2.0f, 1.0f, 5400},
                    PriceCase{"three hours at half price", 10800, 2.0f, 0.5f, 2700},
                    PriceCase{"a part coin rounds up", 10801, 2.0f, 1.0f, 5401},
                    PriceCase{"the factor truncates", 7, 1.0f, 0.5f, 3},
                    PriceCase{"a rate that is not positive counts as one", 90, 0.0f, 1.0f, 90},
                    PriceCase{"no time costs nothing", 0, 2.0f, 1.0f, 0}),
    [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// ---- the end screen and its offer

/// The real HUD over a world with the application instance started on the game's box catalogue
/// (slot 0 holds the supply box, three slots are free), a registry pricing a hard coin at two
/// seconds, and scripted advertising with a rewarded advertisement ready.
class BoxWon : public testing::Test {
 protected:
  // Stops short of creating the application instance: StartGame does that, so a test can change
  // the catalogue or begin capturing the log first. The fakes are installed before the HUD's world
  // is made.
  BoxWon() : mechScope_(mech_), config_(Config()) {
    engine::Platform::SetAds(ads_);
    engine::Platform::SetConnectivity(net_);
    rig_ = std::make_unique<qvtest::HudRig>();
    engine::AssetRegistry::Of(rig_->tw.World()).SetRoot(QV_SOURCE_ASSETS_DIR);
  }
  // Destroys the instance before the world and removes the fakes last. The check covers a test
  // that ended before StartGame had made an instance.
  ~BoxWon() override {
    if (QV::QVGameInstance::Exist()) QV::QVGameInstance::Destroy(true);
    rig_.reset();
    engine::Platform::SetAds(nullptr);
    engine::Platform::SetConnectivity(nullptr);
  }

  // Static because it runs in the initialiser list, ahead of most members.
  static QV::ProfileConfig Config() {
    QV::ProfileConfig config;
    config.NewInventoryContent = [] { return std::optional<std::vector<HBPlugin::Item>>(qvtest::InitialContent()); };
    return config;
  }

  // Loads a configuration by stepping the world until its request is done. A timeout or a failed
  // load is recorded as a test failure with the address or the error, and the call still returns.
  template <class T>
  std::shared_ptr<const T> Load(std::string_view address) {
    auto handle = engine::AssetRegistry::Of(rig_->tw.World()).LoadConfig<T>(address);
    EXPECT_TRUE(rig_->tw.StepUntil([&] { return handle.IsDone(); }, 100)) << address;
    EXPECT_TRUE(handle.Succeeded()) << handle.Error();
    return handle.Shared();
  }

  /// `edit` may change the catalogue before the controller and the registry take it.
  void StartGame(const std::function<void(HBPlugin::LootBoxConfigSO&)>& edit = {}) {
    // Copied from the loaded asset, which is const and shared, so that an edit stays within this
    // test.
    auto boxes = std::make_shared<HBPlugin::LootBoxConfigSO>(*Load<HBPlugin::LootBoxConfigSO>("config/economy/LootBoxes"));
    // An empty function tests as false, and the catalogue is then used as loaded.
    if (edit) edit(*boxes);
    auto tasks = Load<HBPlugin::TaskConfigSO>(QV::QVGameInstance::kTaskConfigAddress);
    QV::CreateGameInstance(false);
    QV::QVGameInstance* instance = QV::QVGameInstance::I();
    // The catalogue and the tasks are handed over before StartUp, which sets the instance going on
    // them.
    instance->LBController->Data = boxes;
    instance->TMaster->AllTasks = tasks;
    instance->StartUp();
    // The same object the controller got, so that the HUD's lookups and the controller agree on an
    // edited box.
    rig_->Registry->LootBoxes = boxes;
    rig_->Registry->ShopSettings = std::make_shared<QV::ShopSettingsSO>();
    // At two seconds a coin, a box of three hours costs 10800 / 2 = 5400, the price many tests
    // below rely on.
    rig_->Registry->ShopSettings->SecondsInGem = 2.0f;
    // Records the UID of a box when its opening is reported. Comparing opened_ with a list of one
    // UID therefore checks both which box opened and that it opened once.
    Controller().EventOnLootBoxOpenReward.Add(this, "probe",
                                              [this](const HBPlugin::FLootBox& box, int, const std::vector<HBPlugin::Item>&) {
                                                opened_.push_back(box.UID);
                                              });
    MakeAds();
  }

  // Starts the advertising manager but completes no load, so a test has no rewarded advertisement
  // until it asks for one with CompleteLoad.
  void MakeAds() {
    engine::GameObject* object = engine::GameObject::Create("AdsManager");
    // Kept inactive until the settings are assigned, so that the manager starts with them.
    object->SetActive(false);
    auto* manager = object->AddComponent<Advorix::AdsManager>();
    auto settings = std::make_shared<Advorix::AdCustomSettings>();
    settings->SDKKey = "key";
    settings->RewardedID = "rw";
    settings->InterstitialID = "it";
    manager->CustomSettings = settings;
    object->SetActive(true);
    ads_->CompleteInitialize();
  }

  // Valid after StartGame, as the controller belongs to the application instance.
  HBPlugin::LootBoxController& Controller() { return *QV::QVGameInstance::I()->LBController; }
  QV::Inventory& Inv() { return *QV::QVGameInstance::I()->Usr->Inv; }
  // Counts a missing currency item as 0.
  int Hard() {
    const HBPlugin::Item* item = Inv().GetUserItem("Resource", "HARD");
    return item != nullptr ? item->Amount : 0;
  }
  // Brings the balance to an exact amount by adding or paying the difference: from 100 to 20 it
  // pays 80. Equal amounts change nothing, and the last line confirms the result.
  void SetHard(int amount) {
    HBPlugin::Item* item = Inv().GetUserItem("Resource", "HARD");
    const int now = item != nullptr ? item->Amount : 0;
    if (amount > now) Inv().Add(HBPlugin::Item("Resource", "HARD", amount - now), true);
    if (amount < now) {
      HBPlugin::Item remained;
      ASSERT_TRUE(Inv().PayItem(HBPlugin::Item("Resource", "HARD", now - amount), remained));
    }
    ASSERT_EQ(Hard(), amount);
  }
  // Adds boxes until no free slot is reported, which a negative index means. A box that cannot be
  // added ends the loop through the assertion, so it cannot spin forever. To have an effect on the
  // won box it must be called before EndBattle.
  void FillSlots() {
    while (Controller().FreeSlotIndex() >= 0) ASSERT_GE(Controller().AddBox("RareBox"), 0);
  }

  /// The battle gives the box as the game mode does (through the inventory, which finds it a
  /// slot or none) and the end screen opens on a track of levels 0 (nothing) and 50 (that box).
  void EndBattle(const std::string& box = "CommonBox", float perfomance = 0.6f) {
    HBPlugin::Item won("LootBox", box, 1);
    Inv().Add(won, true);
    // Adding the box wrote its slot into MaxAmount: 1 when the first free slot took it, -1 when
    // all were full. The result below is built from the same item, so the end screen learns the
    // slot from it.
    slot_ = won.MaxAmount;
    QV::CombatResult r;
    r.Result = QV::CombatResult::EResult::WIN;
    // The default of 0.6 is enough to reach the level that requires 50.
    r.PlayerStats.Perfomance = perfomance;
    r.PlayerStats.Achievements = std::vector<std::string>{};
    r.Reward = {HBPlugin::Item("Resource", "SOFT", 30, 0), won};
    // The first level keeps its default values and gives nothing.
    std::vector<HBPlugin::AProgress::Level> levels(2);
    levels[1].Required = 50;
    levels[1].Reward = HBPlugin::Item("LootBox", box, 1);
    // Takes the place of the shop: it counts the request and keeps the callback, so the test
    // decides when the shop closes. It has to be set before the end screen opens.
    End()->OpenShop = [this](std::function<void()> done) {
      ++shopOpened_;
      shopDone_ = std::move(done);
    };
    rig_->UI->OnCombatEnd(r, QV::ECombatMode::QUICK_MATCH, 42.0f, levels);
  }

  /// Steps until the offer takes taps.
  bool WaitForOffer() {
    return rig_->tw.StepUntil([&] { return static_cast<bool>(rig_->Driver.CanPress(HudPath(kOffer + "Window/Hard"))); },
                              600);
  }
  // Asks for both the end screen's pointer and the object itself to be gone, so a panel that was
  // forgotten but left in the scene does not pass.
  bool OfferGone() {
    return rig_->tw.StepUntil([&] { return End()->Offer() == nullptr && rig_->Driver.Find(HudPath(kOffer)) == nullptr; },
                              600);
  }
  QV::UICombatEnd* End() { return rig_->UI->UICombatEndRef.Get(); }
  // Null when the level reached gives no box.
  QV::UIMiniChest* Chest() { return End()->UIMiniChestWon.Get(); }
  // Paths here and in the next helpers are relative to the offer, as in "Window/Hard".
  bool CanPress(const std::string& path) { return static_cast<bool>(rig_->Driver.CanPress(HudPath(kOffer + path))); }
  bool Press(const std::string& path) { return static_cast<bool>(rig_->Driver.Press(HudPath(kOffer + path))); }
  // An absent object counts as not shown; a shown one may still refuse taps.
  bool Shown(const std::string& path) {
    engine::GameObject* object = rig_->Driver.Find(HudPath(kOffer + path));
    return object != nullptr && object->ActiveInHierarchy();
  }
  std::string Label(const std::string& path) { return rig_->Driver.Label(HudPath(kOffer + path)); }
  /// The popup's outcome as the chest shows it, once it has flown.
  EFlight ChestEnd() {
    // None means the chest has not left yet and Flying that it is under way; both keep the wait
    // going. The result of the wait is not used: on a timeout the unfinished state is returned and
    // fails the caller's comparison.
    rig_->tw.StepUntil([&] { return Chest() != nullptr && Chest()->Flight() != EFlight::Flying && Chest()->Flight() != EFlight::None; },
                       120);
    return Chest() != nullptr ? Chest()->Flight() : EFlight::None;
  }

  qvtest::TestMechRegistry mech_;
  // Takes mech_ in its constructor, so it has to follow it.
  Davud::ScopedMechRegistry mechScope_;
  QV::ScopedProfileConfig config_;
  std::shared_ptr<engine::FakeAds> ads_ = std::make_shared<engine::FakeAds>();
  std::shared_ptr<engine::FakeConnectivity> net_ = std::make_shared<engine::FakeConnectivity>();
  std::unique_ptr<qvtest::HudRig> rig_;
  std::vector<std::string> opened_;
  // -2 stands for no battle ended yet, which keeps it apart from -1, the answer when no slot was
  // free.
  int slot_ = -2;
  int shopOpened_ = 0;
  // Empty until the offer asks for the shop; calling it plays the part of the shop closing.
  std::function<void()> shopDone_;
};

// Reads the whole popup in the plain case: a free slot, an advertisement ready and some currency.
// The checks made before the waits matter as much as those after them, since the offer must not
// come early.
TEST_F(BoxWon, TheOfferOpensOnceTheChestOfTheLevelReachedHasGlowed) {
  StartGame();
  ads_->CompleteLoad(engine::AdFormat::Rewarded);
  SetHard(100);
  EndBattle();
  // Slot 0 is taken by the supply box, so 1 is the first free one.
  ASSERT_EQ(slot_, 1) << "the box found the first free slot";
  EXPECT_EQ(End()->Offer(), nullptr) << "not before the track has run";
  ASSERT_TRUE(WaitForOffer());
  ASSERT_NE(Chest(), nullptr);
  EXPECT_TRUE(Chest()->IsGlowing());
  QV::LootboxInCombatPanel* offer = End()->Offer();
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->BoxUID, "CommonBox");
  EXPECT_EQ(offer->BoxIndex, 1);
  EXPECT_EQ(Label("Window/Title"), HBPlugin::Locale::GetText("SID_CommonBox"));
  EXPECT_EQ(Label("Window/Hard/Price/Amount"), "5400") << "three hours at two seconds a coin";
  EXPECT_EQ(Label("Window/Owned"), "100");
  // The label shows the first three characters of the formatted time, so the expectation is cut to
  // the same length.
  EXPECT_EQ(Label("Window/Timer"), HBPlugin::TimerFormat::ShortTime(10800).substr(0, 3));
  EXPECT_FALSE(Shown("Window/FullSlots"));
  EXPECT_FALSE(Shown("Window/Choice/LoseIt")) << "a box with a slot is not lost";
  EXPECT_TRUE(Shown("Window/Choice/Later"));
  EXPECT_FALSE(Shown("Window/Ads/NoAds"));
  EXPECT_FALSE(offer->HardCostAnimator->Enabled());
  // Slightly more than the one second after which the price starts to move.
  rig_->tw.AdvanceSeconds(1.1);
  EXPECT_TRUE(offer->HardCostAnimator->Enabled()) << "the price asks for attention a second later";
  EXPECT_TRUE(opened_.empty());
}

// No load was completed, so there is nothing to show. The button looks dimmed but still accepts a
// tap; the request is refused and the offer goes back to how it was.
TEST_F(BoxWon, WithoutARewardedAdvertisementTheAdButtonIsDimmedAndSaysSo) {
  StartGame();
  EndBattle();
  ASSERT_TRUE(WaitForOffer());
  EXPECT_TRUE(Shown("Window/Ads/NoAds"));
  EXPECT_EQ(End()->Offer()->AdButton->Color(), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  ASSERT_TRUE(Press("Window/Ads"));
  // No step comes after the tap, so the lock taken for the request has to be lifted before the
  // press returns.
  EXPECT_TRUE(CanPress("Window/Ads")) << "the refused request gives the button back";
  EXPECT_TRUE(CanPress("Window/Hard"));
  EXPECT_TRUE(opened_.empty());
  EXPECT_NE(End()->Offer(), nullptr) << "the offer stays";
}

// Closing the offer by a tap beside it means keeping the box, which was placed in its slot before
// the offer opened. Nothing is paid or opened on this path.
TEST_F(BoxWon, ABoxWithASlotIsKeptForLaterByATapBesideOnceTheChoiceHasFadedIn) {
  StartGame();
  const int hard = Hard();
  EndBattle();
  ASSERT_TRUE(WaitForOffer());
  // The offer takes taps on its buttons already, but the area beside it stays closed, so an early
  // stray tap cannot dismiss the offer.
  EXPECT_FALSE(CanPress("Beside")) << "not before the choice has faded in";
  rig_->tw.AdvanceSeconds(2.4);
  ASSERT_TRUE(Press("Beside"));
  ASSERT_TRUE(OfferGone());
  EXPECT_EQ(ChestEnd(), EFlight::Landed) << "the chest lands in the slot";
  EXPECT_TRUE(End()->VFX_Chest->ActiveSelf());
  const HBPlugin::FLootBox* kept = Controller().GetMyBox(slot_);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->UID, "CommonBox");
  EXPECT_EQ(kept->State, EState::NEW) << "waiting in its slot";
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(Hard(), hard);
}

// A box without a slot would be gone once the offer closes, so the one way to refuse it is the
// button that says so. Tapping beside must not work, however long the player waits.
TEST_F(BoxWon, WithEverySlotFullTheBoxIsOnlyLostWhenThePlayerLetsItGo) {
  StartGame();
  FillSlots();
  EndBattle();
  ASSERT_EQ(slot_, -1);
  EXPECT_TRUE(End()->bSlotsFull);
  ASSERT_TRUE(WaitForOffer());
  EXPECT_TRUE(Shown("Window/FullSlots"));
  EXPECT_FALSE(Shown("Window/Choice/Later"));
  // With the slots full the box holder stands at its own place in the window, given here in local
  // coordinates.
  const glm::vec3 moved = rig_->Driver.Find(HudPath(kOffer + "Window/BoxHolder"))->GetTransform().LocalPosition();
  EXPECT_EQ(moved, glm::vec3(320.0f, 31.0f, 0.0f));
  // Longer than the 2.4 seconds that are enough when the box has a slot, so the refusal below is
  // not a matter of the fade.
  rig_->tw.AdvanceSeconds(3.0);
  EXPECT_FALSE(CanPress("Beside")) << "the overlay cannot close it";
  EXPECT_FALSE(Press("Beside"));
  // Calls the handler directly, past the button, to show that the panel itself refuses and not
  // just the disabled button.
  End()->Offer()->OnOverlayClick();
  rig_->tw.Step();
  ASSERT_NE(End()->Offer(), nullptr) << "still on offer";
  EXPECT_FALSE(End()->Offer()->IsClosedReported());

  ASSERT_TRUE(Press("Window/Choice/LoseIt"));
  ASSERT_TRUE(OfferGone());
  EXPECT_EQ(ChestEnd(), EFlight::Fallen) << "the chest falls away";
  EXPECT_TRUE(opened_.empty());
}

// ---- opening for an advertisement

enum class AdEnd { Watched, ClosedEarly };

// Pairs the state of the slots with the way the advertisement ends.
struct AdCase {
  const char* Label;
  bool bSlotsFull;
  AdEnd End;
};

// Runs on the BoxWon fixture with an AdCase as its parameter.
class BoxWonAd : public BoxWon, public testing::WithParamInterface<AdCase> {};

// While the advertisement is on screen the offer is locked in full. What happens next depends on
// its end alone: watched, the box opens and the offer closes; closed early, the offer is usable as
// before. Currency stays the same in all four cases.
TEST_P(BoxWonAd, OnlyAWatchedAdvertisementOpensTheBoxAndClosesTheOffer) {
  const AdCase& c = GetParam();
  StartGame();
  if (c.bSlotsFull) FillSlots();
  ads_->CompleteLoad(engine::AdFormat::Rewarded);
  const int hard = Hard();
  EndBattle();
  ASSERT_TRUE(WaitForOffer());
  ASSERT_TRUE(Press("Window/Ads"));
  ASSERT_TRUE(ads_->OnScreen().has_value());
  EXPECT_EQ(ads_->OnScreen()->Format, engine::AdFormat::Rewarded);
  EXPECT_FALSE(CanPress("Window/Hard")) << "the content waits for the advertisement";
  // The two closing handlers are called directly, because their buttons would not take a tap at
  // this point.
  End()->Offer()->OnNoClick();
  End()->Offer()->OnOverlayClick();
  EXPECT_FALSE(End()->Offer()->IsClosedReported()) << "nothing closes the offer while the advertisement runs";

  if (c.End == AdEnd::Watched) {
    ads_->WatchToEnd();
    // The reward is handled in the frame after the advertisement ends.
    rig_->tw.Step();
    EXPECT_EQ(opened_, std::vector<std::string>{"CommonBox"}) << "opened once";
    ASSERT_TRUE(OfferGone());
    EXPECT_EQ(ChestEnd(), EFlight::Landed) << "an opened box lands, with or without a slot";
    // With full slots slot_ is -1, so there is no slot to look at.
    if (!c.bSlotsFull) {
      EXPECT_EQ(Controller().GetMyBox(slot_), nullptr) << "the slot was opened and emptied";
    }
  } else {
    ads_->CloseEarly();
    rig_->tw.Step();
    EXPECT_TRUE(opened_.empty());
    ASSERT_NE(End()->Offer(), nullptr) << "the offer stays open";
    EXPECT_FALSE(End()->Offer()->IsClosedReported());
    EXPECT_TRUE(CanPress("Window/Hard")) << "and usable again";
    EXPECT_TRUE(CanPress("Window/Ads"));
    // The chest has to wait for the offer's outcome, and there is none yet.
    EXPECT_EQ(Chest()->Flight(), EFlight::None);
    if (c.bSlotsFull) {
      // The choice at the bottom needs its time to fade in before its button can be tested.
      rig_->tw.AdvanceSeconds(2.5);
      EXPECT_TRUE(CanPress("Window/Choice/LoseIt")) << "the box is still on offer";
    } else {
      ASSERT_NE(Controller().GetMyBox(slot_), nullptr);
      EXPECT_EQ(Controller().GetMyBox(slot_)->UID, "CommonBox");
    }
  }
  EXPECT_EQ(Hard(), hard) << "an advertisement costs no currency";
}

// All four combinations of slots and endings. gtest accepts just letters, digits and underscores
// in these names, so CaseName turns the labels into that form.
INSTANTIATE_TEST_SUITE_P(CombatHud, BoxWonAd,
                         testing::Values(AdCase{"watched with a slot", false, AdEnd::Watched},
                                         AdCase{"watched with every slot full", true, AdEnd::Watched},
                                         AdCase{"closed early with a slot", false, AdEnd::ClosedEarly},
                                         AdCase{"closed early with every slot full", true, AdEnd::ClosedEarly}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// ---- opening for hard currency

struct HardCase {
  const char* Label;
  bool bSlotsFull;
};

// Lets the three tests below run once with a slot for the box and once without.
class BoxWonHard : public BoxWon, public testing::WithParamInterface<HardCase> {};

// With 6000 in the wallet and a price of 5400, 600 must remain. The opening and the payment are
// both checked straight after the tap, without a step.
TEST_P(BoxWonHard, EnoughCurrencyPaysThePriceOnceAndOpensTheBox) {
  StartGame();
  if (GetParam().bSlotsFull) FillSlots();
  SetHard(6000);
  EndBattle();
  ASSERT_TRUE(WaitForOffer());
  ASSERT_TRUE(Press("Window/Hard"));
  EXPECT_EQ(opened_, std::vector<std::string>{"CommonBox"});
  EXPECT_EQ(Hard(), 600) << "exactly the price shown";
  ASSERT_TRUE(OfferGone());
  EXPECT_EQ(ChestEnd(), EFlight::Landed);
  EXPECT_EQ(shopOpened_, 0);
}

// Follows a purchase made halfway: the offer locks, the wallet grows, the shop reports back and
// the second tap pays. The balance goes 20, 5420, 5421 and, after the price of 5400, 21.
TEST_P(BoxWonHard, TooLittleCurrencyOpensTheShopAndKeepsTheOfferLockedUntilItReportsBack) {
  StartGame();
  if (GetParam().bSlotsFull) FillSlots();
  SetHard(20);
  EndBattle();
  ASSERT_TRUE(WaitForOffer());
  ASSERT_TRUE(Press("Window/Hard"));
  EXPECT_EQ(shopOpened_, 1) << "the small shop is asked for";
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(Hard(), 20) << "nothing paid";
  ASSERT_NE(End()->Offer(), nullptr);
  EXPECT_TRUE(End()->Offer()->IsShopOpen());
  EXPECT_FALSE(CanPress("Window/Hard")) << "locked while the shop is open";
  EXPECT_FALSE(CanPress("Window/Ads"));

  // Adding the currency alone does not unlock the offer; that takes the shop's callback below.
  Inv().Add(HBPlugin::Item("Resource", "HARD", 5400), true);  // bought in the shop
  EXPECT_EQ(Label("Window/Owned"), "5420") << "the owned amount follows the wallet";
  ASSERT_TRUE(shopDone_);
  shopDone_();
  EXPECT_TRUE(CanPress("Window/Hard")) << "usable again once the shop has closed";
  // One more coin tells whether the label still follows the wallet: it stays at 5420 although the
  // balance is now 5421. The payment below uses the real balance.
  Inv().Add(HBPlugin::Item("Resource", "HARD", 1), true);
  EXPECT_EQ(Label("Window/Owned"), "5420") << "no longer watching the wallet";

  ASSERT_TRUE(Press("Window/Hard"));
  EXPECT_EQ(opened_, std::vector<std::string>{"CommonBox"});
  EXPECT_EQ(Hard(), 21);
  ASSERT_TRUE(OfferGone());
  EXPECT_EQ(ChestEnd(), EFlight::Landed);
}

// The wallet covers the price, so the refusal comes from the box and not from a shortage. The
// balance has to be whole afterwards and the offer usable again.
TEST_P(BoxWonHard, ABoxThatCannotOpenTakesNoCurrencyAndStaysOnOffer) {
  qvtest::LogCapture logs;
  StartGame([](HBPlugin::LootBoxConfigSO& boxes) {
    for (HBPlugin::FLootBox& box : boxes.LootBoxes) {
      // Points the box at a reward table that does not exist, which leaves it known to the
      // catalogue and on offer but makes opening it fail.
      if (box.UID == "CommonBox") box.GACHAuid = "NO_SUCH_TABLE";
    }
  });
  if (GetParam().bSlotsFull) FillSlots();
  SetHard(6000);
  EndBattle();
  ASSERT_TRUE(WaitForOffer());
  ASSERT_TRUE(Press("Window/Hard"));
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(Hard(), 6000) << "never charged for a box that did not open";
  ASSERT_NE(End()->Offer(), nullptr);
  EXPECT_FALSE(End()->Offer()->IsClosedReported());
  EXPECT_TRUE(CanPress("Window/Hard")) << "the button is given back";
}

// Shared by all three tests of the fixture, which makes six runs.
INSTANTIATE_TEST_SUITE_P(CombatHud, BoxWonHard,
                         testing::Values(HardCase{"with a slot", false}, HardCase{"with every slot full", true}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// ---- closing

TEST_F(BoxWon, TheOfferReportsOnceAndIsReleasedOnce) {
  qvtest::LogCapture logs;
  StartGame();
  EndBattle();
  ASSERT_TRUE(WaitForOffer());
  QV::LootboxInCombatPanel* offer = End()->Offer();
  engine::GameObject* object = &offer->Owner();
  // The object came from the asset registry and has to be returned to it, which is what the log
  // check at the end is about.
  ASSERT_TRUE(engine::AssetRegistry::Of(rig_->tw.World()).IsInstance(object));
  int reports = 0;
  std::vector<bool> outcomes;
  // The end screen's own handler is kept and called from the wrapper. Without it the end screen
  // would not hear of the closing, and OfferGone would never come true.
  auto told = offer->OnLootboxPanelClosed;
  offer->OnLootboxPanelClosed = [&, told](bool bOpened) {
    ++reports;
    outcomes.push_back(bOpened);
    if (told) told(bOpened);
  };
  rig_->tw.AdvanceSeconds(2.4);
  ASSERT_TRUE(Press("Beside"));
  // Both calls come after the tap has closed the offer and before the world steps, so they meet a
  // panel that is already closing.
  offer->Close();
  offer->OnNoClick();
  ASSERT_TRUE(OfferGone());
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_EQ(logs.Count("ReleaseInstance"), 0) << "released once: a second release would be refused and logged";
}

// ---- what is not offered

TEST_F(BoxWon, ABoxTheCatalogueDoesNotKnowIsNotOffered) {
  StartGame();
  HBPlugin::Item won("LootBox", "NoSuchBox", 1);
  Inv().Add(won, true);
  QV::CombatResult r;
  r.PlayerStats.Perfomance = 0.6f;
  r.Reward = {won};
  std::vector<HBPlugin::AProgress::Level> levels(2);
  levels[1].Required = 50;
  levels[1].Reward = HBPlugin::Item("LootBox", "NoSuchBox", 1);
  rig_->UI->OnCombatEnd(r, QV::ECombatMode::QUICK_MATCH, 10.0f, levels);
  // Long enough for the track to run, so that an offer would have had its chance to appear.
  rig_->tw.AdvanceSeconds(4.0);
  EXPECT_FALSE(End()->IsOfferRequested());
  EXPECT_EQ(rig_->Driver.Find(HudPath(kOffer)), nullptr);
}

// A performance of 0.6 passes the level at 20, which gives a box, and reaches the one at 50, which
// gives currency. The reward of the level reached is what counts, so the box passed on the way
// gets a chest but no offer.
TEST_F(BoxWon, ALevelWhoseRewardIsNotABoxHasNoChestAndOffersNothing) {
  StartGame();
  QV::CombatResult r;
  r.PlayerStats.Perfomance = 0.6f;
  r.Reward = {HBPlugin::Item("Resource", "SOFT", 100)};
  std::vector<HBPlugin::AProgress::Level> levels(3);
  levels[1].Required = 20;
  levels[1].Reward = HBPlugin::Item("LootBox", "CommonBox", 1);
  levels[2].Required = 50;
  levels[2].Reward = HBPlugin::Item("Resource", "SOFT", 100);
  rig_->UI->OnCombatEnd(r, QV::ECombatMode::QUICK_MATCH, 10.0f, levels);
  ASSERT_EQ(End()->Chests().size(), 1u) << "only the level that gives a box has a chest";
  rig_->tw.AdvanceSeconds(4.0);
  EXPECT_EQ(End()->UIMiniChestWon.Get(), nullptr) << "the level reached gives no box";
  EXPECT_FALSE(End()->IsOfferRequested());
  EXPECT_TRUE(End()->LootboxWonUID.empty());
}

// Creates the popup directly under the end screen, without a battle. The callback has to be called
// before Init returns, as no step follows it, and the log has to name the box.
TEST_F(BoxWon, AnOfferInitialisedForAnUnknownBoxClosesAtOnceReportingNotOpened) {
  qvtest::LogCapture logs;
  StartGame();
  engine::GameObject* object =
      engine::AssetRegistry::Of(rig_->tw.World()).Instantiate(QV::LootboxInCombatPanel::Template(), &End()->Owner());
  auto* offer = object->GetComponent<QV::LootboxInCombatPanel>();
  std::vector<bool> outcomes;
  offer->Init("NoSuchBox", 2, [&](bool bOpened) { outcomes.push_back(bOpened); });
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_TRUE(logs.Contains("NoSuchBox"));
}

// ---- the price the popup shows

struct ShownPriceCase {
  const char* Label;
  const char* Box;
  float Coeff;
  const char* Expect;
};

// Uses the full fixture, as the unlock times come from the loaded catalogue.
class BoxWonShownPrice : public BoxWon, public testing::WithParamInterface<ShownPriceCase> {};

// Covers the way from the catalogue to the label, where the table at the top covers the arithmetic
// alone. Label and HardCost are both checked, so the price shown is also the price charged.
TEST_P(BoxWonShownPrice, IsTheBoxsUnlockTimeInHardCoinsTimesThePopupsFactor) {
  const ShownPriceCase& c = GetParam();
  StartGame();
  engine::GameObject* object =
      engine::AssetRegistry::Of(rig_->tw.World()).Instantiate(QV::LootboxInCombatPanel::Template(), &End()->Owner());
  auto* offer = object->GetComponent<QV::LootboxInCombatPanel>();
  // Set before Init, which works the price out.
  offer->HardCostCoeff = c.Coeff;
  offer->Init(c.Box, 1, {});
  rig_->tw.Step();
  EXPECT_EQ(rig_->Driver.Label(HudPath("CombatEnd/LootboxInCombat/Window/Hard/Price/Amount")), c.Expect);
  EXPECT_EQ(std::to_string(offer->HardCost.Amount), c.Expect);
  EXPECT_EQ(offer->HardCost.UID, "HARD");
}

// Eight hours are 28800 seconds, and at two seconds a coin that makes 14400. Half the factor takes
// the common box from 5400 to 2700.
INSTANTIATE_TEST_SUITE_P(CombatHud, BoxWonShownPrice,
                         testing::Values(ShownPriceCase{"common box of three hours", "CommonBox", 1.0f, "5400"},
                                         ShownPriceCase{"common box at half price", "CommonBox", 0.5f, "2700"},
                                         ShownPriceCase{"rare box of eight hours", "RareBox", 1.0f, "14400"}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// ---- in a real battle

/// A quick match with the real HUD whose performance track gives a common box at every
/// performance: the player wins, the box goes to the inventory (and its slot) as the game mode
/// adds the reward, and the end screen offers it.
class BoxWonBattle : public BoxWon {
 protected:
  // Plays a match in which the player kills all opponents one after another; Play(3) puts four
  // pawns at x = 0, 3, 6 and 9. StartGame has to come first. It returns once the result is in,
  // with the end screen's offer still to come.
  void Play(int opponents) {
    // A single level that requires 0, so that any performance reaches it and wins the box.
    track_->Levels = {{0, HBPlugin::Item("LootBox", "CommonBox", 1)}};
    settings_.PerfomanceReward = QV::AssetRef<const HBPlugin::ProgressConfigSO>(track_);
    settings_.ActiveMaxPlayers = {10, 10};
    settings_.MinHintTime = 0.0f;
    settings_.CombatReward = {HBPlugin::Item("Resource", "SOFT", 40, 40)};
    gm_ = engine::GameObject::Create("GameMode")->AddComponent<QV::QuickMatchGameMode>();
    // The settings are complete by now, since the game mode begins with them in the next steps.
    gm_->CSettings = &settings_;
    ASSERT_TRUE(rig_->tw.StepUntil([&] { return gm_->HasBegun(); }, 10));
    std::vector<QV::CombatPawnController*> controllers;
    for (int uid = 0; uid <= opponents; ++uid) {
      QV::CombatPawn* pawn = rig_->Spawn(uid, uid, glm::vec3(3.0f * static_cast<float>(uid), 0.0f, 0.0f));
      ASSERT_NE(pawn, nullptr);
      pawn->DisableAfterDeathDelay = 1.0f;
      controllers.push_back(pawn->Controller.Get());
    }
    gm_->OnCombatInitialize(controllers);
    // Has to be in place before the kills below, the last of which ends the match.
    gm_->EventOnCombatEnded.Add(gm_, "test", [this](const QV::CombatResult& r) { results_.push_back(r); });
    ASSERT_TRUE(gm_->CState.bRunning);
    for (int uid = 1; uid <= opponents; ++uid) {
      gm_->GetController(uid)->Pawn()->Health->DeltaHP(-100000, 0);
      rig_->tw.AdvanceSeconds(0.2);
    }
    ASSERT_TRUE(rig_->tw.StepUntil([&] { return !results_.empty(); }, 300)) << "the last kill ends the match";
  }

  /// The path of the opened-box panel's collect button, once the panel has arrived ("" before).
  std::string CollectPath() {
    // An empty path tells the caller that the panel did not arrive in time.
    if (!rig_->tw.StepUntil([&] { return End()->OpenedBox() != nullptr; }, 300)) return "";
    const engine::GameObject& collect = End()->OpenedBox()->CollectButton->Owner();
    std::string path = collect.Name();
    // Walks up through the parents and puts each name in front, giving the full path from the
    // root. It is therefore handed to the driver as it is, without HudPath.
    for (const engine::GameObject* up = collect.Parent(); up != nullptr; up = up->Parent()) path = up->Name() + "/" + path;
    return path;
  }

  // Shared because the settings refer to the track through an asset reference.
  std::shared_ptr<HBPlugin::ProgressConfigSO> track_ = std::make_shared<HBPlugin::ProgressConfigSO>();
  QV::QuickMatchCombatSettingsSO settings_;
  QV::QuickMatchGameMode* gm_ = nullptr;
  std::vector<QV::CombatResult> results_;
};

// The whole way of a box in one run: won in the match, put in slot 1, offered, paid for, opened,
// collected, and then home. Nothing in the result is made by hand, so it also shows that game
// mode, inventory and end screen agree on the slot.
TEST_F(BoxWonBattle, TheBoxWonInAQuickMatchIsOfferedAndOpenedForHardCurrencyByTaps) {
  StartGame();
  ASSERT_EQ(&QV::ICombatHud::Current(), static_cast<QV::ICombatHud*>(rig_->Hud)) << "the real HUD is installed";
  SetHard(6000);
  Play(3);
  ASSERT_EQ(results_[0].Result, QV::CombatResult::EResult::WIN);
  const HBPlugin::FLootBox* slotted = Controller().GetMyBox(1);
  ASSERT_NE(slotted, nullptr) << "the won box went into the first free slot";
  EXPECT_EQ(slotted->UID, "CommonBox");
  EXPECT_EQ(End()->LootboxWonUID, "CommonBox");
  EXPECT_EQ(End()->LootboxIndex, 1);

  ASSERT_TRUE(WaitForOffer()) << "the offer opens once the reward bar has run";
  EXPECT_EQ(Label("Window/Hard/Price/Amount"), "5400");
  // Read after the battle's reward has arrived, so that the comparison below concerns the box
  // alone.
  const int soft = Inv().GetUserItem("Resource", "SOFT")->Amount;
  ASSERT_TRUE(Press("Window/Hard"));
  EXPECT_EQ(opened_, std::vector<std::string>{"CommonBox"});
  EXPECT_EQ(Hard(), 600);
  EXPECT_EQ(Controller().GetMyBox(1), nullptr) << "opened out of its slot";
  // Not a strict increase, because the box need not contain soft currency.
  EXPECT_GE(Inv().GetUserItem("Resource", "SOFT")->Amount, soft) << "its rewards went to the inventory";
  ASSERT_TRUE(OfferGone());
  EXPECT_EQ(ChestEnd(), EFlight::Landed);
  const std::string collect = CollectPath();
  ASSERT_FALSE(collect.empty()) << "the opened box shows its rewards";
  ASSERT_TRUE(rig_->tw.StepUntil([&] { return static_cast<bool>(rig_->Driver.CanPress(collect)); }, 600));
  ASSERT_TRUE(rig_->Driver.Press(collect));
  ASSERT_TRUE(rig_->tw.StepUntil([&] { return End()->OpenedBox() == nullptr; }, 300));

  // The end screen is blocked while the opened box is shown, and this tap shows that it has been
  // released.
  ASSERT_TRUE(rig_->Driver.Press(HudPath("CombatEnd/Home"))) << "the end screen takes taps again";
  ASSERT_TRUE(rig_->tw.StepUntil(
      [&] { return QV::QVGameInstance::I()->LastRequestedScene() == QV::QVGameInstance::kLobbyScene; }, 300));
}

// Here the inventory finds no slot during the match itself, and the -1 has to travel through the
// result to the end screen. From there on the rules are those of the hand-made result above.
TEST_F(BoxWonBattle, WithEverySlotFullTheBattlesBoxIsOfferedAndLostOnlyByLettingItGo) {
  StartGame();
  FillSlots();
  Play(2);
  EXPECT_EQ(End()->LootboxIndex, -1) << "the result tells that no slot was free";
  EXPECT_TRUE(End()->bSlotsFull);
  EXPECT_TRUE(rig_->Driver.Find(HudPath("CombatEnd/FullSlots"))->ActiveSelf());
  ASSERT_TRUE(WaitForOffer());
  // The button that lets the box go is part of the choice, which fades in late.
  rig_->tw.AdvanceSeconds(2.5);
  EXPECT_FALSE(Press("Beside"));
  ASSERT_TRUE(Press("Window/Choice/LoseIt"));
  ASSERT_TRUE(OfferGone());
  EXPECT_EQ(ChestEnd(), EFlight::Fallen);
  EXPECT_TRUE(opened_.empty());
}

TEST_F(BoxWonBattle, ShortOfHardCurrencyTheOfferOpensTheBattlesSmallShopAndTakesTapsAgainWhenItCloses) {
  StartGame();
  SetHard(10);
  Play(2);
  ASSERT_TRUE(WaitForOffer());
  ASSERT_TRUE(Press("Window/Hard"));
  ASSERT_TRUE(rig_->tw.StepUntil([&] { return rig_->UI->SmallShop() != nullptr; }, 300))
      << "the battle's small shop opens for the shortfall";
  EXPECT_FALSE(CanPress("Window/Hard")) << "the offer is locked while the shop is open";
  EXPECT_EQ(Hard(), 10) << "nothing was charged";
  EXPECT_TRUE(opened_.empty());
  // Closing the shop without buying has to free the offer just as a purchase would.
  rig_->UI->CloseSmallShopPanel();
  EXPECT_TRUE(WaitForOffer()) << "closing the shop gives the offer back";
  EXPECT_EQ(rig_->UI->SmallShop(), nullptr);
  EXPECT_TRUE(opened_.empty());
}

// Collecting closes the opened-box panel, yet what was won has to remain visible. The views are
// counted before the tap and compared with the copies left on the end screen.
TEST_F(BoxWonBattle, ABoxOpenedOnTheEndScreenShowsItsRewardsWhichStayInViewOnceCollected) {
  StartGame();
  SetHard(6000);
  Play(3);
  ASSERT_TRUE(WaitForOffer());
  std::vector<HBPlugin::Item> given;
  // A second listener beside the "probe" one, told apart by its key. It writes to a local variable
  // by reference, so it is removed before the test returns.
  Controller().EventOnLootBoxOpenReward.Add(this, "given",
                                            [&](const HBPlugin::FLootBox&, int, const std::vector<HBPlugin::Item>& r) {
                                              given = r;
                                            });
  ASSERT_TRUE(Press("Window/Hard"));
  ASSERT_FALSE(given.empty()) << "the box opened and gave something";
  const std::string path = CollectPath();
  ASSERT_FALSE(path.empty()) << "the opened-box panel arrives on the end screen";
  QV::OpenedBoxPanel* shown = End()->OpenedBox();
  EXPECT_EQ(shown->Box.UID, "CommonBox");
  EXPECT_EQ(shown->Reward.size(), given.size()) << "it shows what the box gave";
  // Searching backwards from position 0 can match just at the start, so this asks whether the path
  // begins under the end screen.
  EXPECT_EQ(path.rfind(HudPath("CombatEnd/"), 0), 0u) << path;
  ASSERT_TRUE(rig_->tw.StepUntil([&] { return static_cast<bool>(rig_->Driver.CanPress(path)); }, 600))
      << "collect takes a tap once the rewards are out";
  // Counted now, since the panel and its lists go away after the tap.
  const size_t views = shown->ResList.size() + shown->CardsList.size();
  ASSERT_GT(views, 0u);
  ASSERT_TRUE(rig_->Driver.Press(path));
  engine::GameObject* loot = End()->LootParent.Get();
  ASSERT_NE(loot, nullptr);
  EXPECT_EQ(loot->ChildCount(), views) << "a copy of every reward view stays";
  // The picture of the won box makes room for the collected rewards.
  EXPECT_FALSE(rig_->Driver.Find(HudPath("CombatEnd/WonBox"))->ActiveSelf()) << "the slot gives its place to them";
  EXPECT_TRUE(rig_->tw.StepUntil([&] { return End()->OpenedBox() == nullptr; }, 300)) << "the panel goes";
  ASSERT_TRUE(rig_->tw.StepUntil([&] { return static_cast<bool>(rig_->Driver.CanPress(HudPath("CombatEnd/Home"))); }, 600));
  ASSERT_TRUE(rig_->Driver.Press(HudPath("CombatEnd/Home")));
  Controller().EventOnLootBoxOpenReward.Remove(this, "given");
}

}  // namespace
