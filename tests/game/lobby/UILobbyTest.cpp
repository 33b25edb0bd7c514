// The hub: its notices, the player's card and name edit, and the panels it spawns.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/progress/AProgress.h"
#include "framework/progress/ProgressConfigSO.h"
#include "framework/ui/Panel.h"
#include "framework/utils/TimerFormat.h"
#include "game/core/profile/FUser.h"
#include "game/lobby/InfoPanel.h"
#include "game/lobby/LobbyTestSupport.h"
#include "game/lobby/UIUserPanel.h"

namespace {

using HBPlugin::InfoPanelType;

// Drives the hub through its notices, the name field, the rating card and the panels it spawns.
// Notices and spawned panels appear some frames after the request, so the tests step the world
// before they read them. The hub's own lists, InfoPanels and SpawnedInstances, are compared with
// what is on screen. The name tests go on to restart the prefs and load the user again, and the
// card test installs its own rating track before entering the lobby.
class UILobbyTest : public qvtest::LobbyFixture {
 protected:
  void SetUp() override {
    StartGame();
    EnterLobby();
  }
  std::string ToastText(const QV::InfoPanel& toast) { return toast.Description->GetText(); }
  // Notices are not ready in the frame that asks for them; reading one earlier could find an empty
  // reference.
  void LoadToasts() { tw_.StepFrames(3); }
};

TEST_F(UILobbyTest, AFourthNoticeReusesTheOldestAndIsDrawnOnTop) {
  Hub().ShowInfoPanel(InfoPanelType::NO_ADS, -1, "");
  Hub().ShowInfoPanel(InfoPanelType::NO_INTERNET, -1, "");
  Hub().ShowInfoPanel(InfoPanelType::ERROR, -1, "");
  LoadToasts();
  ASSERT_EQ(Hub().InfoPanels.size(), 3u);
  // The front of the list is the oldest notice, the one the fourth request is expected to take
  // over.
  QV::InfoPanel* first = Hub().InfoPanels.front().Get();
  engine::GameObject* panels = Hub().UIPanels.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ToastText(*first), HBPlugin::Locale::GetText("SID_NO_ADS"));
  // The last child is drawn on top. Checking that the first notice is not there yet makes the
  // later check prove that it was moved.
  EXPECT_NE(panels->Child(panels->ChildCount() - 1), &first->Owner());

  // The last argument is a text key that replaces the notice type's own text.
  Hub().ShowInfoPanel(InfoPanelType::NO_RES, -1, "SID_PLAY_MORE");
  LoadToasts();
  EXPECT_EQ(Hub().InfoPanels.size(), 3u);
  // Reuse moves the same object from the front of the list to the back, so the list stays ordered
  // from oldest to newest.
  EXPECT_EQ(Hub().InfoPanels.back().Get(), first);
  EXPECT_EQ(panels->Child(panels->ChildCount() - 1), &first->Owner());
  EXPECT_EQ(ToastText(*first), HBPlugin::Locale::GetText("SID_PLAY_MORE"));
  // Counts the real children, so a fourth object left outside the hub's list would be noticed.
  EXPECT_EQ(ui_.Find(P("Hub/Panels"))->ChildCount(), 3u);
}

TEST_F(UILobbyTest, NoticesHideThemselvesAfterTheirLastInitialisation) {
  Hub().ShowInfoPanel(InfoPanelType::NO_ADS, -1, "");
  LoadToasts();
  QV::InfoPanel* toast = Hub().InfoPanels.front().Get();
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->Owner().ActiveInHierarchy());
  tw_.AdvanceSeconds(1.0);
  Hub().ShowInfoPanel(InfoPanelType::NO_ADS, -1, "");  // a new one: the first hides on its own time
  tw_.AdvanceSeconds(0.7);
  // About 1.7 seconds after the first notice and only 0.7 after the second. Had the second request
  // restarted the first one's timer, the first would still be visible.
  EXPECT_FALSE(toast->Owner().ActiveInHierarchy());
}

