// The battle's life cycle as the quick match runs it: deaths into kills and places, the revive
// offer and its timing, the end and its order, the settings exit, the camera's field of view,
// extra lives and a battle that cannot be held. Deaths are driven through the pawns' hit points.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/VirtualCamera.h"
#include "game/combat/CombatTestSupport.h"
#include "game/combat/ai/AIController.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/emoji/EmojiController.h"
#include "game/combat/hud/HeadlessPlayerControls.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/combat/modes/QuickMatchGameMode.h"
#include "game/combat/pawns/PlayerController.h"
#include "game/combat/screen/CameraShakeDriver.h"
#include "game/combat/screen/PostProcessEffects.h"
#include "game/combat/setup/CombatInitialization.h"
#include "game/core/config/QuickMatchCombatSettingsSO.h"
#include "support/CaseName.h"

namespace {

using QV::CombatGameMode;
using QV::CombatPawn;
using QV::CombatPawnController;
using QV::CombatResult;
using EResult = QV::CombatResult::EResult;

// Every delay in these tests is a difference of two readings of this engine clock, which moves
// only when the test world is stepped.
double Now() { return engine::Time::TimeSinceStart(); }

/// A display that records when it was asked what, and answers the revive offer only when told.
class RecordingHud : public QV::HeadlessCombatHud {
 public:
  std::vector<std::string> Calls;
  std::optional<double> OfferAt;
  std::optional<double> EndAt;
  std::optional<QV::ReviveOffer> Offer;
  int Closed = 0;
  std::vector<int> KillersSeen;
  std::function<void()> OnEnd;

  void OnCombatInitComplete(const QV::CombatState&) override { Calls.push_back("init"); }
  void HandleKill(const QV::CombatState&, const QV::FCombatPlayer&, const CombatPawn* KillerPawn,
                  int KillerUID) override {
    // The UID is kept only if a killer's pawn came with the call. Otherwise -1 is noted, whatever
    // UID was passed.
    KillersSeen.push_back(KillerPawn != nullptr ? KillerUID : -1);
  }
  void ShowRevivePanel(QV::ReviveOffer O) override {
    Calls.push_back("revive");
    OfferAt = Now();
    // The offer is kept with its callbacks, so a test can answer it much later, or after the
    // battle has already ended.
    Offer = std::move(O);
  }
  void CloseRevivePanel() override { ++Closed; }
  void OnCombatEnd(const CombatResult&, QV::ECombatMode) override {
    Calls.push_back("end");
    EndAt = Now();
    if (OnEnd) OnEnd();
  }
  void Accept() {
    // CanAccept is optional: an offer without it can always be accepted, and one that refuses is
    // dropped without calling OnSuccess.
    if (Offer && (!Offer->CanAccept || Offer->CanAccept())) Offer->OnSuccess();
  }
  void Decline() {
    if (Offer) Offer->OnExit();
  }
};

class CombatGameModeTest : public testing::Test {
 protected:
  CombatGameModeTest() {
    QV::ICombatHud::Install(&hud);
    // With both numbers equal nobody is still to come, so a dead opponent is not brought back.
    // ReusedOpponent changes this to get replacements.
    settings.ActiveMaxPlayers = {10, 10};
    settings.ExpForKill = 10;
    settings.MinHintTime = 0.0f;
  }
  ~CombatGameModeTest() override { QV::ICombatHud::Install(nullptr); }

  /// A quick match with the player and `opponents` computer controllers, running; the player's
  /// controller is the one given, or a plain one.
  void StartBattle(int opponents, CombatPawnController* playerController = nullptr) {
    gm = engine::GameObject::Create("GameMode")->AddComponent<QV::QuickMatchGameMode>();
    gm->CSettings = &settings;
    ASSERT_TRUE(rig.tw.StepUntil([&] { return gm->HasBegun(); }, 10));
    std::vector<CombatPawnController*> controllers;
    // UID 0 is the player throughout these tests and 1 to `opponents` are the computer's. Only the
    // player can be given a controller of the test's choice.
    for (int uid = 0; uid <= opponents; ++uid) {
      CombatPawn* pawn = rig.Spawn(uid, uid, glm::vec3(3.0f * static_cast<float>(uid), 0.0f, 0.0f), {}, 100,
                                   uid == 0 ? playerController : nullptr);
      ASSERT_NE(pawn, nullptr);
      // A death therefore takes about a second to play out, which is why the tests measure delays
      // from the moment it has finished and not from the hit.
      pawn->DisableAfterDeathDelay = 1.0f;
      controllers.push_back(pawn->Controller.Get());
    }
    gm->OnCombatInitialize(controllers);
    gm->EventOnCombatEnded.Add(gm, "test", [this](const CombatResult& r) {
      results.push_back(r);
      endedAt = Now();
    });
    ASSERT_TRUE(gm->CState.bRunning);
  }

