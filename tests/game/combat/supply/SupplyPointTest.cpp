// The supply point walked by the player's pawn: each pad opens its offer once per stay and only for
// the player, a bought heal or skill choice counts down and puts the pawn back, a declined offer
// changes nothing, a pad without its service opens nothing; and the stage panel's row and fade.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/combat/CombatTestSupport.h"
#include "game/combat/health/Health.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/supply/StageUnlockedPanel.h"
#include "game/combat/supply/SupplyPoint.h"
#include "game/combat/supply/SupplyPointTemplate.h"
#include "game/core/config/ConfigTestSupport.h"
#include "game/core/config/ConfigsData.h"
#include "game/core/config/Configs.h"
#include "game/core/config/SupplyPointSO.h"
#include "support/CaseName.h"

namespace {

using QV::EPointType;
using QV::SupplyPoint;

/// Holds each supply offer until the test answers it.
class OfferHud : public QV::HeadlessCombatHud {
 public:
  // Holds unanswered offers, newest last. Answer removes the one it settles, so after an answered
  // offer an empty list means that nothing new was opened.
  std::vector<QV::SupplyOffer> Offers;
  void ShowSupplyOffer(QV::SupplyOffer Offer) override { Offers.push_back(std::move(Offer)); }
  // Needs a waiting offer: on an empty list the assertion records a failure and returns from this
  // helper, but the calling test runs on.
  void Answer(bool bBuy) {
    ASSERT_FALSE(Offers.empty());
    // The offer is taken out of the list before its callback runs, so an offer opened from inside
    // the callback would be a new entry and not be popped by mistake.
    QV::SupplyOffer offer = std::move(Offers.back());
    Offers.pop_back();
    offer.OnOutcome(bBuy, offer.bHeal);
  }
};

QV::FSkill Passive(std::string uid) {
  QV::FSkill skill;
  skill.UID = std::move(uid);
  skill.MaxAmount = 9;
  skill.Weight = 1;
  return skill;
}

// Builds a supply point and the player (UID 0, 1000 hit points) standing at its spawn position.
// Tests move the pawn by teleport and let the world run, so a pad sees the pawn arrive as it would
// in play.
class SupplyPointWalk : public testing::Test {
 protected:
  // With bWithHeal false the rig has no FullHeal effect, which is how the derived fixture gets a
  // heal pad without its service. The four passives are what the skill pad can offer.
  explicit SupplyPointWalk(bool bWithHeal = true)
      : rig({}, bWithHeal ? std::vector<QV::FEffect>{qvtest::MakeEffect("FullHeal", "DELTA_HP", 0.0f, {1.0f})}
                          : std::vector<QV::FEffect>{},
            {Passive("A"), Passive("B"), Passive("C"), Passive("D")}) {
    QV::ICombatHud::Install(&hud);
    root = engine::GameObject::Create("BP_SupplyPoint");
    point = QV::BuildSupplyPoint(*root);
    rig.tw.Step();
    player = rig.Spawn(0, 0, point->SpawnPosition(), {}, 1000);
    rig.tw.Step();
  }
  // The body runs before the members are destroyed, so the installed pointer is cleared while hud
  // still exists.
  ~SupplyPointWalk() override { QV::ICombatHud::Install(nullptr); }

  // The name must be a child of ActionPoints: the result of FindChild is used without a null
  // check.
  glm::vec3 PadAt(const char* name) { return root->FindChild(std::string("ActionPoints/") + name)->GetTransform().Position(); }
  // Setting the position alone opens nothing for the test to see; the 0.1 s lets the world notice
  // the pawn on the pad and open the offer.
  void StepOn(QV::CombatPawn* pawn, const char* pad) {
    pawn->Controller->SetPawnPos(PadAt(pad));
    rig.tw.AdvanceSeconds(0.1);
  }
  // Ends the stay by going back to the spawn position, the place a purchase also returns the pawn
  // to.
  void StepOff(QV::CombatPawn* pawn) {
    pawn->Controller->SetPawnPos(point->SpawnPosition());
    rig.tw.AdvanceSeconds(0.1);
  }

