/*
 * Checks the battle HUD by feeding it kills and clock time and reading what it then shows: the
 * feed of kill lines, the streak banner, the match clock, the corner counters and the controls
 * layer. HudRig builds the real HUD in a test world. Battle supplies the combat state the HUD
 * reads, with a clock the tests set by hand. A kill is recorded in that state first and then
 * passed to the HUD, which takes its counts and streaks from the state. Display times run on the
 * world's time instead, so the two clocks move separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/combat/state/CombatState.h"
#include "game/combat_hud/KillStreak.h"
#include "game/combat_hud/UICombatEventEntry.h"
#include "game/combat_hud/UICombatEvents.h"
#include "game/lobby/AdErrorPanel.h"
#include "support/CaseName.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"

namespace {

using qvtest::HudPath;
using qvtest::HudRig;

// Gives each hero a team of its own by using the UID for both, so no two different UIDs are
// allies.
QV::FCombatPlayer Player(int uid, std::string name) {
  QV::FCombatPlayer p;
  p.UID = uid;
  p.TeamID = uid;
  p.HeroName = std::move(name);
  return p;
}

/// The feed's lines that are shown, in child order (the order on screen).
std::vector<QV::UICombatEventEntry*> ShownLines(HudRig& rig) {
  std::vector<QV::UICombatEventEntry*> out;
  engine::GameObject* feed = rig.Driver.Find(HudPath("InCombat/Feed"));
  // If the feed is not found the loop does not run and the result is empty, so a check for no
  // lines cannot tell a missing feed from a quiet one.
  for (size_t i = 0; feed != nullptr && i < feed->ChildCount(); ++i) {
    engine::GameObject* child = feed->Child(i);
    if (child->ActiveSelf()) out.push_back(child->GetComponent<QV::UICombatEventEntry>());
  }
  return out;
}

std::string DeadName(const QV::UICombatEventEntry* line) { return line->DeadLabel->GetText(); }

/// A state for the battle's heroes with a clock the test moves.
struct Battle {
  double Now = 100.0;
  QV::CombatState State;
  // UID 0 is marked as the player, so a test that needs one has to include 0 in the list.
  explicit Battle(std::vector<int> uids) {
    std::vector<QV::CombatHero> heroes;
    for (int uid : uids) heroes.push_back(QV::CombatHero{uid, uid == 0, true, true});
    // The callback keeps a pointer to this object, so a Battle must stay where it was made; a copy
    // would go on reading the first one's clock.
    State.CStatistics.Clock = [this] { return Now; };
    State.CStatistics.UserStat = [](std::string_view, int) {};
    State.OnCombatInitComplete(heroes);
    State.bRunning = true;
  }
};

// ---- kill lines

struct KillCase {
  const char* Label;
  int DeadUID;
  /// -1: no killer record at all.
  int KillerUID;
  const char* KillerName;
  const char* ExpectKiller;
  // An index into the line's own Colors, like DeadColour. In the cases below the player takes 2 on
  // either side, another killer takes 0 and another victim takes 1.
  size_t KillerColour;
  size_t DeadColour;
};

class KillLineTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillLineTest, NamesAndColoursFollowWhoIsThePlayer) {
  const KillCase& c = GetParam();
  HudRig rig;
  QV::UICombatEvents* feed = rig.UI->UICombatEventsRef.Get();
  const QV::FCombatPlayer dead = Player(c.DeadUID, "Victim");
  const QV::FCombatPlayer killer = Player(c.KillerUID, c.KillerName);
  // A negative UID passes no record at all, while a killer with an empty name passes a record;
  // both must end up as "Bad Luck".
  feed->AddEventEntry(dead, c.KillerUID < 0 ? nullptr : &killer);

  const auto lines = ShownLines(rig);
  ASSERT_EQ(lines.size(), 1u);
  const QV::UICombatEventEntry* line = lines.front();
  EXPECT_EQ(line->KillerLabel->GetText(), c.ExpectKiller);
  EXPECT_EQ(line->KillerLabel->Color(), line->Colors[c.KillerColour]);
  EXPECT_EQ(line->DeadLabel->GetText(), "Victim");
  EXPECT_EQ(line->DeadLabel->Color(), line->Colors[c.DeadColour]);
  EXPECT_TRUE(line->DeadImage->ActiveSelf()) << "kill lines show the icon";
  // By is the mark of a streak line, and the streak test tells the two kinds of line apart by it.
  EXPECT_FALSE(line->By->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(
    CombatHud, KillLineTest,
    ::testing::Values(KillCase{"no killer", 2, -1, "", "Bad Luck", 0, 1},
                      KillCase{"killer without a name", 2, 3, "", "Bad Luck", 0, 1},
                      KillCase{"the player kills", 2, 0, "Hero", "Hero", 2, 1},
                      KillCase{"an opponent kills the player", 0, 3, "Rival", "Rival", 0, 2},
                      KillCase{"no killer for the player", 0, -1, "", "Bad Luck", 0, 2}),
    [](const ::testing::TestParamInfo<KillCase>& p) { return qvtest::CaseName(p.param.Label); });

// ---- the feed's eight lines

TEST(CombatUITest, TheFeedKeepsEightLinesAndANinthKillWithinTheDisplayTimeReusesTheFirstLine) {
  HudRig rig;
  QV::UICombatEvents* feed = rig.UI->UICombatEventsRef.Get();
  engine::GameObject* feedObject = rig.Driver.Find(HudPath("InCombat/Feed"));
  ASSERT_EQ(feedObject->ChildCount(), 8u) << "the lines are made when the feed starts";
  engine::GameObject* first = feedObject->Child(0);
  // The ninth kill comes 1.6 s after the first, inside the three seconds a line is shown, so all
  // eight lines are still up and one has to be taken over.
  for (int i = 1; i <= 9; ++i) {
    feed->AddEventEntry(Player(10 + i, "Victim" + std::to_string(i)), nullptr);
    rig.tw.AdvanceSeconds(0.2);
  }
  EXPECT_EQ(feedObject->ChildCount(), 8u) << "nothing is made after the start";
  const auto lines = ShownLines(rig);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(first->GetComponent<QV::UICombatEventEntry>()->DeadLabel->GetText(), "Victim9")
      << "the ninth line takes the least recently used entry while it is still shown";
  // The reused line keeps its place as child 0, so Victim9 stands first and the lines for victims
  // 2 to 8 follow unmoved.
  EXPECT_EQ(DeadName(lines[1]), "Victim2");
  EXPECT_EQ(DeadName(lines[7]), "Victim8");
}

TEST(CombatUITest, ALineGoesAfterThreeSecondsAndNewLinesComeAfterTheOnesStillShown) {
  HudRig rig;
  QV::UICombatEvents* feed = rig.UI->UICombatEventsRef.Get();
  feed->AddEventEntry(Player(11, "A"), nullptr);
  feed->AddEventEntry(Player(12, "B"), nullptr);
  rig.tw.AdvanceSeconds(2.0);
  feed->AddEventEntry(Player(13, "C"), nullptr);
  // A and B are now 3.1 s old and gone, while C is 1.1 s old and stays.
  rig.tw.AdvanceSeconds(1.1);
  auto lines = ShownLines(rig);
  ASSERT_EQ(lines.size(), 1u) << "A and B expired after 3 s";
  EXPECT_EQ(DeadName(lines[0]), "C");

  // The lines A and B used are free again and sit before C. Filling them where they are would put
  // D above C, so a free line has to move behind the ones still shown.
  feed->AddEventEntry(Player(14, "D"), nullptr);
  feed->AddEventEntry(Player(15, "E"), nullptr);
  lines = ShownLines(rig);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(DeadName(lines[0]), "C");
  EXPECT_EQ(DeadName(lines[1]), "D");
  EXPECT_EQ(DeadName(lines[2]), "E") << "the newest line is the last one shown";

  rig.tw.AdvanceSeconds(3.1);
  EXPECT_TRUE(ShownLines(rig).empty());
}

// ---- streaks

struct StreakCase {
  const char* Label;
  int KillerUID;
  int Kills;
  bool ExpectBanner;
  // One line for each kill from the second on: three kills give two lines, and the last one
  // carries ExpectText.
  int ExpectStreakLines;
  const char* ExpectText;
};

class StreakTest : public ::testing::TestWithParam<StreakCase> {};

// Victims are all different and the clock moves one second per kill, so the kills count as quick.
// The lines are read before the 2.1 s wait, while they are still shown.
TEST_P(StreakTest, QuickKillsGiveAFeedLineAndOnlyThePlayerABanner) {
  const StreakCase& c = GetParam();
  HudRig rig;
  // The pawns are needed for the name of the streak holder, which the line shows as "Pawn" and the
  // UID; the kill itself passes no killer record.
  for (int uid : {0, 1, 2, 3, 4}) rig.Spawn(uid, uid, glm::vec3(static_cast<float>(uid) * 2.0f, 0.0f, 0.0f));
  Battle battle({0, 1, 2, 3, 4});
  int victim = c.KillerUID == 0 ? 1 : 0;
  for (int k = 0; k < c.Kills; ++k) {
    // Steps over the killer so that nobody kills themselves. The player (0) kills 1, 2 and 3;
    // opponent 2 kills 0 and then 1.
    if (victim == c.KillerUID) ++victim;
    ASSERT_TRUE(battle.State.OnHeroKill(c.KillerUID, victim));
    battle.Now += 1.0;
    rig.UI->HandleKill(battle.State, Player(victim, "V" + std::to_string(victim)), nullptr, c.KillerUID);
    ++victim;
  }
  std::vector<const QV::UICombatEventEntry*> streakLines;
  for (const QV::UICombatEventEntry* line : ShownLines(rig)) {
    if (!line->By->ActiveSelf()) continue;
    streakLines.push_back(line);
    EXPECT_EQ(line->DeadLabel->GetText(), "Pawn" + std::to_string(c.KillerUID)) << "the streak holder";
  }
  ASSERT_EQ(static_cast<int>(streakLines.size()), c.ExpectStreakLines);
  if (!streakLines.empty()) {
    EXPECT_EQ(streakLines.back()->KillerLabel->GetText(), c.ExpectText);
  }
  // Lets the banner's appearance finish before its opacity is read. For an opponent's streak the
  // text must still be empty and the banner invisible.
  rig.tw.AdvanceSeconds(2.1);
  const engine::Text* banner = rig.UI->KillStreakRef->ExclamationText.Get();
  if (c.ExpectBanner) {
    EXPECT_EQ(banner->GetText(), c.ExpectText);
    EXPECT_NEAR(banner->Alpha(), 1.0f, 1e-4f);
  } else {
    EXPECT_EQ(banner->GetText(), "");
    EXPECT_EQ(banner->Alpha(), 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    CombatHud, StreakTest,
    ::testing::Values(StreakCase{"one kill is no streak", 0, 1, false, 0, ""},
                      StreakCase{"the player kills twice", 0, 2, true, 1, "SID_KILL_STREAK_2"},
                      StreakCase{"the player kills three times", 0, 3, true, 2, "SID_KILL_STREAK_3"},
                      StreakCase{"an opponent kills twice", 2, 2, false, 1, "SID_KILL_STREAK_2"}),
    [](const ::testing::TestParamInfo<StreakCase>& p) { return qvtest::CaseName(p.param.Label); });

TEST(CombatUITest, StreakColoursAndVoicesStopAtTheLastOfTheirLists) {
  QV::KillStreak colours;
  // The first colour is for a streak of 2, so the index is the streak less two: 3 takes the second
  // colour, and 5 would be index 3 but stops at the last one.
  colours.StreakColors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
  EXPECT_EQ(colours.GetStreakColor(2), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(colours.GetStreakColor(3), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(colours.GetStreakColor(5), glm::vec4(0, 1, 0, 1)) << "a streak beyond the list takes the last colour";

  const std::vector<std::string> voices = QV::KillStreak().ExclamationsSounds;
  const struct {
    int Streak;
    const char* Voice;
  } table[] = {{2, "VoiceDoublekill"}, {3, "VoiceTriplekill"}, {4, "VoiceMultikill"}, {5, "VoiceUnstoppable"},
               {9, "VoiceUnstoppable"}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.Streak);
    EXPECT_EQ(QV::KillStreak::SoundFor(voices, row.Streak), row.Voice);
  }
  // A one-entry list is treated as too short even for a streak of 2, whose index would be 0, and
  // gives an empty name.
  EXPECT_TRUE(QV::KillStreak::SoundFor({"OnlyOne"}, 2).empty()) << "fewer than two voices play nothing";
}

// ---- clock, corner, overlay group

TEST(CombatUITest, TheMatchClockStartsAtZeroAtOnceCountsSecondsAndStopsAtTheEnd) {
  HudRig rig;
  Battle battle({0, 1, 2});
  rig.UI->OnCombatInitComplete(battle.State);
  EXPECT_EQ(rig.Driver.Label(HudPath("InCombat/Clock")), "00:00");
  rig.tw.AdvanceSeconds(3.05);
  EXPECT_EQ(rig.Driver.Label(HudPath("InCombat/Clock")), "00:03");
  // The total is 65.05 s, which shows as 01:05 and so tests the carry into minutes.
  rig.tw.AdvanceSeconds(62.0);
  EXPECT_EQ(rig.Driver.Label(HudPath("InCombat/Clock")), "01:05");
  rig.UI->OnCombatEnd();
  EXPECT_FALSE(rig.Driver.Find(HudPath("InCombat"))->ActiveSelf());
  // The label is hidden along with InCombat by now, so the counter behind it is read directly.
  const int shown = rig.UI->TimerTime;
  rig.tw.AdvanceSeconds(2.0);
  EXPECT_EQ(rig.UI->TimerTime, shown) << "the clock stopped";
}

TEST(CombatUITest, TheCornerShowsThePlayersKillsAndThePlayersLeft) {
  HudRig rig;
  Battle battle({0, 1, 2});
  rig.UI->OnCombatInitComplete(battle.State);
  EXPECT_EQ(rig.Driver.Label(HudPath("InCombat/Left")), "3");
  // The kill and the death are two separate entries in the state: this one raises the player's
  // kills, the next lowers the number left from 3 to 2. HandleKill then has to refresh both
  // labels.
  battle.State.OnHeroKill(0, 1);
  battle.State.SetHeroAlive(1, false);
  rig.UI->HandleKill(battle.State, Player(1, "One"), nullptr, 0);
  EXPECT_EQ(rig.Driver.Label(HudPath("InCombat/Kills")), "1");
  EXPECT_EQ(rig.Driver.Label(HudPath("InCombat/Left")), "2");
}

TEST(CombatUITest, HidingTheControlsLayerStopsTapsUntilItIsShownAgain) {
  HudRig rig;
  const std::string fire = HudPath("InCombat/Overlay/FireButton0");
  ASSERT_TRUE(rig.Driver.CanPress(fire)) << rig.Driver.CanPress(fire);
  rig.UI->HideCombatUI();
  // The button stays active; the press is refused because of its group, which shows that hiding
  // blocks taps as well as making the layer transparent.
  EXPECT_EQ(rig.Driver.CanPress(fire).Status, engine::PressStatus::GroupNotInteractable);
  EXPECT_EQ(rig.UI->OverlayGroup->Alpha(), 0.0f);
  rig.UI->ShowCombatUI();
  EXPECT_TRUE(rig.Driver.CanPress(fire));
  EXPECT_EQ(rig.UI->OverlayGroup->Alpha(), 1.0f);
}

TEST(CombatUITest, TheHudIsTheBattlesDisplayWhileItLives) {
  HudRig rig;
  // The cast lets the addresses be compared as the same base type, since the interface part need
  // not start where the HUD object does.
  EXPECT_EQ(&QV::ICombatHud::Current(), static_cast<QV::ICombatHud*>(rig.Hud));
  engine::Destroy(&rig.Hud->Owner());
  // The object goes away during the step, so the display is looked up after it.
  rig.tw.Step();
  EXPECT_NE(dynamic_cast<QV::HeadlessCombatHud*>(&QV::ICombatHud::Current()), nullptr)
      << "the stand-in answers again once the HUD is gone";
}

TEST(CombatUITest, TheAdvertisementErrorPanelTellsItsCallerOnceWhenClosed) {
  HudRig rig;
  // Collects each answer instead of keeping the last, so a second call would be seen.
  std::vector<bool> answers;
  QV::AdErrorPanel* panel = rig.UI->ShowAdErrorPanel([&answers](bool loaded) { answers.push_back(loaded); }, "revive");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Owner().Parent(), &rig.UI->Owner()) << "made under the HUD root";
  rig.tw.Step();
  ASSERT_TRUE(rig.Driver.Press(HudPath(panel->Owner().Name() + "/CloseButton")));
  rig.tw.Step();
  // One more frame after the press has been handled, to catch a late repeat. The single false
  // reports that the panel was closed without an advertisement being loaded.
  rig.tw.Step();
  EXPECT_EQ(answers, (std::vector<bool>{false}));
}

}  // namespace