  CombatPawnController* Controller(int uid) { return gm->GetController(uid); }
  // Gives null once the opponent has been removed from the battle, so a pawn needed after its
  // death must be fetched beforehand.
  CombatPawn* Pawn(int uid) { return Controller(uid) != nullptr ? Controller(uid)->Pawn() : nullptr; }

  /// Kills the pawn through its hit points and returns the time its death will have played out.
  void Kill(int victim, int killer) {
    // No time is stepped here. The kill is booked within DeltaHP, so kills and the feed can be
    // checked straight after the call, while the death itself still has to play out.
    CombatPawn* pawn = Pawn(victim);
    ASSERT_NE(pawn, nullptr) << victim;
    pawn->Health->DeltaHP(-100000, killer);
  }
  /// Kills and steps until the death has played out; the time it did.
  double KillAndPlayOut(int victim, int killer) {
    // The controller is fetched before the kill, because afterwards the game mode may no longer
    // find it under this UID.
    CombatPawnController* controller = Controller(victim);
    std::optional<double> at;
    controller->EventOnHeroDeadEnd.Add(controller, "test", [&at](CombatPawnController*) { at = Now(); });
    Kill(victim, killer);
    // At 60 steps a second, 200 steps are a little over three seconds, ample for the one-second
    // death. If it never ends, the function returns -1.
    rig.tw.StepUntil([&] { return at.has_value(); }, 200);
    // The listener writes to the local `at`, so it must be gone before this function returns, or a
    // later death of the same controller would write to a dead variable.
    controller->EventOnHeroDeadEnd.Remove(controller, "test");
    return at.value_or(-1.0);
  }
  void StepSeconds(double s) { rig.tw.AdvanceSeconds(s); }

  // Declared first, so the world is there before the members below and is destroyed after them.
  qvtest::CombatRig rig;
  RecordingHud hud;
  QV::QuickMatchCombatSettingsSO settings;
  // Not owned: it is a component in the rig's world and stays null until a test or StartBattle
  // creates it.
  QV::QuickMatchGameMode* gm = nullptr;
  std::vector<CombatResult> results;
  double endedAt = -1.0;
};

// The tolerance for a measured delay. Things happen only on steps, so a delay of 0.25 can show up
// as much as one step of 1/60 second late; the tiny addition absorbs rounding.
constexpr double kFrame = 1.0 / 60.0 + 1e-6;

// ---- the player's death: offer or end

struct PlayerDeathCase {
  const char* Label;
  int Opponents;
  bool bOffer;
};

// The fixture is already a testing::Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class PlayerDeath : public CombatGameModeTest, public testing::WithParamInterface<PlayerDeathCase> {};

TEST_P(PlayerDeath, OffersAReviveWhileMoreThanThreeRemainElseLosesAfterTheEndDelay) {
  const PlayerDeathCase& c = GetParam();
  StartBattle(c.Opponents);
  const double playedOut = KillAndPlayOut(0, 1);
  ASSERT_GT(playedOut, 0.0);
  // More than twice the 0.25 second delay, so both the offer and the end would have shown by now
  // and the absence of the other one means something.
  StepSeconds(0.6);
  if (c.bOffer) {
    ASSERT_TRUE(hud.OfferAt.has_value());
    EXPECT_NEAR(*hud.OfferAt - playedOut, 0.25, kFrame);
    EXPECT_TRUE(results.empty());
    // An open offer holds the battle: this flag is set and no result comes until it is answered or
    // the battle is ended another way.
    EXPECT_TRUE(gm->CState.bPlayerReviveIsInProgress);
  } else {
    EXPECT_FALSE(hud.OfferAt.has_value());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Result, EResult::LOSE);
    EXPECT_NEAR(endedAt - playedOut, 0.25, kFrame);
  }
}

