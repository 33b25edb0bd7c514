// The rating road by taps: which dots offer their reward, the badge, the marker and the scroll,
// claims that pay every lower level once, and the next league as the last prize.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../LobbyTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ScrollRect.h"
#include "framework/locale/Locale.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/core/config/Configs.h"
#include "game/lobby/roads/UIRatingRoadDot.h"
#include "game/lobby/roads/UIRatingRoadmap.h"

namespace {

using HBPlugin::Item;

// Start prepares a league, the loot boxes and a probe on box openings; EnterLobby then builds the
// road from them, and WaitForDots holds the test until the dots exist. Taps on the dots are
// compared with the stored currency, the claimed level, the list of claimable dots and the badge.
// Level indexes start at 0 and match the dot names, while the number printed on a dot is one
// higher. Soft currency won from a box lands in the same stored total as the level rewards, so the
// probe keeps it apart in gained_.
constexpr const char* kRoad = "Hub/Screens/RatingRoadmap/Window/";

class RatingRoadTest : public qvtest::LobbyFixture {
 protected:
  /// A league "League_2" of ten levels 10 apart, level i paying 10 x i soft (level 0 nothing,
  /// level 2 a box); the player at `rating` with nothing claimed.
  void Start(int32_t rating) {
    StartGame(4);
    auto boxes = LoadAsset<HBPlugin::LootBoxConfigSO>("config/economy/LootBoxes");
    auto* configs = QV::QVGameInstance::I()->Owner().AddComponent<QV::Configs>();
    // A copy of the loaded config, so the test does not hand out the loaded object itself.
    configs->LootBoxes = std::make_shared<HBPlugin::LootBoxConfigSO>(*boxes);
    auto league = std::make_shared<HBPlugin::ProgressConfigSO>();
    league->Key = "League_2";
    league->ProgressItem = Item("Resource", "RATING", 0, 0);
    for (int i = 0; i < 10; ++i) {
      HBPlugin::AProgress::Level level;
      // Level i is reached at 10 * i rating: 35 passes 0, 10, 20 and 30 but not 40, which makes
      // level 3 the player's level.
      level.Required = 10 * i;
      if (i == 2) {
        level.Reward = Item("LootBox", "CommonBox", 1, 0);
      } else if (i > 0) {
        level.Reward = Item("Resource", "SOFT", 10 * i, 0);
      }
      league->Levels.push_back(level);
    }
    Usr().RatingProgress = std::make_unique<HBPlugin::AProgress>(league);
    Usr().RatingProgress->Init(rating);
    // The value is the highest claimed level, so 0 would already count level 0 as taken; -1 leaves
    // every level open. Set after Init, so this is the value the lobby starts from.
    Usr().RatingProgress->ClaimedReward = -1;
    // The texts are ready before the lobby is built, as after the loading scene.
    EXPECT_TRUE(tw_.StepUntil([] { return HBPlugin::Locale::GetText("SID_CommonBox") != "SID_CommonBox"; }, 300));
    Boxes().EventOnLootBoxOpenReward.Add(this, "probe",
                                         [this](const HBPlugin::FLootBox& box, int, const std::vector<Item>& reward) {
                                           opened_.push_back(box.UID);
                                           for (const Item& i : reward) {
                                             // Other item types in a box are skipped, as the tests
                                             // compare currency amounts.
                                             if (i.Type == "Resource") gained_[i.UID] += i.Amount;
                                           }
                                         });
  }
  // Looked up anew on each call and dereferenced at once, so the lobby has to be entered first.
  QV::UIRatingRoadmap& Road() { return *ui_.Find(P("Hub/Screens/RatingRoadmap"))->GetComponent<QV::UIRatingRoadmap>(); }
  // Ends with a slash so that a child's name can be appended; the tests that need the dot itself
  // spell its path out.
  std::string Dot(int i) { return std::string(kRoad) + "Scroll/Dots/Dot" + std::to_string(i) + "/"; }
  void WaitForDots() {
    // Ten is the number of levels made in Start; change both together.
    ASSERT_TRUE(tw_.StepUntil([&] { return Road().SpawnedInstances.size() == 10u; }, 120));
  }
  // An empty string stands for a hidden badge, so one comparison covers both its visibility and
  // its number.
  std::string Badge() {
    return Active("Hub/TopBar/UserPanel/Notification") ? Label("Hub/TopBar/UserPanel/Notification/Amount") : "";
  }