  // Declared first, so it is built before the other members and destroyed after them.
  qvtest::CombatRig rig;
  OfferHud hud;
  engine::GameObject* root = nullptr;
  SupplyPoint* point = nullptr;
  QV::CombatPawn* player = nullptr;
};

TEST_F(SupplyPointWalk, StartsWithOneHealAndTheConfiguredSkillsAndWritesTheCounters) {
  EXPECT_EQ(point->HealsLeft, 1);
  EXPECT_EQ(point->SkillsLeft, point->TotalSkills());
  EXPECT_EQ(point->ActionPoints.size(), 3u);
  // The label reads claimed over total, not what is left: with one heal left out of one it shows
  // 0/1, and with two skills left out of two it shows 0/2.
  EXPECT_EQ(point->HealsLabel->GetText(), "SID_CLAIMED: 0/1");
  EXPECT_EQ(point->SkillsLabel->GetText(), "SID_CLAIMED: 0/2");
}

TEST_F(SupplyPointWalk, OneHealThenASecondEntryOpensNothingAndTheCounterReadsOneOfOne) {
  // Leaves 400 of 1000 hit points, so the later check for 1000 can pass only if the heal took
  // effect.
  player->Health->DeltaHP(-600, 1);
  StepOn(player, "HealPad");
  ASSERT_EQ(hud.Offers.size(), 1u);
  EXPECT_TRUE(hud.Offers[0].bHeal);
  hud.Answer(true);
  rig.tw.AdvanceSeconds(0.1);
  EXPECT_EQ(player->Health->HP, 1000) << "the full heal";
  EXPECT_EQ(point->HealsLeft, 0);
  EXPECT_EQ(point->HealsLabel->GetText(), "SID_CLAIMED: 1/1");
  EXPECT_NEAR(player->GetTransform().Position().y, point->SpawnPosition().y, 1e-3f) << "put back off the pad";
  // The purchase has already moved the pawn off the pad, so this is a real second entry. The empty
  // list therefore comes from the spent heal and not from a visit still going on.
  StepOn(player, "HealPad");
  EXPECT_TRUE(hud.Offers.empty());
  EXPECT_EQ(point->HealsLabel->GetText(), "SID_CLAIMED: 1/1");
}

TEST_F(SupplyPointWalk, TwoSkillsBoughtGiveTwoExtraChoicesThenTheSkillPadOpensNothing) {
  QV::CombatPawnController* controller = player->Controller.Get();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    StepOn(player, "SkillPad");
    ASSERT_EQ(hud.Offers.size(), 1u);
    EXPECT_FALSE(hud.Offers[0].bHeal);
    // The offer carries the number left before this purchase: 2 on the first pass and 1 on the
    // second. No StepOff is needed between passes, because buying puts the pawn back.
    EXPECT_EQ(hud.Offers[0].SkillsLeft, 2 - i);
    hud.Answer(true);
    rig.tw.AdvanceSeconds(0.1);
  }
  EXPECT_EQ(controller->UnselectedSkills, 2) << "two more choices are owed to the player (a plain controller makes none)";
  EXPECT_EQ(point->SkillsLabel->GetText(), "SID_CLAIMED: 2/2");
  StepOn(player, "SkillPad");
  EXPECT_TRUE(hud.Offers.empty());
}

TEST_F(SupplyPointWalk, ADeclinedOfferLeavesTheCountersAndThePawnMustStepOffForANewOne) {
  StepOn(player, "HealPad");
  ASSERT_EQ(hud.Offers.size(), 1u);
  hud.Answer(false);
  rig.tw.AdvanceSeconds(0.1);
  EXPECT_EQ(point->HealsLeft, 1);
  EXPECT_EQ(point->HealsLabel->GetText(), "SID_CLAIMED: 0/1");
  EXPECT_NEAR(player->GetTransform().Position().x, PadAt("HealPad").x, 1e-3f) << "still on the pad";
  // The pawn was not moved by the refusal, so this half second is all one stay; a pad that
  // reopened on a timer or per frame would add an offer here.
  rig.tw.AdvanceSeconds(0.5);
  EXPECT_TRUE(hud.Offers.empty()) << "no new offer while it stays";
  StepOff(player);
  StepOn(player, "HealPad");
  EXPECT_EQ(hud.Offers.size(), 1u);
}

TEST_F(SupplyPointWalk, AnOpponentOnAPadOpensNothing) {
  // Starts away from the pads and belongs to another UID and team than the player, who stays at
  // the spawn position for the whole test.
  QV::CombatPawn* opponent = rig.Spawn(1, 1, glm::vec3(30.0f, 30.0f, 0.0f));
  rig.tw.Step();
  StepOn(opponent, "HealPad");
  StepOn(opponent, "SkillPad");
  EXPECT_TRUE(hud.Offers.empty());
}