// Seconds is the time passed to the notice; bWithTime says whether the text should include it.
struct ComingSoonCase {
  const char* Label;
  int Seconds;
  bool bWithTime;
};

void PrintTo(const ComingSoonCase& c, std::ostream* os) { *os << c.Label; }

class ComingSoonTest : public UILobbyTest, public ::testing::WithParamInterface<ComingSoonCase> {};

TEST_P(ComingSoonTest, ShowsTheOpeningTimeOnlyWhenThereIsOne) {
  Hub().ShowInfoPanel(InfoPanelType::COMING_SOON, GetParam().Seconds, "");
  LoadToasts();
  ASSERT_FALSE(Hub().InfoPanels.empty());
  // Built with the same locale and time formatter the game uses, so the test does not depend on
  // the language or on the time format.
  const std::string expected =
      GetParam().bWithTime
          ? HBPlugin::Locale::GetText("SID_OPENS_IN") + " " + HBPlugin::TimerFormat::ShortTime(GetParam().Seconds)
          : HBPlugin::Locale::GetText("SID_COMING_SOON");
  EXPECT_EQ(ToastText(*Hub().InfoPanels.back()), expected);
}

// Both -1 and 0 count as having no opening time and give the plain text.
INSTANTIATE_TEST_SUITE_P(Cases, ComingSoonTest,
                         ::testing::Values(ComingSoonCase{"hour_and_more", 3700, true},
                                           ComingSoonCase{"no_time", -1, false}, ComingSoonCase{"zero", 0, false}),
                         [](const ::testing::TestParamInfo<ComingSoonCase>& param) {
                           return std::string(param.param.Label);
                         });

// Name holds UTF-8 bytes, while the limits of five and fifteen are meant in characters.
struct NameCase {
  const char* Label;
  std::string Name;
  bool bAccepted;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.Label; }

class NameEditTest : public UILobbyTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameEditTest, NamesOfFiveToFifteenCharactersAreSavedAtOnce) {
  const std::string before = Usr().Data.Name;
  const std::string field = "Hub/TopBar/UserPanel/NameField";
  tw_.AdvanceSeconds(0.5);
  ASSERT_EQ(ui_.Label(P(field)), before);
  // Ok() here means only that the text could be typed in; whether the name was accepted is checked
  // below.
  const engine::PressResult typed = ui_.EnterText(P(field), GetParam().Name);
  ASSERT_TRUE(typed.Ok()) << typed.Reason;
  const std::string expected = GetParam().bAccepted ? GetParam().Name : before;
  EXPECT_EQ(Usr().Data.Name, expected);
  // A rejected name is also taken out of the field, which goes back to the former one.
  EXPECT_EQ(ui_.Label(P(field)), expected);
  // The warning must appear exactly when the name is rejected, so accepted names must leave the
  // log without it.
  EXPECT_EQ(tw_.Log().Contains("Wrong name"), !GetParam().bAccepted);
  // Stored now, not with some later save: a restart reads it back.
  tw_.RestartPrefs();
  // Reads the user from the reloaded prefs instead of the object in memory, so a name that was
  // changed but not saved would fail here.
  const std::optional<QV::FUser> stored = QV::User::LoadFUser();
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->Name, expected);
}

// The cases sit on both sides of each limit: 4 and 5, 15 and 16. A Cyrillic letter takes two bytes
// in UTF-8, so the five letters are 10 bytes and the sixteen are 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameEditTest,
    ::testing::Values(NameCase{"four", "Abcd", false}, NameCase{"five", "Abcde", true},
                      NameCase{"fifteen", "Abcdefghijklmno", true}, NameCase{"sixteen", "Abcdefghijklmnop", false},
                      NameCase{"five_cyrillic_letters", "\xD0\x9C\xD0\xB5\xD1\x85\xD0\xB0\xD0\xBD", true},
                      NameCase{"sixteen_cyrillic_letters",
                               "\xD0\x90\xD0\x90\xD0\x90\xD0\x90\xD0\x90\xD0\x90\xD0\x90\xD0\x90"
                               "\xD0\x90\xD0\x90\xD0\x90\xD0\x90\xD0\x90\xD0\x90\xD0\x90\xD0\x90",
                               false}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.Label); });

