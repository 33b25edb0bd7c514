// The player's emoji picker on the battle screen, driven by tap path: the battle's emoji reach it
// through the display, the open button shows the bubble with a button per kind, a tap on a kind
// shows it above the player's pawn and closes the bubble, a kind already shown by another pawn
// stays there, and a tap beside the bubble closes it without showing anything.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/combat/emoji/EmojiController.h"
#include "game/combat/emoji/PawnEmoji.h"
#include "game/combat_hud/UIEmojiPicker.h"
#include "support/CaseName.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"

namespace {

using QV::EEmojiType;
using qvtest::HudPath;

const std::string kOpen = HudPath("EmojiPicker/Open");
const std::string kCatcher = HudPath("EmojiPicker/Missclick");
std::string Kind(EEmojiType type) { return HudPath("EmojiPicker/Bubble/Kinds/" + QV::UIEmojiPicker::KindName(type)); }

class EmojiPickerTest : public testing::Test {
 protected:
  EmojiPickerTest() {
    player = rig.Spawn(0, 0, glm::vec3(0.0f, 0.0f, 0.0f));
    opponent = rig.Spawn(1, 1, glm::vec3(4.0f, 0.0f, 0.0f));
    // The battle's emoji start a frame later and hand their kinds to the installed display.
    emoji = QV::EmojiController::Build();
    rig.tw.Step();
  }

  /// Opens the bubble by its button and lets it grow.
  void Open() {
    const engine::PressResult pressed = rig.Driver.Press(kOpen);
    ASSERT_TRUE(pressed.Ok()) << pressed.Reason;
    rig.tw.AdvanceSeconds(0.5);
  }
  engine::GameObject* ShownOn(EEmojiType type) { return emoji->Emoji[type]->CurrentParent.Get(); }
  float BubbleScale() {
    return rig.Driver.Find(HudPath("EmojiPicker/Bubble"))->GetTransform().LocalScale().x;
  }

  qvtest::HudRig rig;
  QV::CombatPawn* player = nullptr;
  QV::CombatPawn* opponent = nullptr;
  QV::EmojiController* emoji = nullptr;
};

class EmojiPickerKinds : public EmojiPickerTest, public testing::WithParamInterface<EEmojiType> {};

TEST_P(EmojiPickerKinds, ATapOnAKindShowsItAboveThePlayersPawnAndClosesTheBubble) {
  const EEmojiType kind = GetParam();
  EXPECT_FALSE(rig.Driver.CanPress(Kind(kind))) << "the bubble starts closed";
  Open();
  EXPECT_FLOAT_EQ(BubbleScale(), 1.0f);
  const engine::PressResult pressed = rig.Driver.Press(Kind(kind));
  ASSERT_TRUE(pressed.Ok()) << pressed.Reason;
  EXPECT_EQ(ShownOn(kind), &player->Owner());
  for (int other = 0; other < QV::kEmojiTypeCount; ++other) {
    if (static_cast<EEmojiType>(other) != kind) {
      EXPECT_EQ(ShownOn(static_cast<EEmojiType>(other)), nullptr) << other;
    }
  }
  rig.tw.AdvanceSeconds(0.5);
  EXPECT_FLOAT_EQ(BubbleScale(), 0.0f);
  EXPECT_FALSE(rig.Driver.CanPress(kCatcher)) << "the catcher goes with the bubble";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EmojiPickerKinds,
                         testing::Values(EEmojiType::EmojiAngry, EEmojiType::EmojiCool, EEmojiType::EmojiCry,
                                         EEmojiType::EmojiLaughCry, EEmojiType::EmojiPoop, EEmojiType::EmojiShocked),
                         [](const testing::TestParamInfo<EEmojiType>& c) {
                           return qvtest::CaseName(QV::UIEmojiPicker::KindName(c.param));
                         });

TEST_F(EmojiPickerTest, AKindAnOpponentShowsInTheSameSecondStaysAboveTheOpponent) {
  ASSERT_TRUE(emoji->Show(EEmojiType::EmojiCool, &opponent->Owner()));
  Open();
  ASSERT_TRUE(rig.Driver.Press(Kind(EEmojiType::EmojiCool)).Ok());
  EXPECT_EQ(ShownOn(EEmojiType::EmojiCool), &opponent->Owner()) << "one pawn per kind: the first keeps it";
  rig.tw.AdvanceSeconds(QV::EmojiController::kShowSeconds);
  Open();
  ASSERT_TRUE(rig.Driver.Press(Kind(EEmojiType::EmojiCool)).Ok());
  EXPECT_EQ(ShownOn(EEmojiType::EmojiCool), &player->Owner()) << "free again once the opponent's is over";
}

TEST_F(EmojiPickerTest, ATapBesideTheBubbleClosesItWithoutShowingAnything) {
  Open();
  const engine::PressResult pressed = rig.Driver.Press(kCatcher);
  ASSERT_TRUE(pressed.Ok()) << pressed.Reason;
  rig.tw.AdvanceSeconds(0.5);
  EXPECT_FLOAT_EQ(BubbleScale(), 0.0f);
  for (int kind = 0; kind < QV::kEmojiTypeCount; ++kind) EXPECT_EQ(ShownOn(static_cast<EEmojiType>(kind)), nullptr);
}

TEST_F(EmojiPickerTest, WithoutAPlayerPawnATapOnlyClosesTheBubble) {
  player->Health->DeltaHP(-100000, 1);
  rig.tw.AdvanceSeconds(0.2);
  Open();
  ASSERT_TRUE(rig.Driver.Press(Kind(EEmojiType::EmojiPoop)).Ok());
  EXPECT_EQ(ShownOn(EEmojiType::EmojiPoop), nullptr);
  rig.tw.AdvanceSeconds(0.5);
  EXPECT_FLOAT_EQ(BubbleScale(), 0.0f);
}

TEST_F(EmojiPickerTest, ThePickerIsMadeOnceForTheBattlesEmoji) {
  auto* picker = rig.Hud->Owner().GetComponentInChildren<QV::UIEmojiPicker>(true);
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->IsBound());
  // A second controller (another scene's) does not add a second row of kinds.
  QV::EmojiController* other = QV::EmojiController::Build();
  rig.tw.Step();
  EXPECT_FALSE(picker->Bind(*other));
  EXPECT_EQ(rig.Driver.Find(HudPath("EmojiPicker/Bubble/Kinds"))->ChildCount(),
            static_cast<size_t>(QV::kEmojiTypeCount));
}

}  // namespace