// The two cases sit on either side of the limit: four others alive is more than three and brings
// the offer, three is not and loses.
INSTANTIATE_TEST_SUITE_P(QuickMatchOfTen, PlayerDeath,
                         testing::Values(PlayerDeathCase{"four_others_left_offer", 4, true},
                                         PlayerDeathCase{"three_others_left_lose", 3, false}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// ---- answering the offer after every opponent died meanwhile

struct AnswerCase {
  const char* Label;
  bool bAccept;
  EResult Expected;
};

class ReviveAnswer : public CombatGameModeTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ReviveAnswer, AfterTheLastOpponentDiedEndsHalfASecondLater) {
  const AnswerCase& c = GetParam();
  // Four opponents are the fewest that still get the player an offer.
  StartBattle(4);
  KillAndPlayOut(0, 1);
  StepSeconds(0.3);
  ASSERT_TRUE(hud.Offer.has_value());
  // Killer -1 is nobody. Each death is played out in full, so several seconds pass and the end
  // would have come long ago if the pending offer did not hold it back.
  for (int uid = 1; uid <= 4; ++uid) KillAndPlayOut(uid, -1);
  StepSeconds(0.1);
  EXPECT_TRUE(results.empty()) << "no end while the offer is pending";
  const double answeredAt = Now();
  if (c.bAccept) {
    hud.Accept();
  } else {
    hud.Decline();
  }
  StepSeconds(0.7);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Result, c.Expected);
  // The delay counts from the answer and is half a second, not the quarter second that follows a
  // death.
  EXPECT_NEAR(endedAt - answeredAt, 0.5, kFrame);
  EXPECT_EQ(results[0].PlayerStats.Revives, c.bAccept ? 1 : 0);
}

// No opponent is left in either case, so the answer alone decides: a revived player is the last
// one standing and wins, a declined offer leaves the player dead and loses.
INSTANTIATE_TEST_SUITE_P(QuickMatch, ReviveAnswer,
                         testing::Values(AnswerCase{"accepted_win", true, EResult::WIN},
                                         AnswerCase{"declined_lose", false, EResult::LOSE}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

TEST_F(CombatGameModeTest, AnAcceptedReviveBringsThePlayerBackAndTheBattleGoesOn) {
  StartBattle(5);
  KillAndPlayOut(0, 2);
  StepSeconds(0.3);
  ASSERT_TRUE(hud.Offer.has_value());
  hud.Accept();
  // The revive takes effect within the acceptance itself, so the pawn is alive before any further
  // step.
  EXPECT_TRUE(Pawn(0)->Live());
  EXPECT_TRUE(gm->CState.bRunning);
  EXPECT_FALSE(gm->CState.bPlayerReviveIsInProgress);
  // One second is longer than both the 0.25 and the 0.5 second end delays, so an end wrongly left
  // scheduled would have arrived.
  StepSeconds(1.0);
  EXPECT_TRUE(results.empty());
}

// ---- the end decided while the offer is open

TEST_F(CombatGameModeTest, TheEndClosesAnOpenOfferAndALateAcceptanceGrantsNothing) {
  StartBattle(4);
  KillAndPlayOut(0, 1);
  StepSeconds(0.3);
  ASSERT_TRUE(hud.Offer.has_value());
  gm->Settings_Exit();
  EXPECT_EQ(hud.Closed, 1);
  // Closing the panel does not take back the callbacks a display has kept, so the offer itself has
  // to refuse from now on.
  EXPECT_FALSE(hud.Offer->CanAccept()) << "a display must not charge for this revive";
  // OnSuccess is called directly because Accept would stop at CanAccept. The grant must check for
  // itself that the battle is still on.
  hud.Offer->OnSuccess();  // a display that charged anyway
  EXPECT_FALSE(Pawn(0)->Live());
  StepSeconds(1.5);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Result, EResult::LOSE);
  EXPECT_EQ(results[0].PlayerStats.Revives, 0);
}

// ---- the settings exit and a second end request

TEST_F(CombatGameModeTest, SettingsExitLosesAfterOnePointTwoSecondsWithPlaceOneHundred) {
  StartBattle(4);
  StepSeconds(0.5);
  const double at = Now();
  gm->Settings_Exit();
  // The battle stops running at the request, while the result follows only after the delay.
  EXPECT_FALSE(gm->CState.bRunning);
  // The result is looked for on both sides of the delay: none after 1.0 second, one after 1.4.
  StepSeconds(1.0);
  EXPECT_TRUE(results.empty());
  StepSeconds(0.4);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_NEAR(endedAt - at, 1.2, kFrame);
  EXPECT_EQ(results[0].Result, EResult::LOSE);
  EXPECT_EQ(results[0].Mode, QV::ECombatMode::QUICK_MATCH);
  // A player who leaves gets place 100 whatever the number of players, and that place brings the
  // performance down to zero.
  EXPECT_EQ(results[0].PlayerStats.Place, 100);
  EXPECT_FLOAT_EQ(results[0].PlayerStats.Perfomance, 0.0f);
}

TEST_F(CombatGameModeTest, ASecondEndRequestOnlyLogs) {
  StartBattle(3);
  gm->Settings_Exit();
  // Cleared after the first request, so the two messages counted below belong to the two repeated
  // ones.
  rig.tw.Log().Clear();
  gm->Settings_Exit();
  // A win with no delay would overtake the pending loss if it were accepted. The result must stay
  // LOSE and the display must be told of one end only.
  gm->StartEndRoutine(EResult::WIN, 0.0f);
  EXPECT_EQ(rig.tw.Log().Count(CombatGameMode::kAlreadyEnding), 2);
  StepSeconds(2.0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Result, EResult::LOSE);
  EXPECT_EQ(hud.Calls, (std::vector<std::string>{"init", "end"}));
}

TEST_F(CombatGameModeTest, TheLastOpponentDyingWinsAfterTheEndDelayAndRemovesTheOpponents) {
  StartBattle(2);
  KillAndPlayOut(1, 0);
  // The delay is measured from the second death: the first leaves an opponent alive and must not
  // start the end.
  const double playedOut = KillAndPlayOut(2, 0);
  StepSeconds(0.5);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Result, EResult::WIN);
  EXPECT_NEAR(endedAt - playedOut, 0.25, kFrame);
  EXPECT_EQ(results[0].PlayerStats.Kills, 2);
  EXPECT_EQ(results[0].PlayerStats.Place, 1);
  // The player's controller stays in the battle, unlike the opponents', and is only switched off.
  EXPECT_FALSE(Controller(0)->bActive) << "the player is stopped";
  EXPECT_EQ(Controller(1), nullptr) << "opponents left for good";
}

