// Emoji above pawns: each kind shows on one pawn at a time for its effect's length, the player's
// picker has one button per kind, and what is shown reaches the HUD.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/combat/emoji/EmojiCloud.h"
#include "game/combat/emoji/EmojiController.h"
#include "game/combat/emoji/PawnEmoji.h"
#include "game/combat/hud/ICombatAlerts.h"
#include "game/combat/hud/ICombatHud.h"
#include "tests/game/combat/ai/AITestSupport.h"

namespace {

using engine::GameObject;
using QV::EEmojiType;

// Installs a recording alerts object for the length of each test. The constructor's body runs once
// the members exist and the destructor's body before they go, so the installed pointer never
// outlives the object behind it.
class EmojiTest : public testing::Test {
 protected:
  EmojiTest() { QV::ICombatAlerts::Install(&alerts); }
  ~EmojiTest() override { QV::ICombatAlerts::Install(nullptr); }

  /// A child emoji of that kind; with a particle system of `seconds` when above 0.
  QV::PawnEmoji* AddEmoji(GameObject* controller, EEmojiType kind, float seconds) {
    GameObject* child = GameObject::Create("Emoji", controller);
    auto* emoji = child->AddComponent<QV::PawnEmoji>();
    emoji->EType = kind;
    // Without a particle system MainPS stays unset, which is how a test gets an emoji with nothing
    // to time it.
    if (seconds > 0.0f) {
      auto* ps = child->AddComponent<engine::ParticleSystem>();
      ps->Main.Duration = seconds;
      emoji->MainPS = ps;
    }
    // Switched off last, once its parts are in place, as an emoji that is not being shown is
    // inactive.
    child->SetActive(false);
    return emoji;
  }

