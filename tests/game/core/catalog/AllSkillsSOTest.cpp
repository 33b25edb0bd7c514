// The skill catalogue: which skills may be offered, the weighted draw (every skill wins exactly its
// weight's share), offers without repeats, the index and the colours.
#include "game/core/catalog/AllSkillsSO.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/math/Random.h"
#include "support/TestWorld.h"

namespace {

using QV::AllSkillsSO;
using QV::FSkill;
using EType = QV::FSkill::EType;

// The defaults describe a skill that passes the eligibility rules: unlocked from level 0, takeable
// five times and not active. A test states only what it wants to differ.
FSkill Skill(std::string uid, int weight, EType type = EType::A, int unlock = 0, int maxAmount = 5) {
  FSkill skill;
  skill.UID = std::move(uid);
  skill.Type = type;
  skill.Weight = weight;
  skill.UnlockLevel = unlock;
  skill.MaxAmount = maxAmount;
  return skill;
}

// Keeps the order of the list, so comparing the result also checks the order. The pointers must
// not be null.
std::vector<std::string> Uids(const std::vector<const FSkill*>& skills) {
  std::vector<std::string> uids;
  for (const FSkill* s : skills) uids.push_back(s->UID);
  return uids;
}

// Each skill owns as many consecutive values of r as its weight, in list order. With HEAVY at 3
// and ONE at 1 the total is 4: r = 0, 1 and 2 take HEAVY and r = 3 takes ONE. A weight of 0 owns
// no value, so ZERO is passed over even as the first in the list.
TEST(AllSkillsSOTest, WeightedPickGivesEachSkillExactlyItsWeightOfValues) {
  const FSkill one = Skill("ONE", 1), two = Skill("TWO", 1), heavy = Skill("HEAVY", 3), zero = Skill("ZERO", 0);
  struct Case {
    std::vector<const FSkill*> List;
    std::vector<std::string> ByR;  // the skill taken for r = 0, 1, 2, ...; then nothing
  };
  const Case cases[] = {
      // Two skills of weight 1: total 2, one value each (no extra value for the first).
      {{&one, &two}, {"ONE", "TWO"}},
      {{&heavy, &one}, {"HEAVY", "HEAVY", "HEAVY", "ONE"}},
      {{&one, &heavy, &two}, {"ONE", "HEAVY", "HEAVY", "HEAVY", "TWO"}},
      {{&zero, &one}, {"ONE"}},
  };
  for (const Case& c : cases) {
    const int total = AllSkillsSO::GetTotalWeight(c.List);
    ASSERT_EQ(total, static_cast<int>(c.ByR.size()));
    for (int r = 0; r < total; ++r) {
      int index = -1;
      const FSkill* picked = AllSkillsSO::PickWeighted(c.List, r, index);
      ASSERT_NE(picked, nullptr) << r;
      EXPECT_EQ(picked->UID, c.ByR[static_cast<size_t>(r)]) << "r = " << r;
      EXPECT_EQ(c.List[static_cast<size_t>(index)], picked);
    }
    // Starts at 0 so that the -1 below proves the call wrote it. The total is the first value past
    // the end, and a negative r finds nothing either.
    int index = 0;
    EXPECT_EQ(AllSkillsSO::PickWeighted(c.List, total, index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(AllSkillsSO::PickWeighted(c.List, -1, index), nullptr);
  }
}

TEST(AllSkillsSOTest, DrawFrequenciesFollowTheWeights) {
  qvtest::TestWorld tw;
  AllSkillsSO so;
  so.Skills = {Skill("ONE", 1), Skill("TWO", 1), Skill("SIX", 6)};
  so.OnEnable();
  std::map<std::string, int> firstPicks;
  // The weights add up to 8, so about 1000, 1000 and 6000 draws are expected. The tolerance of
  // 0.02 is 160 draws, more than four standard deviations for each skill, so chance alone rarely
  // breaks the test.
  constexpr int kDraws = 8000;
  for (int i = 0; i < kDraws; ++i) {
    // One skill per offer: in a longer offer the later picks come from a list without the earlier
    // ones, and their shares would no longer be the plain weights.
    const auto offer = so.GetRandom(1, 0, {}, {}, 0);
    ASSERT_EQ(offer.size(), 1u);
    ++firstPicks[offer[0]->UID];
  }
  // Expected shares 1/8, 1/8, 6/8; the old rule gave the first skill 2/9.
  EXPECT_NEAR(firstPicks["ONE"] / double{kDraws}, 0.125, 0.02);
  EXPECT_NEAR(firstPicks["TWO"] / double{kDraws}, 0.125, 0.02);
  EXPECT_NEAR(firstPicks["SIX"] / double{kDraws}, 0.75, 0.02);
}

// Apart from BASIC, each skill is there for one rule: unlock level, maximum amount, the active
// limit, zero weight or exclusion.
class SkillOfferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    so.MaxActiveSkills = 2;
    so.Skills = {Skill("BASIC", 5),
                 Skill("LATE", 5, EType::B, 5),
                 Skill("ONCE", 5, EType::C, 0, 1),
                 Skill("NEVER_TWICE", 5, EType::C, 0, 0),
                 Skill("ACTIVE_D", 5, EType::D),
                 Skill("ACTIVE_E", 5, EType::E),
                 Skill("WEIGHTLESS", 0),
                 Skill("BANNED", 5)};
    // Index 5 is ACTIVE_E, so a skill inserted before it would move the flag to another one.
    // ACTIVE_D stays without the flag, which shows that the limit goes by kind.
    so.Skills[5].bActive = true;
    so.OnEnable();
  }

  qvtest::TestWorld tw;
  AllSkillsSO so;
};

TEST_F(SkillOfferTest, EligibilityRules) {
  struct Case {
    const char* Name;
    int Level;
    AllSkillsSO::OwnedSkills Owned;
    int OwnedActive;
    std::vector<std::string> Expected;
  };
  const std::vector<std::string> excluded = {"BANNED"};
  // In "taken to the maximum" ONCE is owned 1 of 1 and goes, while BASIC at 4 of 5 stays.
  // NEVER_TWICE has a maximum of 0: it is offered while it is missing from the owned list and goes
  // once it is listed, even with an amount of 0.
  const Case cases[] = {
      {"level 0", 0, {}, 0, {"BASIC", "ONCE", "NEVER_TWICE", "ACTIVE_D", "ACTIVE_E"}},
      {"unlock level reached", 5, {}, 0, {"BASIC", "LATE", "ONCE", "NEVER_TWICE", "ACTIVE_D", "ACTIVE_E"}},
      {"negative level unlocks all", -1, {}, 0, {"BASIC", "LATE", "ONCE", "NEVER_TWICE", "ACTIVE_D", "ACTIVE_E"}},
      {"taken to the maximum",
       0,
       {{"ONCE", 1}, {"NEVER_TWICE", 0}, {"BASIC", 4}},
       0,
       {"BASIC", "ACTIVE_D", "ACTIVE_E"}},
      // At the active limit kind D goes, an active skill of another kind stays.
      {"active limit", 0, {}, 2, {"BASIC", "ONCE", "NEVER_TWICE", "ACTIVE_E"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Cleared for each case, because the weight warning is expected exactly once per call.
    tw.Log().Clear();
    EXPECT_EQ(Uids(so.GetSkillsForLevel(c.Level, c.Owned, excluded, c.OwnedActive)), c.Expected);
    EXPECT_EQ(tw.Log().Count("Skill Weight is ZERO! -> Ignore skill WEIGHTLESS", engine::LogLevel::Warning), 1);
  }
}

TEST_F(SkillOfferTest, OfferHasNoRepeatsAndIsShorterWhenFewAreEligible) {
  // Five skills are eligible at level 0 without BANNED, so three can always be drawn. The many
  // seeds make a repeat show up if one is possible.
  for (uint32_t seed = 0; seed < 100; ++seed) {
    engine::Random::InitState(seed);
    const auto offer = so.GetRandom(3, 0, {}, {"BANNED"}, 0);
    ASSERT_EQ(offer.size(), 3u);
    EXPECT_NE(offer[0], offer[1]);
    EXPECT_NE(offer[0], offer[2]);
    EXPECT_NE(offer[1], offer[2]);
  }
  // Leaves BASIC and ACTIVE_E, as WEIGHTLESS drops out by its weight. Asking for three then gives
  // two, with no repeat to fill the gap.
  const std::vector<std::string> allButTwo = {"BANNED", "LATE", "ONCE", "NEVER_TWICE", "ACTIVE_D"};
  const auto two = so.GetRandom(3, 0, {}, allButTwo, 0);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_NE(two[0], two[1]);
  EXPECT_TRUE(so.GetRandom(0, 0, {}, {}, 0).empty());
  EXPECT_TRUE(so.GetRandom(-3, 0, {}, {}, 0).empty());
  EXPECT_TRUE(AllSkillsSO{}.GetRandom(3, 0, {}, {}, 0).empty());
  EXPECT_EQ(AllSkillsSO{}.GetRandom(), nullptr);
}

TEST(AllSkillsSOIndexTest, DuplicateSkillKeepsTheFirstAndLookupsRefuseEmptyKeys) {
  qvtest::TestWorld tw;
  AllSkillsSO so;
  so.Skills = {Skill("A1", 1), Skill("A1", 9), Skill("", 1), Skill("B1", 2)};
  so.OnEnable();
  EXPECT_EQ(tw.Log().Count("Duplicated Skill! A1", engine::LogLevel::Error), 1);
  ASSERT_NE(so.Get("A1"), nullptr);
  // Lookups return addresses inside Skills, where the duplicate keeps its place, so B1 is still at
  // index 3. Changing the vector after OnEnable can leave such pointers invalid.
  EXPECT_EQ(so.Get("A1"), &so.Skills[0]);
  EXPECT_EQ(so.Get("B1"), &so.Skills[3]);
  EXPECT_EQ(so.Get(""), nullptr);
  EXPECT_EQ(so.Get("Z"), nullptr);
  EXPECT_EQ(AllSkillsSO{}.Get("A1"), nullptr);
}

// Addresses are compared, so E must return the very list of A and not an equal copy.
TEST(AllSkillsSOIndexTest, ColoursByKindWithEUsingA) {
  AllSkillsSO so;
  so.AColors = {glm::vec4(1, 0, 0, 1)};
  so.BColors = {glm::vec4(0, 1, 0, 1)};
  so.CColors = {glm::vec4(0, 0, 1, 1)};
  so.DColors = {glm::vec4(1, 1, 0, 1)};
  EXPECT_EQ(&so.GetColors(EType::A), &so.AColors);
  EXPECT_EQ(&so.GetColors(EType::E), &so.AColors);
  EXPECT_EQ(&so.GetColors(EType::B), &so.BColors);
  EXPECT_EQ(&so.GetColors(EType::C), &so.CColors);
  EXPECT_EQ(&so.GetColors(EType::D), &so.DColors);
}

TEST(AllSkillsSOIndexTest, RandomFromPairsRemovesWhatItDrawsAndStopsWhenEmpty) {
  qvtest::TestWorld tw;
  std::vector<std::pair<std::string, int>> pairs = {{"X", 1}, {"", 50}, {"Y", 0}};
  // The list is passed by reference and used up. Five are asked for and three pairs exist, but
  // only two names come back while the list ends empty, so a pair can be removed without being
  // returned.
  const std::vector<std::string> drawn = AllSkillsSO::GetRandomFrom(5, pairs);
  EXPECT_TRUE(pairs.empty());
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_NE(drawn[0], drawn[1]);
}

}  // namespace