// ---- kills: who counts

struct KillCase {
  const char* Label;
  // The victim is always opponent 2, so a killer of 2 means it died by itself and -1 means there
  // was no killer.
  int Killer;
  int ExpectedKills;  // the killer's, or the victim's own for no killer
  bool bKillerPawnInFeed;
};

class KillBookkeeping : public CombatGameModeTest, public testing::WithParamInterface<KillCase> {};

TEST_P(KillBookkeeping, OnlyARealKillerGetsTheKillAndTheExperience) {
  const KillCase& c = GetParam();
  // With five opponents one death leaves the battle far from decided, so no end gets in the way of
  // the checks.
  StartBattle(5);
  Kill(2, c.Killer);
  // A player without statistics yet gives null here, which counts as zero kills.
  const QV::CombatPlayerStatistics* victim = gm->CState.CStatistics.Find(2);
  const int victimKills = victim != nullptr ? victim->Kills : 0;
  EXPECT_EQ(victimKills, 0) << "a victim never kills itself";
  if (c.Killer >= 0 && c.Killer != 2) {
    const QV::CombatPlayerStatistics* killer = gm->CState.CStatistics.Find(c.Killer);
    ASSERT_NE(killer, nullptr);
    EXPECT_EQ(killer->Kills, c.ExpectedKills);
  }
  // The display hears of each death once, with or without a killer. Only the killer's pawn is left
  // out when nobody earned the kill.
  ASSERT_EQ(hud.KillersSeen.size(), 1u);
  EXPECT_EQ(hud.KillersSeen[0] >= 0, c.bKillerPawnInFeed);
  // First blood stays open after a death without a real killer, so the next proper kill can still
  // earn it.
  EXPECT_EQ(gm->CState.CStatistics.FirstBloodGiven(), c.bKillerPawnInFeed);
}

