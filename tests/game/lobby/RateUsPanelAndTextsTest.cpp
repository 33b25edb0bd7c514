// The rate-us popup the lobby's templates provide, and the texts of the lobby's screens.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"
#include "framework/locale/LocaleText.h"
#include "game/core/app/QVUtils.h"
#include "game/lobby/InfoPanel.h"
#include "game/lobby/LobbyTestSupport.h"
#include "game/lobby/UIRateUsPanel.h"

namespace {

using QV::QVUtils;

// Tests the rate popup from prompt to stored answer, then checks the lobby's texts and sprites
// against the assets on disk. The popup tests replace the static version hook, have Prompt() bring
// the popup up under its own canvas, and read the outcome back from the prefs. The text test
// gathers keys from live components and from names built at run time, and looks each one up in
// both locale files. The sprite test plays through opening a box, loads a list of addresses
// directly, and then searches the log for sprite complaints.
class RateUsPanelTest : public qvtest::LobbyFixture {
 protected:
  // The hook is static and this lambda captures the fixture, so it must not outlive it; the
  // destructor puts the former hook back.
  RateUsPanelTest() { QVUtils::ApplicationVersion = [this] { return version_; }; }
  ~RateUsPanelTest() override { QVUtils::ApplicationVersion = previous_; }

  /// The popup as the review prompt makes it: instantiated from its template under a canvas.
  QV::UIRateUsPanel* Prompt() {
    StartGame(5);
    // The templates have to be registered before RateGame is called, because the popup is
    // instantiated from one of them.
    QV::RegisterLobbyTemplates(engine::AssetRegistry::Of(tw_.World()));
    engine::Canvas* canvas = engine::UI::CreateCanvas("BattleCanvas", 0);
    // Keeps the canvas, and the popup under it, through a scene load that happens during the wait.
    engine::DontDestroyOnLoad(&canvas->Owner());
    QV::QVGameInstance::I()->QVUtils->RateGame(&canvas->Owner().GetTransform());
    // The result of this bounded wait is not used. The lookup below decides: without a popup
    // Prompt() returns null, which the callers assert against.
    tw_.StepUntil([&] { return ui_.Find("BattleCanvas/RateUsPanel") != nullptr; }, 30);
    engine::GameObject* popup = ui_.Find("BattleCanvas/RateUsPanel");
    return popup != nullptr ? popup->GetComponent<QV::UIRateUsPanel>() : nullptr;
  }

  // Default member initialisers run before the constructor body, so this copy is taken before the
  // hook is replaced.
  std::function<std::string()> previous_ = QVUtils::ApplicationVersion;
  std::string version_ = "1.23";
};

TEST_F(RateUsPanelTest, ShowingStoresTheVersionAsTheGateReadsItAndTheTime) {
  QV::UIRateUsPanel* panel = Prompt();
  ASSERT_NE(panel, nullptr);
  tw_.Step();
  // The pref holds the parsed number, not the text "1.23". The default 0 would show that nothing
  // had been stored.
  EXPECT_EQ(engine::Prefs::GetInt(QVUtils::kLastRatedVersionPref, 0), *QVUtils::VersionNumber("1.23"));
  EXPECT_TRUE(engine::Prefs::HasKey(QVUtils::kLastRateUsShownPref));
  // A player who liked this version is not asked again for it.
  engine::Prefs::SetString(QVUtils::kRateTypePref, "LIKE");
  // The gate is closed by two prefs together: the version the popup stored matches the running
  // one, and the rate type is LIKE.
  EXPECT_FALSE(QV::QVGameInstance::I()->QVUtils->RateUsCanBeShownForThisVersion());
}

// One answer: Button is the last segment of the path under the popup's window, Stored the exact
// string expected in the rate type pref.
struct AnswerCase {
  const char* Label;
  const char* Button;
  const char* Stored;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label instead of the
// raw bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.Label; }

class RateUsAnswerTest : public RateUsPanelTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RateUsAnswerTest, EachAnswerIsStoredOnceAndThePopupGoes) {
  QV::UIRateUsPanel* panel = Prompt();
  ASSERT_NE(panel, nullptr);
  const std::string button = std::string("BattleCanvas/RateUsPanel/Window/") + GetParam().Button;
  // The button may not accept presses as soon as the popup exists, so wait for it; on a timeout
  // the message says what blocked the press.
  ASSERT_TRUE(tw_.StepUntil([&] { return ui_.CanPress(button).Ok(); }, 120)) << ui_.CanPress(button).Reason;
  ASSERT_TRUE(ui_.Press(button).Ok());
  panel->OnNoClick();  // a second answer while it closes changes nothing
  // In the yes and close cases a late "no" that got through would show here as DISLIKE.
  EXPECT_EQ(engine::Prefs::GetString(QVUtils::kRateTypePref), GetParam().Stored);
  ASSERT_TRUE(tw_.StepUntil([&] { return ui_.Find("BattleCanvas/RateUsPanel") == nullptr; }, 120));
}

// The label becomes the end of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RateUsAnswerTest,
                         ::testing::Values(AnswerCase{"yes", "YesButton", "LIKE"}, AnswerCase{"no", "NoButton", "DISLIKE"},
                                           AnswerCase{"close", "CloseButton", "UNSURE"}),
                         [](const ::testing::TestParamInfo<AnswerCase>& param) { return std::string(param.param.Label); });