TEST_F(SupplyPointWalk, APawnIsOneVisitHoweverManyOfItsCollidersReachThePad) {
  StepOn(player, "SkillPad");
  auto* presence = root->FindChild("ActionPoints/SkillPad")->GetComponent<QV::PadPresence>();
  ASSERT_NE(presence, nullptr);
  // The number of colliders touching the pad is left open; what matters is that they add up to a
  // single offer.
  EXPECT_GE(presence->CollidersOn(player), 1);
  EXPECT_EQ(hud.Offers.size(), 1u);
  // Directly: a second collider of the same stay is not a new visit.
  EXPECT_FALSE(presence->BeginVisit(player));
}

class SupplyPointWithoutHeal : public SupplyPointWalk {
 protected:
  SupplyPointWithoutHeal() : SupplyPointWalk(false) {}
};

// The player is unhurt here, but that is not what stops the offer: the declined-offer test opens
// one at full health too. The missing FullHeal effect makes the difference.
TEST_F(SupplyPointWithoutHeal, TheHealPadDoesNotSellAHealThatCannotBeGiven) {
  StepOn(player, "HealPad");
  EXPECT_TRUE(hud.Offers.empty());
  EXPECT_EQ(point->HealsLeft, 1);
}

TEST_F(SupplyPointWalk, TheSkillPadDoesNotSellWhenNoSkillIsLeftToOffer) {
  QV::CombatPawnController* controller = player->Controller.Get();
  // Forbids all four passives the fixture registers, leaving the pad nothing to choose from
  // although two purchases remain.
  controller->ForbiddenSkills = {"A", "B", "C", "D"};
  StepOn(player, "SkillPad");
  EXPECT_TRUE(hud.Offers.empty());
  EXPECT_EQ(point->SkillsLeft, 2);
}

TEST_F(SupplyPointWalk, TheHeadlessDisplayPaysThroughTheInventoryOrDeclinesByPolicy) {
  // Without a profile the stand-in cannot pay: the offer is turned down and nothing is counted.
  QV::ICombatHud::Install(nullptr);
  QV::HeadlessCombatHud& standIn = QV::HeadlessCombatHud::StandIn();
  const auto policy = standIn.SupplyPolicy;
  standIn.SupplyPolicy = QV::HeadlessCombatHud::ESupplyPolicy::Pay;
  StepOn(player, "HealPad");
  rig.tw.AdvanceSeconds(0.1);
  EXPECT_EQ(point->HealsLeft, 1);
  standIn.SupplyPolicy = policy;
  QV::HeadlessCombatHud::ESupplyPolicy parsed{};
  EXPECT_TRUE(QV::HeadlessCombatHud::ParseSupplyPolicy("buy", parsed));
  EXPECT_EQ(parsed, QV::HeadlessCombatHud::ESupplyPolicy::Pay);
  EXPECT_TRUE(QV::HeadlessCombatHud::ParseSupplyPolicy("decline", parsed));
  EXPECT_EQ(parsed, QV::HeadlessCombatHud::ESupplyPolicy::Decline);
  EXPECT_FALSE(QV::HeadlessCombatHud::ParseSupplyPolicy("maybe", parsed));
}

// ---- the stage panel

struct ViewCase {
  // Counts from zero while the labels count from one, so index 3 carries SID_STAGE4.
  int Index;
  QV::UIStagesView::EState State;
  const char* Label;
  bool bCheckmark;
  bool bFlag;
  bool bBoss;
};

TEST(StagePanel, AFiveStageChapterAtStageTwoTicksTheWonStagesFlagsTheNextAndShowsTheBossLast) {
  qvtest::TestWorld tw;
  engine::GameObject* object = engine::GameObject::Create("StageUnlockedPanel");
  auto* panel = object->AddComponent<QV::StageUnlockedPanel>();
  panel->Init(5, 2, true);
  using S = QV::UIStagesView::EState;
  // Init(5, 2, true) makes index 2 current: index 0 was won earlier, index 1 was just won, and 3
  // and 4 lie ahead. The just-won stage is already ticked but still shows its number until its
  // punch starts.
  const std::vector<ViewCase> expected{
      {0, S::CLEARED, "SID_STAGE_CLEARED", true, false, false},
      {1, S::JUST_CLEARED, "SID_STAGE2", true, false, false},
      {2, S::CURRENT, "SID_STAGE3", false, true, false},
      {3, S::AHEAD, "SID_STAGE4", false, false, false},
      {4, S::AHEAD, "SID_BOSS", false, false, true},
  };
  ASSERT_EQ(panel->Views().size(), expected.size());
  for (const ViewCase& c : expected) {
    SCOPED_TRACE(c.Index);
    const QV::UIStagesView& view = *panel->Views()[static_cast<size_t>(c.Index)];
    EXPECT_EQ(view.State, c.State);
    EXPECT_EQ(view.StageLabel, c.Label);
    EXPECT_EQ(view.bCheckmark, c.bCheckmark);
    EXPECT_EQ(view.bFlagPlaying, c.bFlag);
    EXPECT_EQ(view.bBoss, c.bBoss);
  }
  EXPECT_EQ(panel->Views()[4]->MainSprite, panel->BossSprite);
  EXPECT_FLOAT_EQ(panel->Views()[4]->MainImageScale, 1.0f) << "the boss stage is not the current one";
  // The stage just won turns cleared when its punch starts, 0.3 s in.
  tw.AdvanceSeconds(0.4);
  EXPECT_EQ(panel->Views()[1]->StageLabel, "SID_STAGE_CLEARED");
}

