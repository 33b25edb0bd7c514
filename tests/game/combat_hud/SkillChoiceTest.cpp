/*
 * Drives the in-battle skill offer from a gain of experience to a skill on the pawn, pressing the
 * real cards in a test world. A level-up makes the controller pass its skills to the HUD's
 * ChooseSkill, and an answer of -1 means that a tap on a card will deliver the choice later. The
 * controller's UnselectedSkills ties the steps together: it counts the choices still owed, and a
 * tap lowers it and brings the next offer while some are left. Time is advanced by hand around the
 * animations, so the order of waits and presses matters. Tests that need fixed cards call
 * Chooser->Show directly; the others read what was offered from Offers.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/combat_hud/UIActiveSkills.h"
#include "game/combat_hud/UISkillButton.h"
#include "game/combat_hud/UISkillSelect.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"

namespace {

using qvtest::HudPath;
using qvtest::HudRig;
using qvtest::MakeEffect;

std::string Card(int i) { return HudPath("SkillSelect/Cards/Card" + std::to_string(i)); }
// The face is the part that gets pressed. It leaves its card while it flies, so this path finds it
// only while it sits under the card.
std::string Face(int i) { return Card(i) + "/Face"; }

// All names derive from uid, so a check can go from an offered UID to its title, icon and effect.
// An active skill gets a 3 second cooldown and an effect of duration 1 with factor 1.1; a passive
// one gets zero for both times. MaxAmount 5 leaves room for taking the same skill twice in one
// test.
QV::FSkill Skill(std::string uid, bool active = false) {
  QV::FSkill s;
  s.UID = uid;
  s.Weight = 1;
  s.MaxAmount = 5;
  s.bActive = active;
  s.Cooldown = active ? 3.0f : 0.0f;
  s.Type = active ? QV::FSkill::EType::D : QV::FSkill::EType::A;
  s.Sprite = "ICON_" + uid;
  s.Effects = {MakeEffect(uid + "_FX", "SPEED_MF", active ? 1.0f : 0.0f, {1.1f})};
  return s;
}

/// The human player's controller as the battle will have it: every offer goes to the display;
/// an answer of -1 leaves the choice owed until the display delivers it.
class HumanController : public QV::CombatPawnController {
 public:
  std::vector<std::vector<std::string>> Offers;
  // The offer is recorded before the display is asked, so it is in Offers even when the answer is
  // -1. UIDs are copied rather than pointers, so the record does not depend on how long the
  // offered skills live. An answer of 0 or more is an index into Skills and is applied at once.
  void SkillSelectRoutine(const std::vector<const QV::FSkill*>& Skills) override {
    std::vector<std::string> uids;
    for (const QV::FSkill* s : Skills) uids.push_back(s->UID);
    Offers.push_back(uids);
    const int chosen = QV::ICombatHud::Current().ChooseSkill(*this, Skills);
    if (chosen >= 0) OnSkillSelected(*Skills[static_cast<size_t>(chosen)]);
  }
};

struct ChoiceRig : HudRig {
  HumanController* Human = nullptr;
  QV::CombatPawn* Pawn = nullptr;
  QV::UISkillSelect* Chooser = nullptr;

  explicit ChoiceRig(std::vector<QV::FSkill> skills) : HudRig({}, {}, std::move(skills)) {
    auto track = std::make_shared<HBPlugin::ProgressConfigSO>();
    // Levels lie 10 points apart, so from zero a gain of 10 is one level-up and a gain of 20 is
    // two in one call.
    for (int required : {0, 10, 20, 30, 40, 50}) {
      HBPlugin::AProgress::Level level;
      level.Required = required;
      track->Levels.push_back(level);
    }
    Human = engine::GameObject::Create("HumanController")->AddComponent<HumanController>();
    QV::PawnSetup setup;
    setup.Player.UID = 0;
    setup.Player.HeroName = "Hero";
    setup.Levels = track;
    Pawn = QV::CombatPawnFactory::Spawn(setup, *Human);
    Chooser = UI->SkillSelect.Get();
    engine::AssetRegistry& registry = engine::AssetRegistry::Of(tw.World());
    registry.SetRoot(QV_SOURCE_ASSETS_DIR);
    // Skill() makes up its icon names, so each address is mapped to one existing picture. That is
    // why an icon check expects SOFT whichever skill is on the card.
    for (const QV::FSkill& s : Registry->AllSkills->Skills) {
      registry.MapAddress(std::string(QV::UISkillButton::kIconFolder) + "/" + s.Sprite + ".png", "Resource/SOFT.png");
    }
    tw.AdvanceSeconds(0.6);
  }

  /// The cards shown, by skill UID, in place order.
  std::vector<std::string> ShownCards() {
    std::vector<std::string> out;
    // A short offer leaves the spare cards inactive and they are skipped here, so the length of
    // the result is the number of cards on show.
    for (int i = 0; i < QV::CombatHudBuilder::kCards; ++i) {
      engine::GameObject* card = Driver.Find(Card(i));
      if (card != nullptr && card->ActiveSelf()) out.push_back(card->GetComponent<QV::UISkillButton>()->MyData.UID);
    }
    return out;
  }
};

std::vector<QV::FSkill> FourPassives() { return {Skill("A"), Skill("B"), Skill("C"), Skill("D")}; }

TEST(SkillChoiceTest, ThreeCardsAreOfferedAndATapChoosesOneThatReachesThePawn) {
  // Four skills for three cards leave one out. Which one is not assumed: the expectations below
  // come from Offers[0].
  ChoiceRig rig(FourPassives());
  ASSERT_EQ(rig.Pawn->Controller->AddXP(10, glm::vec3(0.0f)), 1);
  ASSERT_EQ(rig.Human->Offers.size(), 1u);
  const std::vector<std::string> offered = rig.Human->Offers[0];
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_EQ(rig.ShownCards(), offered);
  EXPECT_EQ(rig.Human->UnselectedSkills, 1) << "the choice stays owed until a card is tapped";
  rig.tw.AdvanceSeconds(0.3);
  EXPECT_NEAR(rig.Chooser->Rect->AnchoredPosition().y, 0.0f, 1e-3f) << "the row slid in";
  // The title is final only when the reel has stopped, hence the long wait before it is read.
  rig.tw.AdvanceSeconds(2.0);
  EXPECT_EQ(rig.Driver.Label(Face(1) + "/Title"), "SID_SKILL_" + offered[1]) << "the reel ended";
  EXPECT_EQ(rig.Driver.SpriteOf(Face(1) + "/Icon"), "SOFT");

  // The middle card is pressed, so an index off by one in either direction would show up as a
  // count on a neighbour.
  ASSERT_TRUE(rig.Driver.Press(Face(1))) << rig.Driver.CanPress(Face(1));
  EXPECT_EQ(rig.Human->UnselectedSkills, 0);
  EXPECT_EQ(rig.Human->SkillsTable[offered[1]], 1) << "the tapped skill reached the pawn";
  EXPECT_EQ(rig.Human->SkillsTable[offered[0]], 0);
  EXPECT_EQ(rig.Human->SkillsTable[offered[2]], 0);
  EXPECT_FALSE(rig.Driver.CanPress(Face(0))) << "the row takes no more taps";
  EXPECT_FALSE(rig.Driver.Press(Face(1))) << "nor the chosen card again";
  EXPECT_EQ(rig.Human->SkillsTable[offered[1]], 1);
  rig.tw.AdvanceSeconds(0.6);
  EXPECT_FALSE(rig.Chooser->bIsInProgress);
  EXPECT_NEAR(rig.Chooser->Rect->AnchoredPosition().y, QV::UISkillSelect::kHiddenY, 1e-3f);
}

TEST(SkillChoiceTest, TwoLevelUpsInOneFrameShowTheSecondOfferHalfASecondAfterTheFirstChoice) {
  ChoiceRig rig(FourPassives());
  // 20 points cross the marks at 10 and 20 in one call, yet one offer is made. The second is
  // triggered by the delivery of the first choice, not by the level-up itself.
  ASSERT_EQ(rig.Pawn->Controller->AddXP(20, glm::vec3(0.0f)), 2);
  EXPECT_EQ(rig.Human->Offers.size(), 1u);
  EXPECT_EQ(rig.Human->UnselectedSkills, 2);
  rig.tw.AdvanceSeconds(0.3);
  EXPECT_EQ(rig.Driver.Label(HudPath("SkillSelect/Remained")), "SID_UNSELECTED_SKILLS_AMOUNT : 2");
  // Read before the press, because the second offer replaces the cards.
  const std::string first = rig.ShownCards()[0];
  ASSERT_TRUE(rig.Driver.Press(Face(0)));
  ASSERT_EQ(rig.Human->Offers.size(), 2u) << "the next offer came during the choice";
  EXPECT_EQ(rig.Chooser->UnselectedSkillsAmount, 1) << "with the count reported last";
  ASSERT_TRUE(rig.Chooser->ListToShowAfter.has_value()) << "and waits";

  // The two waits put a check on each side of the half second: 0.45 is still before it and 0.55 is
  // past it.
  rig.tw.AdvanceSeconds(0.45);
  EXPECT_TRUE(rig.Chooser->ListToShowAfter.has_value()) << "still waiting before half a second";
  rig.tw.AdvanceSeconds(0.1);
  EXPECT_FALSE(rig.Chooser->ListToShowAfter.has_value());
  EXPECT_TRUE(rig.Chooser->bIsInProgress);
  EXPECT_EQ(rig.ShownCards(), rig.Human->Offers[1]);
  EXPECT_FALSE(rig.Driver.Find(HudPath("SkillSelect/Remained"))->ActiveSelf()) << "one choice left";
  rig.tw.AdvanceSeconds(0.3);
  ASSERT_TRUE(rig.Driver.Press(Face(2)));
  EXPECT_EQ(rig.Human->UnselectedSkills, 0);
  // Both offers may contain the same skill, so the expectation is counted instead of listed. If A
  // is taken first and A again from the second offer, the map holds A with 2; with A and then C it
  // holds 1 for each.
  std::map<std::string, int> expect{{first, 1}};
  ++expect[rig.Human->Offers[1][2]];
  for (const auto& [uid, times] : expect) EXPECT_EQ(rig.Human->SkillsTable[uid], times) << uid;
}

TEST(SkillChoiceTest, OnlyTheLastOfSeveralWaitingOffersIsShownAfterTheChoice) {
  ChoiceRig rig(FourPassives());
  rig.Chooser->Show({Skill("A"), Skill("B"), Skill("C")}, 4);
  // The row is already in progress, so this list and the next two do not touch the cards. Each
  // replaces the one waiting before it, together with its count: those sent with 3 and 2 are lost
  // and the one sent with 1 remains.
  rig.Chooser->Show({Skill("B")}, 3);
  rig.Chooser->Show({Skill("C"), Skill("D")}, 2);
  rig.Chooser->Show({Skill("D"), Skill("A")}, 1);
  EXPECT_EQ(rig.ShownCards(), (std::vector<std::string>{"A", "B", "C"}));
  rig.tw.AdvanceSeconds(0.3);
  ASSERT_TRUE(rig.Driver.Press(Face(0)));
  rig.tw.AdvanceSeconds(0.6);
  EXPECT_EQ(rig.ShownCards(), (std::vector<std::string>{"D", "A"})) << "an offer of two hides the third card";
  EXPECT_EQ(rig.Chooser->UnselectedSkillsAmount, 1);
}

TEST(SkillChoiceTest, AnEmptyOrOversizedOfferShowsNothingAndTheNextOneShows) {
  ChoiceRig rig(FourPassives());
  rig.Chooser->Show({}, 1);
  EXPECT_FALSE(rig.Chooser->bIsInProgress);
  // Four skills exceed the three cards. The whole offer is refused with a log message instead of
  // being cut to fit, and the chooser stays free for the next one.
  rig.Chooser->Show({Skill("A"), Skill("B"), Skill("C"), Skill("D")}, 1);
  EXPECT_FALSE(rig.Chooser->bIsInProgress);
  EXPECT_TRUE(rig.tw.Log().Contains("Too many skills to show!"));
  EXPECT_TRUE(rig.ShownCards().empty());
  rig.Chooser->Show({Skill("B"), Skill("C")}, 1);
  EXPECT_TRUE(rig.Chooser->bIsInProgress);
  EXPECT_EQ(rig.ShownCards(), (std::vector<std::string>{"B", "C"}));
}

TEST(SkillChoiceTest, AnActiveSkillsCardFliesIntoItsNewBarButtonAndAPassiveOneUpAndAway) {
  ChoiceRig rig({Skill("P"), Skill("DASH", true), Skill("Q")});
  rig.Chooser->Show({Skill("P"), Skill("DASH", true), Skill("Q")}, 2);
  // No experience was gained here, so the debt is set by hand. Two owed choices make a second
  // offer follow the first tap.
  rig.Human->UnselectedSkills = 2;
  // The chooser answers the controller that asked; ask once so it knows who that is.
  std::vector<const QV::FSkill*> offer;
  for (const QV::FSkill& s : rig.Registry->AllSkills->Skills) offer.push_back(&s);
  // The row shown above would otherwise count as in progress and the controller's offer would only
  // be queued behind it.
  rig.Chooser->bIsInProgress = false;
  ASSERT_EQ(rig.Hud->ChooseSkill(*rig.Human, offer), -1);
  rig.tw.AdvanceSeconds(0.3);

  // The pointer is taken before the press, since the face moves to another parent and its path
  // stops matching.
  engine::GameObject* face = rig.Driver.Find(Face(1));
  ASSERT_TRUE(rig.Driver.Press(Face(1)));
  engine::GameObject* button = rig.Driver.Find(HudPath("InCombat/Overlay/Skills/Skill0"));
  EXPECT_EQ(face->Parent(), button) << "the face flies into the skill's new button";
  EXPECT_EQ(rig.Human->ActiveSkills.size(), 1u);
  EXPECT_EQ(rig.UI->ActiveSkills->GetSkillTransform("DASH"), &button->GetTransform());
  rig.tw.AdvanceSeconds(0.52);
  EXPECT_NEAR(face->GetTransform().LocalPosition().x, 0.0f, 0.5f);
  EXPECT_NEAR(face->GetTransform().LocalPosition().y, 0.0f, 0.5f);
  rig.tw.AdvanceSeconds(1.2);
  EXPECT_EQ(face->Parent(), rig.Driver.Find(Card(1))) << "back under its card once faded";

  rig.tw.AdvanceSeconds(0.5);
  ASSERT_TRUE(rig.Chooser->bIsInProgress) << "the second choice owed was offered";
  rig.tw.AdvanceSeconds(0.3);
  const auto cards = rig.ShownCards();
  int passive = -1;
  // The second offer's order is not fixed, so a card other than DASH is searched for. The last
  // match wins, which is fine because either passive skill will do.
  for (size_t i = 0; i < cards.size(); ++i) {
    if (cards[i] != "DASH") passive = static_cast<int>(i);
  }
  ASSERT_GE(passive, 0);
  engine::GameObject* passiveFace = rig.Driver.Find(Face(passive));
  ASSERT_TRUE(rig.Driver.Press(Face(passive)));
  // From the card the parents are Cards, then SkillSelect, then the HUD itself.
  EXPECT_EQ(passiveFace->Parent(), rig.Driver.Find(qvtest::kHud)) << "the card's great-grandparent";
  rig.tw.AdvanceSeconds(0.5);
  EXPECT_NEAR(passiveFace->GetTransform().LocalPosition().x, 0.0f, 0.5f);
  EXPECT_NEAR(passiveFace->GetTransform().LocalPosition().y, QV::UISkillButton::kFlyAwayHeight, 0.5f);
  EXPECT_LT(passiveFace->GetTransform().LocalScale().x, 0.05f);
}

TEST(SkillChoiceTest, AnActiveSkillTakenByATapIsUsedByATapOnItsBarButton) {
  // With a single skill in the pool the offer has a single card, so Face(0) is certain to be DASH.
  ChoiceRig rig({Skill("DASH", true)});
  rig.Hud->BindPlayer(rig.Pawn);
  const float speed = rig.Pawn->MoveComp->Speed;
  ASSERT_EQ(rig.Pawn->Controller->AddXP(10, glm::vec3(0.0f)), 1);
  EXPECT_EQ(rig.ShownCards(), std::vector<std::string>{"DASH"});
  rig.tw.AdvanceSeconds(0.3);
  ASSERT_TRUE(rig.Driver.Press(Face(0)));
  ASSERT_EQ(rig.Human->ActiveSkills.size(), 1u);
  const std::string button = HudPath("InCombat/Overlay/Skills/Skill0");
  // The bar button is not pressable in the same frame as the choice, so up to 30 frames are
  // allowed for it.
  ASSERT_TRUE(rig.tw.StepUntil([&] { return rig.Driver.CanPress(button).Ok(); }, 30)) << rig.Driver.CanPress(button);
  ASSERT_TRUE(rig.Driver.Press(button));
  EXPECT_FALSE(rig.Human->IsActiveSkillReadyToUse("DASH")) << "used: cooling down";
  // The speed is compared after one frame, against the value saved before the skill was taken. The
  // 3 second cooldown has barely begun by then, so the timer still reads 3.
  rig.tw.Step();
  EXPECT_FLOAT_EQ(rig.Pawn->MoveComp->Speed, speed * 1.1f) << "its effect acts on the pawn";
  EXPECT_EQ(rig.Driver.Label(button + "/Timer"), "3");
}

TEST(SkillChoiceTest, WithoutAChooserTheDisplayAnswersAtOnce) {
  ChoiceRig rig(FourPassives());
  // With the chooser reference cleared, ChooseSkill returns an index instead of -1, and the
  // controller applies the skill inside the AddXP call. No tap or wait is needed.
  rig.Hud->SkillSelect = {};
  ASSERT_EQ(rig.Pawn->Controller->AddXP(10, glm::vec3(0.0f)), 1);
  EXPECT_EQ(rig.Human->UnselectedSkills, 0) << "the first skill offered was taken";
}

}  // namespace