// ---- texts ----------------------------------------------------------------------------------------

std::set<std::string> KeysOf(const char* file) {
  std::ifstream in(std::string(QV_SOURCE_ASSETS_DIR) + "/locale/" + file);
  // With exceptions turned off, a missing or malformed file gives a discarded value. That is not
  // an object, so the result is an empty set and the caller reports each key as missing.
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  std::set<std::string> keys;
  if (!json.is_object() || !json.contains("Data")) return keys;
  for (const auto& entry : json["Data"]) keys.insert(entry.value("SID", ""));
  return keys;
}

class LobbyTextsTest : public qvtest::LobbyFixture {};

TEST_F(LobbyTextsTest, EveryKeyTheLobbyShowsExistsInBothLanguages) {
  StartGame();
  EnterLobby();
  // What the templates show as well.
  for (const char* address : {QV::UILobby::InfoPanelRef, QV::UILobby::OpenedBoxPanelRef, QV::UILobby::NewRewardPanelRef,
                              QV::UILobby::LootboxPanelRef, QVUtils::kRateUsTemplate}) {
    // Instantiating the panels puts their LocaleText components into the world, where the search
    // below picks up their keys.
    engine::AssetRegistry::Of(tw_.World()).Instantiate(address, ui_.Find("LobbyCanvas/Hub/Panels"));
  }
  std::set<std::string> shown;
  for (const HBPlugin::LocaleText* text : tw_.World().FindObjectsOfType<HBPlugin::LocaleText>(true)) shown.insert(text->Sid);
  // Keys built at run time: notices, box names, modes.
  for (int t = 0; t <= 6; ++t) shown.insert(std::string("SID_") + HBPlugin::InfoPanelTypeName(static_cast<HBPlugin::InfoPanelType>(t)));
  for (const HBPlugin::FLootBox& box : Boxes().Data->LootBoxes) shown.insert(box.NameKey());
  for (const char* key : {"SID_OPENS_IN", "SID_START", "SID_OPENING", "SID_POSSIBLE_REWARDS", "SID_PLAY_MORE"}) shown.insert(key);
  // The events countdown and the mode and arcade panels' composed texts.
  for (const char* key : {"SID_ENDS_IN", "SID_BATTLES_SHORT", "SID_BEST", "SID_COMPLETE_CH", "SID_CONTINUE"}) shown.insert(key);
  // Guards against passing without checking much: with an empty set the loops below would succeed.
  ASSERT_GT(shown.size(), 30u);
  for (const char* file : {"Locale_en.json", "Locale_ru.json"}) {
    const std::set<std::string> keys = KeysOf(file);
    // EXPECT rather than ASSERT, so one run lists all the missing keys of both files.
    for (const std::string& key : shown) EXPECT_TRUE(keys.count(key) == 1) << key << " missing in " << file;
  }
}

TEST_F(LobbyTextsTest, EverySpriteTheLobbyAsksForResolves) {
  StartGame();
  EnterLobby();
  // Opening the ready supply box shows its chest, its rewards and their flights.
  ASSERT_TRUE(PressWhenReady("Hub/Boxes/Slot0"));
  // Gives the box's opening time to play before the collect button is looked for.
  tw_.AdvanceSeconds(6.0);
  ASSERT_TRUE(PressWhenReady("Hub/Panels/OpenedBoxPanel/CollectButton"));
  tw_.AdvanceSeconds(3.0);
  std::vector<std::string> addresses;
  // The addresses follow the box data, so a box added there is covered too; the UID "CommonBox"
  // gives "LootBox/CommonBox.png".
  for (const HBPlugin::FLootBox& box : Boxes().Data->LootBoxes) addresses.push_back("LootBox/" + box.UID + ".png");
  for (const char* uid : {"SOFT", "HARD", "RATING", "TASK_POINTS"}) {
    addresses.push_back(std::string("Resource/") + uid + ".png");
    addresses.push_back(std::string("ShopResources/") + uid + "_1.png");
  }
  for (int i = 1; i <= 5; ++i) addresses.push_back("Leagues/League_" + std::to_string(i) + ".png");
  for (const std::string& address : addresses) {
    auto handle = engine::AssetRegistry::Of(tw_.World()).LoadAsync<engine::Sprite>(address);
    ASSERT_TRUE(tw_.StepUntil([&] { return handle.IsDone(); }, 30));
    // A finished load can still have failed, so being done is awaited first and success is checked
    // separately.
    EXPECT_TRUE(handle.Succeeded()) << address;
  }
  // The leading quote is part of the logged text: the search is for "Sprite 'LootBox/" and the
  // like. This also covers sprites the screens asked for themselves during the opening above.
  for (const char* folder : {"'LootBox/", "'Resource/", "'ShopResources/", "'Leagues/"}) {
    EXPECT_FALSE(tw_.Log().Contains(std::string("Sprite ") + folder)) << folder;
  }
}

}  // namespace