  std::vector<std::string> opened_;
  std::map<std::string, int> gained_;
};

TEST_F(RatingRoadTest, ReachedDotsOfferTheirRewardsAndTheRoadOpensAtThePlayersLevel) {
  Start(35);  // level 3
  EnterLobby();
  WaitForDots();
  // Levels 0 to 3 are reached, and level 0 counts as claimable although it pays nothing.
  EXPECT_EQ(Road().CanClaimThis.size(), 4u);
  EXPECT_EQ(Badge(), "4");
  ASSERT_TRUE(PressWhenReady("Hub/TopBar/UserPanel/RoadButton"));
  ASSERT_TRUE(tw_.StepUntil([&] { return Road().IsPanelShown && !Road().IsShowingAnim; }, 120));
  // Level 3 is measured against the ten levels, 3 / 10 = 0.3, and not against the nine gaps
  // between them, which would give 0.333.
  EXPECT_FLOAT_EQ(Road().ScrollRect->HorizontalNormalizedPosition(), 0.3f);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Active(Dot(i) + "ClaimButton"), i <= 3) << "dot " << i;
    EXPECT_FALSE(Active(Dot(i) + "Checkmark")) << "dot " << i;
  }
  // The marker is searched for as a child of Dot3, so finding it there proves its place on the
  // road.
  engine::GameObject* pointer = ui_.Find(P(std::string(kRoad) + "Scroll/Dots/Dot3/Pointer"));
  EXPECT_NE(pointer, nullptr) << "the marker sits on the fourth dot";
  EXPECT_EQ(Label(Dot(1) + "Amount"), "+10");
  // A box is labelled with its localized name where a resource shows its amount.
  EXPECT_EQ(Label(Dot(2) + "Amount"), HBPlugin::Locale::GetText("SID_CommonBox"));
  EXPECT_EQ(Label(Dot(9) + "LevelNum"), "10");
}

TEST_F(RatingRoadTest, ClaimingAHigherDotFirstGrantsEveryLowerRewardOnce) {
  Start(35);
  EnterLobby();
  WaitForDots();
  ASSERT_TRUE(PressWhenReady("Hub/TopBar/UserPanel/RoadButton"));
  const int32_t soft = Stored("SOFT");
  ASSERT_TRUE(PressWhenReady(Dot(2) + "ClaimButton"));
  // Level 0 pays nothing and level 1 pays 10; whatever soft currency came out of level 2's box is
  // added from the probe.
  EXPECT_EQ(Stored("SOFT"), soft + 10 + gained_["SOFT"]) << "level 1's reward";
  EXPECT_EQ(opened_, (std::vector<std::string>{"CommonBox"})) << "level 2's box, opened at once";
  for (int i = 0; i <= 2; ++i) {
    EXPECT_FALSE(Active(Dot(i) + "ClaimButton")) << "dot " << i;
    EXPECT_TRUE(Active(Dot(i) + "Checkmark")) << "dot " << i;
  }
  EXPECT_TRUE(Active(Dot(3) + "ClaimButton"));
  EXPECT_EQ(Road().CanClaimThis.size(), 1u);
  EXPECT_EQ(Badge(), "1");
  // One number records the claims: 2 means levels 0, 1 and 2 are all taken, so of the four reached
  // dots one is left.
  EXPECT_EQ(Usr().RatingProgress->ClaimedReward, 2);

  // Level 3 is paid once, and nothing below it again.
  const int32_t before = Stored("SOFT");
  gained_.clear();
  ASSERT_TRUE(PressWhenReady(Dot(3) + "ClaimButton"));
  // Level 3 pays 10 * 3 = 30. Any lower level paid again would make the sum larger.
  EXPECT_EQ(Stored("SOFT"), before + 30);
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_EQ(Badge(), "");
}

TEST_F(RatingRoadTest, ADotAheadCannotBeClaimedEvenWhenAsked) {
  Start(35);
  EnterLobby();
  WaitForDots();
  ASSERT_TRUE(PressWhenReady("Hub/TopBar/UserPanel/RoadButton"));
  engine::GameObject* dot = ui_.Find(P(std::string(kRoad) + "Scroll/Dots/Dot5"));
  ASSERT_NE(dot, nullptr);
  const int32_t soft = Stored("SOFT");
  // The claim button is hidden on this dot, so the handler is called directly to reach the refusal
  // behind it. Level 5 needs 50 rating and the player has 35.
  dot->GetComponent<QV::UIRatingRoadDot>()->OnClaimButtonClick();
  EXPECT_EQ(Stored("SOFT"), soft);
  EXPECT_EQ(Usr().RatingProgress->ClaimedReward, -1);
  EXPECT_EQ(Road().CanClaimThis.size(), 4u);
}

TEST(RatingRoadLeagueKey, TheNumberAfterTheFirstSevenCharacters) {
  // "League_" is seven characters long and the rest is read as a number, of one digit or more.
  // Nothing after the prefix, a letter there or a key shorter than the prefix gives 0.
  EXPECT_EQ(QV::UIRatingRoadmap::LeagueNumber("League_3"), 3);
  EXPECT_EQ(QV::UIRatingRoadmap::LeagueNumber("League_12"), 12);
  EXPECT_EQ(QV::UIRatingRoadmap::LeagueNumber("League_"), 0);
  EXPECT_EQ(QV::UIRatingRoadmap::LeagueNumber("League_x"), 0);
  EXPECT_EQ(QV::UIRatingRoadmap::LeagueNumber(""), 0);
}

}  // namespace