TEST(StagePanel, ShowsThenFadesAfterOneAndAHalfSecondsOverPointEightAndHides) {
  qvtest::TestWorld tw;
  engine::GameObject* object = engine::GameObject::Create("StageUnlockedPanel");
  auto* panel = object->AddComponent<QV::StageUnlockedPanel>();
  // Hidden first, so the check after Init proves that Init itself turns the panel on.
  object->SetActive(false);
  panel->Init(5, 1, false);
  EXPECT_TRUE(object->ActiveSelf());
  ASSERT_NE(panel->CGroup.Get(), nullptr);
  tw.AdvanceSeconds(1.4);
  EXPECT_FLOAT_EQ(panel->CGroup->Alpha(), 1.0f) << "no fade before 1.5 s";
  tw.AdvanceSeconds(0.5);  // 1.9 s: halfway through the fade
  // The fade runs from 1.5 s to 2.3 s, so at 1.9 s a linear one would be at 0.5. The wide band
  // leaves room for easing and frame steps.
  EXPECT_GT(panel->CGroup->Alpha(), 0.2f);
  EXPECT_LT(panel->CGroup->Alpha(), 0.8f);
  EXPECT_TRUE(object->ActiveSelf());
  tw.AdvanceSeconds(0.5);  // 2.4 s: past 2.3 s
  EXPECT_FALSE(object->ActiveSelf()) << "hidden once faded";
}

TEST(StagePanel, ABossLastStageThatIsCurrentIsEnlargedAndRed) {
  qvtest::TestWorld tw;
  auto* panel = engine::GameObject::Create("StageUnlockedPanel")->AddComponent<QV::StageUnlockedPanel>();
  // Index 2 of three stages is both the last and the current one, so the boss look and the
  // enlarged look meet in one view. The title counts from one and reads 3.
  panel->Init(3, 2, true);
  const QV::UIStagesView& boss = *panel->Views()[2];
  EXPECT_EQ(boss.StageLabel, "SID_BOSS");
  EXPECT_FLOAT_EQ(boss.MainImageScale, 1.2f);
  EXPECT_EQ(boss.LabelColour, boss.BossRedColor);
  EXPECT_FLOAT_EQ(boss.LabelHeight, -162.0f);
  EXPECT_EQ(panel->Title, "SID_STAGE_TITLE 3");
}

TEST(SupplyPointContent, ThePricesAreHardCurrencyAndAFreshProfileCanBuyAHealAndASkill) {
  qvtest::TestWorld tw;
  const auto supply = qvtest::LoadAsset<QV::SupplyPointSO>(tw, QV::SupplyPointSO::kDefaultAddress);
  const auto registryFile = qvtest::LoadAsset<QV::ConfigsData>(tw, QV::Configs::kContentAddress);
  ASSERT_NE(supply, nullptr);
  ASSERT_NE(registryFile, nullptr);
  // The offer popup shows the player's hard currency and tops it up from the small shop.
  for (const HBPlugin::Item* price : {&supply->HealCost, &supply->SkillCost}) {
    SCOPED_TRACE(price == &supply->HealCost ? "heal" : "skill");
    EXPECT_EQ(price->Type, "Resource");
    EXPECT_EQ(price->UID, "HARD");
    EXPECT_GT(price->Amount, 0);
  }
  // Summed over all matching entries, since the starting inventory may list the currency more than
  // once. It must cover both prices together, not each one alone.
  int hard = 0;
  for (const HBPlugin::Item& item : registryFile->InitialInventory) {
    if (item.Type == "Resource" && item.UID == "HARD") hard += item.Amount;
  }
  EXPECT_GE(hard, supply->HealCost.Amount + supply->SkillCost.Amount)
      << "the first supply point of a new player's run sells something of each";
}

}  // namespace