  QV::HeadlessCombatAlerts alerts;
  qvtest::AIRig rig;
};

// The busy state belongs to the kind and not to the pawn, so the second pawn is refused the first
// one's kind but can show another at the same moment.
TEST_F(EmojiTest, AKindShowsOnOnePawnAtATimeForItsEffectsLength) {
  QV::EmojiController* controller = QV::EmojiController::Build();
  QV::CombatPawn* first = rig.Spawn(1, 1, glm::vec3(0.0f));
  QV::CombatPawn* second = rig.Spawn(2, 2, glm::vec3(5.0f, 0.0f, 0.0f));
  EXPECT_TRUE(controller->Show(EEmojiType::EmojiCool, &first->Owner()));
  EXPECT_FALSE(controller->Show(EEmojiType::EmojiCool, &second->Owner())) << "the kind is busy";
  EXPECT_TRUE(controller->Show(EEmojiType::EmojiPoop, &second->Owner()));
  // Three tries but two entries: a refused emoji must not be reported. The test stops here on a
  // mismatch because the entries are indexed next.
  ASSERT_EQ(alerts.Emoji.size(), 2u);
  EXPECT_EQ(alerts.Emoji[0].PlayerUID, 1);
  EXPECT_EQ(alerts.Emoji[0].Type, static_cast<int>(EEmojiType::EmojiCool));
  EXPECT_EQ(alerts.Emoji[1].PlayerUID, 2);

  QV::PawnEmoji* cool = controller->Emoji[EEmojiType::EmojiCool].Get();
  first->GetTransform().SetPosition(glm::vec3(3.0f, 4.0f, 0.0f));
  // The pawn was moved while the emoji was up, so the emoji needs a frame to catch up with it.
  rig.tw.Step();
  EXPECT_EQ(cool->GetTransform().Position(), glm::vec3(3.0f, 4.0f, 0.0f) + cool->Offset) << "it follows the pawn";
  // A little past the show time, so that rounding of the frame times cannot leave it still
  // showing.
  rig.tw.AdvanceSeconds(QV::EmojiController::kShowSeconds + 0.1);
  EXPECT_TRUE(cool->IsAvailable());
  EXPECT_FALSE(cool->Owner().ActiveSelf());
  EXPECT_TRUE(controller->Show(EEmojiType::EmojiCool, &second->Owner())) << "free again";
}

TEST_F(EmojiTest, AnEmojiWithoutEffectStaysForTheDefaultTimeAndTheFirstChildOfAKindWins) {
  GameObject* root = GameObject::Create("Emoji");
  QV::PawnEmoji* kept = AddEmoji(root, EEmojiType::EmojiAngry, 0.0f);
  // A second child of the same kind, with an effect of its own. It must be passed over, so the
  // kept one still has nothing to time it.
  AddEmoji(root, EEmojiType::EmojiAngry, 1.0f);
  AddEmoji(root, EEmojiType::EmojiCry, 1.0f);
  // Added after the children, so they are all there when the controller gathers them in the step
  // below.
  auto* controller = root->AddComponent<QV::EmojiController>();
  rig.tw.Step();
  // Three children but two kinds, hence two entries.
  ASSERT_EQ(controller->Emoji.size(), 2u);
  EXPECT_EQ(controller->Emoji[EEmojiType::EmojiAngry].Get(), kept);
  EXPECT_FALSE(controller->Show(EEmojiType::EmojiShocked, root)) << "a kind the battle has not";

  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  EXPECT_TRUE(controller->Show(EEmojiType::EmojiAngry, &pawn->Owner()));
  // Half a second short of the default time, so it must still be up; the further second below
  // takes it half a second past.
  rig.tw.AdvanceSeconds(QV::PawnEmoji::kDefaultShowSeconds - 0.5);
  EXPECT_FALSE(kept->IsAvailable()) << "no effect to time it: shown for the default time";
  rig.tw.AdvanceSeconds(1.0);
  EXPECT_TRUE(kept->IsAvailable()) << "the kind must not stay busy for the whole battle";
  EXPECT_FALSE(kept->Owner().ActiveSelf());
  EXPECT_TRUE(controller->Show(EEmojiType::EmojiAngry, &pawn->Owner()));
  // Hiding by hand frees the kind at once, without waiting for the time to run out.
  kept->Hide();
  EXPECT_TRUE(kept->IsAvailable());
  kept->Show(nullptr);
  EXPECT_TRUE(kept->IsAvailable()) << "no parent, nothing shown";
}

// Clicks the same button first without and then with a player's pawn, which separates closing the
// picker from showing an emoji.
TEST_F(EmojiTest, ThePickerHasAButtonPerKindAndShowsTheChoiceOnThePlayersPawn) {
  GameObject* root = GameObject::Create("Emoji");
  AddEmoji(root, EEmojiType::EmojiCool, 1.0f);
  // A repeated kind, which must not lead to a second button.
  AddEmoji(root, EEmojiType::EmojiCool, 1.0f);
  AddEmoji(root, EEmojiType::EmojiShocked, 1.0f);
  GameObject* hud = GameObject::Create("Hud");
  auto* cloud = hud->AddComponent<QV::EmojiCloud>();
  cloud->Parent = GameObject::Create("Buttons", hud);
  cloud->Cloud = GameObject::Create("Cloud", hud);
  cloud->Missclick = GameObject::Create("Missclick", hud);
  // The template for the buttons, with a Button and a child holding an Image; the picker copies it
  // for each kind and then removes it.
  GameObject* icon = GameObject::Create("EmojiIcon", hud);
  icon->AddComponent<engine::Button>();
  GameObject::Create("Image", icon)->AddComponent<engine::Image>();
  cloud->EmojiIcon = icon;
  auto* controller = root->AddComponent<QV::EmojiController>();
  // Set before the first step, so the controller has its picker when it starts.
  controller->EmojiCloud = cloud;
  rig.tw.StepFrames(2);
  ASSERT_EQ(cloud->Parent->ChildCount(), 2u) << "one button per kind present";
  EXPECT_FALSE(cloud->EmojiIcon) << "the template goes once copied";

  cloud->ShowEmojiCloud();
  // Long enough for the bubble to finish growing to full scale.
  rig.tw.AdvanceSeconds(0.4);
  EXPECT_FLOAT_EQ(cloud->Cloud->GetTransform().LocalScale().x, 1.0f);
  EXPECT_TRUE(cloud->Missclick->ActiveSelf());

  // Buttons follow the order of the kinds, so index 1 is EmojiShocked, as the reported type
  // confirms further down.
  cloud->Parent->Child(1)->GetComponent<engine::Button>()->OnClick.Raise();
  EXPECT_TRUE(alerts.Emoji.empty()) << "no player pawn: the bubble only closes";
  EXPECT_FALSE(cloud->Missclick->ActiveSelf());

  QV::CombatPawn* player = rig.Spawn(0, 0, glm::vec3(1.0f, 1.0f, 0.0f));
  cloud->ShowEmojiCloud();
  // Clicked straight after opening, with no time for the bubble to grow; the choice must count all
  // the same.
  cloud->Parent->Child(1)->GetComponent<engine::Button>()->OnClick.Raise();
  ASSERT_EQ(alerts.Emoji.size(), 1u);
  EXPECT_EQ(alerts.Emoji[0].PlayerUID, 0);
  EXPECT_EQ(alerts.Emoji[0].Type, static_cast<int>(EEmojiType::EmojiShocked));
  EXPECT_FALSE(controller->Emoji[EEmojiType::EmojiShocked]->IsAvailable());
  EXPECT_EQ(controller->Emoji[EEmojiType::EmojiShocked]->CurrentParent.Get(), &player->Owner());
  // The bubble shrinks over time, so its scale is checked only after the same wait as for opening.
  rig.tw.AdvanceSeconds(0.4);
  EXPECT_FLOAT_EQ(cloud->Cloud->GetTransform().LocalScale().x, 0.0f);
}

TEST_F(EmojiTest, AnOpponentsEmojiShowsAboveItAndReachesTheHud) {
  QV::EmojiController* controller = QV::EmojiController::Build();
  QV::AIController* ai = rig.Opponent(3, glm::vec3(0.0f));
  ai->bUseEmoji = true;
  ai->EmojiChance = 101;
  // Answers true for any position, so the opponent's place on the screen cannot keep its emoji
  // back.
  ai->IsOnScreen = [](const glm::vec3&) { return true; };
  rig.tw.AdvanceSeconds(5.5);
  ASSERT_TRUE(ai->TryShowEmoji(-1));
  ASSERT_EQ(alerts.Emoji.size(), 1u);
  EXPECT_EQ(alerts.Emoji[0].PlayerUID, 3);
  const auto negative = QV::EmojiForMood(-1);
  const auto kind = static_cast<EEmojiType>(alerts.Emoji[0].Type);
  // The kind shown is not fixed, so the test asks only that it is among those listed for the same
  // mood, −1.
  EXPECT_NE(std::find(negative.begin(), negative.end(), kind), negative.end()) << "a negative mood's kind";
  EXPECT_EQ(controller->Emoji[kind]->CurrentParent.Get(), &ai->Pawn()->Owner());
}

// An emoji whose pawn goes before its time is up must end by itself, or its kind would stay busy.
TEST_F(EmojiTest, APawnRemovedWhileFollowedFreesItsEmoji) {
  QV::EmojiController* controller = QV::EmojiController::Build();
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  QV::CombatPawn* other = rig.Spawn(2, 2, glm::vec3(4.0f, 0.0f, 0.0f));
  ASSERT_TRUE(controller->Show(EEmojiType::EmojiCool, &pawn->Owner()));
  QV::PawnEmoji* cool = controller->Emoji[EEmojiType::EmojiCool].Get();
  engine::Destroy(&pawn->Owner());
  // Two frames leave time for the pawn to be removed and for the emoji to notice that it has
  // nothing to follow.
  rig.tw.Step();
  rig.tw.Step();
  EXPECT_TRUE(cool->IsAvailable());
  EXPECT_FALSE(cool->Owner().ActiveSelf()) << "nothing left to float above";
  EXPECT_TRUE(controller->Show(EEmojiType::EmojiCool, &other->Owner()));
}

// A controller hands its emoji to the display only if no picker was set on it, so the count must
// stay at 1 after the second controller starts.
TEST_F(EmojiTest, TheBattlesEmojiGoToTheDisplaysPickerUnlessTheSceneHasItsOwn) {
  QV::HeadlessCombatHud hud;
  QV::ICombatHud::Install(&hud);
  QV::EmojiController::Build();
  rig.tw.StepFrames(2);
  EXPECT_EQ(hud.EmojiPickers, 1) << "handed once, when the controller starts";

  GameObject* root = GameObject::Create("SceneEmoji");
  AddEmoji(root, EEmojiType::EmojiCool, 1.0f);
  GameObject* own = GameObject::Create("OwnPicker");
  auto* cloud = own->AddComponent<QV::EmojiCloud>();
  auto* controller = root->AddComponent<QV::EmojiController>();
  // Has to be set before the next step, because the controller decides where its emoji go when it
  // starts.
  controller->EmojiCloud = cloud;
  rig.tw.StepFrames(2);
  EXPECT_EQ(hud.EmojiPickers, 1) << "the scene's own picker takes them";
  // The display is a local of this test, so it must be uninstalled before it goes out of scope.
  // The checks above are EXPECTs, which do not leave the test early, so this line is reached even
  // when one fails.
  QV::ICombatHud::Install(nullptr);
}

}  // namespace