INSTANTIATE_TEST_SUITE_P(Deaths, KillBookkeeping,
                         testing::Values(KillCase{"by_an_opponent", 1, 1, true},
                                         KillCase{"by_the_player", 0, 1, true},
                                         KillCase{"by_itself_in_the_zone", 2, 0, false},
                                         KillCase{"by_nobody", -1, 0, false}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

TEST_F(CombatGameModeTest, DeathsAfterTheEndRunNoKillBookkeeping) {
  StartBattle(4);
  gm->Settings_Exit();
  // The pawns can still be hurt during the end delay, so the game mode itself must ignore the
  // death. Otherwise kills would change after the battle was decided.
  Kill(1, 0);
  EXPECT_TRUE(hud.KillersSeen.empty());
  EXPECT_EQ(gm->CState.CStatistics.Find(0) != nullptr ? gm->CState.CStatistics.Find(0)->Kills : 0, 0);
}

// ---- extra lives

TEST_F(CombatGameModeTest, AnExtraLifeRevivesWithoutAPlaceOrAnOffer) {
  StartBattle(4);
  // Extra lives are held by the pawn and used up one at a time: this one turns 1 into 0 and the
  // player is back as soon as the death has played out.
  Pawn(0)->Revives = 1;
  KillAndPlayOut(0, 1);
  EXPECT_TRUE(Pawn(0)->Live());
  EXPECT_EQ(Pawn(0)->Revives, 0);
  // Waits past the 0.25 second after which an offer would have opened.
  StepSeconds(0.6);
  EXPECT_FALSE(hud.OfferAt.has_value());
  // 99 is the place of someone who has not been given one. Missing statistics are read the same
  // way, as the point is that the death set no place.
  EXPECT_EQ(gm->CState.CStatistics.Find(0) != nullptr ? gm->CState.CStatistics.Find(0)->Place : 99, 99);
}

// ---- performance

struct PerfomanceCase {
  const char* Label;
  int Place;
  int Kills;
  float Expected;
};

class Perfomance : public testing::TestWithParam<PerfomanceCase> {};

TEST_P(Perfomance, PlaceAndKillsOfTenPlayers) {
  const PerfomanceCase& c = GetParam();
  // No battle is started: the calculation needs only the statistics and the number of players,
  // here 10. The world is there to hold the component.
  qvtest::TestWorld tw;
  auto* gm = engine::GameObject::Create("GameMode")->AddComponent<QV::QuickMatchGameMode>();
  QV::CombatPlayerStatistics stats;
  stats.Place = c.Place;
  stats.Kills = c.Kills;
  EXPECT_NEAR(gm->CalculatePerfomance(stats, 10), c.Expected, 1e-6f);
}

// The cases cover both ends of the scale: a first place with two kills reaches 1, and place 100,
// far beyond ten players, stops at 0 and does not go negative.
INSTANTIATE_TEST_SUITE_P(QuickMatch, Perfomance,
                         testing::Values(PerfomanceCase{"first_two_kills", 1, 2, 1.0f},
                                         PerfomanceCase{"fifth_no_kills", 5, 0, 0.42f},
                                         PerfomanceCase{"left_place_100", 100, 0, 0.0f}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// ---- the camera

TEST_F(CombatGameModeTest, RangeFactorsOfThePlayerScaleTheViewWithinItsBounds) {
  auto* init = engine::GameObject::Create("Setup")->AddComponent<QV::CombatInitialization>();
  gm = nullptr;
  StartBattle(2);
  gm->CInit = init;
  // Run again now that CInit is set, so that the base field of view is taken from this camera. The
  // expected values below build on that 20.
  gm->CombatPreInit();
  ASSERT_FLOAT_EQ(gm->CamBaseFOV, 20.0f);
  struct Step {
    const CombatPawn* Source;
    float Factor;
    float Expected;
  };
  // The steps share one camera, so their order matters. The player's 1.5 gives 20 * 1.5 = 30. Pawn
  // 1's factor of 4 leaves the 40 before it, and pawn 2's 0.1 leaves the 30. The player's 0.5 and
  // 0 both end at 30, so the view never shrinks towards nothing.
  const Step steps[] = {{Pawn(0), 1.5f, 30.0f}, {Pawn(0), 2.0f, 40.0f}, {Pawn(1), 4.0f, 40.0f},
                        {Pawn(0), 0.5f, 30.0f}, {Pawn(2), 0.1f, 30.0f}, {Pawn(0), 0.0f, 30.0f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "factor " << s.Factor << " from pawn " << s.Source->FCPlayer.UID);
    gm->CameraFOVMF(s.Factor, s.Source);
    EXPECT_FLOAT_EQ(init->MainVCam->Lens.FieldOfView, s.Expected);
  }
}

// ---- a battle that cannot be held

TEST_F(CombatGameModeTest, ABattleWithoutThePlayerIsAnError) {
  gm = engine::GameObject::Create("GameMode")->AddComponent<QV::QuickMatchGameMode>();
  gm->CSettings = &settings;
  ASSERT_TRUE(rig.tw.StepUntil([&] { return gm->HasBegun(); }, 10));
  std::vector<std::string> failures;
  // Added before the initialisation, since the failure is reported during that call and a later
  // listener would miss it.
  gm->EventOnCombatFailed.Add(gm, "test", [&](const std::string& why) { failures.push_back(why); });
  std::vector<CombatPawnController*> controllers;
  // The UIDs start at 1, so nobody has the player's UID 0.
  for (int uid = 1; uid <= 3; ++uid) controllers.push_back(rig.Spawn(uid, uid, glm::vec3(0.0f))->Controller.Get());
  gm->OnCombatInitialize(controllers);
  EXPECT_FALSE(gm->CState.bRunning);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(rig.tw.Log().Count(CombatGameMode::kNoPlayer, engine::LogLevel::Error), 1);
  // The controllers were handed over ready to act, so a refused battle has to switch them off or
  // they would go on without one.
  for (CombatPawnController* c : controllers) EXPECT_FALSE(c->bActive);
}

}  // namespace

namespace {

// ---- opponents still to come

class ReusedOpponent : public CombatGameModeTest {
 protected:
  /// An arena whose only respawn point stands at (50, 50).
  QV::CombatEnvironment* MakeArena(bool bWithPoint) {
    auto* env = engine::GameObject::Create("Arena")->AddComponent<QV::CombatEnvironment>();
    // Without the point both lists stay empty, which is the case of an arena with nowhere to come
    // back.
    if (bWithPoint) {
      engine::GameObject* point = engine::GameObject::Create("Respawn");
      point->GetTransform().SetPosition(glm::vec3(50.0f, 50.0f, 0.0f));
      env->SpawnPoints.emplace_back(point);
      env->SafeSpawnPoints = env->SpawnPoints;
    }
    return env;
  }
};

TEST_F(ReusedOpponent, ComesBackAtARespawnPointUnderANewNameWithItsUIDAndKills) {
  // Four players are in and six are allowed in all, so two are still to come. StartBattle(3)
  // supplies exactly those four.
  settings.ActiveMaxPlayers = {4, 6};
  QV::CombatEnvironment* env = MakeArena(true);
  StartBattle(3);
  // The arena must be set before the first death, because the respawn point is looked up when an
  // opponent comes back.
  gm->Env = env;
  KillAndPlayOut(2, 1);  // opponent 1 now has a kill; opponent 2 comes back as the fifth player
  ASSERT_EQ(gm->CState.ActiveMaxPlayers.x, 5);
  ASSERT_EQ(gm->CState.ToSpawnAmount(), 1);
  // Kept across the death to show that the same object returns, not a new pawn under the same UID.
  CombatPawn* pawn = Pawn(1);
  const std::string oldName = pawn->FCPlayer.HeroName;
  KillAndPlayOut(1, 0);
  ASSERT_TRUE(pawn->Live()) << "the same pawn, reused";
  EXPECT_EQ(pawn->FCPlayer.UID, 1);
  EXPECT_NE(pawn->FCPlayer.HeroName, oldName);
  EXPECT_FLOAT_EQ(pawn->GetTransform().Position().x, 50.0f);
  // Each return uses up one of those to come: 4 became 5 with opponent 2 and is now 6, so the next
  // dead opponent would leave for good.
  EXPECT_EQ(gm->CState.ActiveMaxPlayers.x, 6);
  EXPECT_EQ(gm->CState.ToSpawnAmount(), 0);
  // Statistics are kept by UID, so the kill from before the death is still there although the
  // hero's name is new.
  EXPECT_EQ(gm->CState.CStatistics.Find(1)->Kills, 1);
  EXPECT_TRUE(gm->CState.bRunning);
}

TEST_F(ReusedOpponent, WithoutARespawnPointIsRemovedAndThePlayerToComeIsUsedUp) {
  settings.ActiveMaxPlayers = {4, 6};
  StartBattle(3);
  gm->Env = MakeArena(false);
  KillAndPlayOut(1, 0);
  EXPECT_EQ(rig.tw.Log().Count(CombatGameMode::kNoSafeSpawn), 1);
  EXPECT_EQ(Controller(1), nullptr);
  // The place was spent although nobody came back: the count goes from 4 to 5 of 6, which leaves
  // 1.
  EXPECT_EQ(gm->CState.ToSpawnAmount(), 1);
  // Three are still in the battle, the player and opponents 2 and 3, and the one still to come is
  // counted with them.
  EXPECT_EQ(gm->CState.RemainedPlayersCount(), 4);
}

}  // namespace

namespace {

// ---- controllers tied to the battle

TEST_F(CombatGameModeTest, AnOpponentTiedToTheBattleDecidesOnlyWhileItRunsAndKnowsThePlayer) {
  StartBattle(2);
  auto* ai = engine::GameObject::Create("Opponent")->AddComponent<QV::AIController>();
  gm->TieToBattle(*ai);
  // The three hooks are checked first, as calling an empty one below would throw.
  ASSERT_TRUE(ai->IsBattleRunning);
  ASSERT_TRUE(ai->PlayerPawn);
  ASSERT_TRUE(ai->IsOnScreen);
  EXPECT_TRUE(ai->IsBattleRunning());
  EXPECT_EQ(ai->PlayerPawn(), Pawn(0));
  // No step follows before the check: the hook reads the battle's state at each call, so the
  // answer changes with the request and not with the result 1.2 seconds later.
  gm->Settings_Exit();
  EXPECT_FALSE(ai->IsBattleRunning()) << "the end request stops the opponents' decisions at once";
}

TEST_F(CombatGameModeTest, ThePlayersControllerAimsByThisBattleAndItsJoystickIsOffAtTheEnd) {
  // The controls have to exist before the player's controller is added, because its input is
  // expected to be there right afterwards.
  const QV::HeadlessPlayerControls controls = QV::HeadlessPlayerControls::Create();
  auto* player = engine::GameObject::Create("Player")->AddComponent<QV::PlayerController>();
  ASSERT_TRUE(player->JInput);
  StartBattle(2, player);
  gm->TieToBattle(*player);
  // The controller points at the game mode's own state and holds no copy, so it sees each change
  // and must not outlive the game mode.
  EXPECT_EQ(player->Battle, &gm->CState);
  EXPECT_TRUE(controls.Joystick->bEnabled);
  gm->Settings_Exit();
  // Longer than the 1.2 second exit delay, so the battle has really ended when the joystick is
  // checked.
  StepSeconds(1.5);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(controls.Joystick->bEnabled) << "the joystick steers nobody after the battle";
}

}  // namespace

namespace {

// ---- screen effects, emoji and camera shake

TEST_F(CombatGameModeTest, ABattleHoldsScreenEffectsEmojiAndAfterSetUpACameraShake) {
  StartBattle(1);
  ASSERT_TRUE(gm->PPEffects) << "the game mode makes the screen effects when the scene has none";
  // Both must be the same object, or effects asked for through Active would land on one this
  // battle does not hold.
  EXPECT_EQ(QV::PostProcessEffects::Active(), gm->PPEffects.Get()) << "hurt pulses reach them";
  ASSERT_TRUE(gm->PPEffects->VProfile);
  ASSERT_TRUE(gm->Emo);
  EXPECT_EQ(QV::EmojiController::Find(rig.tw.World()), gm->Emo.Get());
}

TEST_F(CombatGameModeTest, TheShakeDriverGoesOnTheMainBattleCameraOnce) {
  // Created before the battle starts, because the start looks for the battle camera on which to
  // put the shake.
  auto* init = engine::GameObject::Create("Setup")->AddComponent<QV::CombatInitialization>();
  StartBattle(1);
  ASSERT_TRUE(gm->CamShake);
  EXPECT_EQ(&gm->CamShake->Owner(), &init->MainVCam->Owner());
  // A repeated call must find the driver already there. A second one would leave two components
  // shaking the same camera.
  gm->AttachCameraShake();
  EXPECT_EQ(init->MainVCam->Owner().GetComponents<QV::CameraShakeDriver>().size(), 1u);
}

}  // namespace