class UIUserPanelTest : public qvtest::LobbyFixture {};

TEST_F(UIUserPanelTest, TheCardShowsRatingAndLeagueAndFollowsTheTrack) {
  StartGame();
  auto config = std::make_shared<HBPlugin::ProgressConfigSO>();
  config->Key = "League_1";
  config->ProgressItem = HBPlugin::Item("Resource", "RATING", 0, 0);
  config->Levels = {HBPlugin::AProgress::Level{0, std::nullopt}, HBPlugin::AProgress::Level{50, std::nullopt},
                    HBPlugin::AProgress::Level{120, std::nullopt}};
  auto rating = std::make_unique<HBPlugin::AProgress>(config);
  // With levels at 0, 50 and 120, a value of 30 is on the first level with 50 as its next goal,
  // hence "30/50" and level "1".
  rating->Init(30);
  // Ownership moves to the user on the next line; this raw pointer stays valid as long as the user
  // keeps the track.
  HBPlugin::AProgress* track = rating.get();
  Usr().RatingProgress = std::move(rating);
  EnterLobby();
  const std::string path = "Hub/TopBar/UserPanel/";
  EXPECT_EQ(Label(path + "RatingSlider/Rating"), "30/50");
  EXPECT_EQ(Label(path + "Level"), "1");
  EXPECT_EQ(Label(path + "League"), "League_1");
  // 30 + 25 = 55 passes 50, so the goal becomes 120 and the level 2. No step follows, so the card
  // has to update during the call itself.
  track->ReportProgress(25);
  EXPECT_EQ(Label(path + "RatingSlider/Rating"), "55/120");
  EXPECT_EQ(Label(path + "Level"), "2");
}

TEST_F(UILobbyTest, DespawnForgetsThePanelSoNothingReachesItLater) {
  HBPlugin::Panel* spawned = nullptr;
  // The callback runs once the panel has been made, within the frames stepped below, so the
  // captured pointer must stay in scope until then.
  Hub().Spawn(QV::UILobby::NewRewardPanelRef, [&](HBPlugin::Panel* p) { spawned = p; });
  tw_.StepFrames(3);
  ASSERT_NE(spawned, nullptr);
  ASSERT_EQ(Hub().SpawnedInstances.size(), 1u);
  Hub().Despawn(spawned);
  EXPECT_TRUE(Hub().SpawnedInstances.empty());
  tw_.Step();
  // Runs after the despawned panel has had a step to go away; an entry left in the list would make
  // this call reach it again.
  Hub().DespawnAll();
  EXPECT_TRUE(Hub().SpawnedInstances.empty());
}

TEST_F(UILobbyTest, ATemplateWithoutTheExpectedPanelIsIgnored) {
  // The template builds an object without any Panel component, so there is nothing to hand to the
  // callback.
  engine::AssetRegistry::Of(tw_.World()).RegisterTemplate("Lobby/NotAPanel", [](engine::GameObject&) {});
  bool called = false;
  Hub().Spawn("Lobby/NotAPanel", [&](HBPlugin::Panel*) { called = true; });
  tw_.StepFrames(3);
  EXPECT_FALSE(called);
  EXPECT_TRUE(Hub().SpawnedInstances.empty());
}

TEST_F(UILobbyTest, TheShopButtonOpensTheShopAndClearsTheBarsNotification) {
  engine::GameObject* shopObject = engine::GameObject::Create("ShopProbe");
  auto* shop = shopObject->AddComponent<HBPlugin::Panel>();
  // A bare panel stands in for the shop, so the test covers only the button's wiring and not the
  // shop's content.
  Hub().ShopPanel = engine::Ref<HBPlugin::Panel>(shop);
  ASSERT_TRUE(PressWhenReady("Hub/CurrencyBar/ShopButton"));
  EXPECT_TRUE(shop->IsPanelShown);
  EXPECT_FALSE(Active("Hub/CurrencyBar/Notification"));
}

}  // namespace
