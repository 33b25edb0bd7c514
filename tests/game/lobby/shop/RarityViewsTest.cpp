// Rarity views: the rarity marker's colours, names and stars; the box popup's markers (one per
// rarity, lowest first, reusing and copying siblings); the shop box tile's reward summary; and
// the daily-deal card's rarity.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../LobbyTestSupport.h"
#include "support/LogCapture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/lootbox/Gacha.h"
#include "framework/lootbox/GachaConfigSO.h"
#include "game/core/config/Configs.h"
#include "game/core/config/SalesSO.h"
#include "game/core/config/ShopSettingsSO.h"
#include "game/core/mech/MechPartsConfig.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UIChestDescription.h"
#include "game/lobby/UIResView.h"
#include "game/lobby/shop/UIRarityPart.h"
#include "game/lobby/shop/UIShopLootboxDesc.h"

namespace {

using Davud::FMechPart;
using Davud::UIRarityPart;
using HBPlugin::Item;
using Rarity = FMechPart::ERarity;

// Checks how a part's rarity is turned into colours, names, stars and markers, first on a lone
// marker and then in the box popup and the shop tile. The marker tests use synthetic palettes in
// which each index has its own colour, so a wrong index shows up as a wrong colour. The box tests
// tie a test box to one reward table and a catalogue with a gun of each rarity, then read which
// markers or cubes are active. The registry must exist before a marker is given a rarity, and the
// table must be set before a box is described.
glm::vec4 Colour(int i) { return {0.01f * static_cast<float>(i + 1), 0.5f, 0.25f, 1.0f}; }
// Varies green where Colour varies red, and uses another blue, so no text colour can pass for a
// background one. TextColour(2) has a green of 0.06.
glm::vec4 TextColour(int i) { return {0.5f, 0.02f * static_cast<float>(i + 1), 0.75f, 1.0f}; }

// Fills in just the UID, type and rarity; the other fields keep their defaults.
FMechPart Part(const std::string& uid, Rarity rarity) {
  FMechPart part;
  part.UID = uid;
  part.Type = FMechPart::EType::GUN;
  part.Rarity = rarity;
  return part;
}

// Changes only the letters a to z. Other bytes, such as those of a non-ASCII letter in UTF-8, pass
// through unchanged.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// ---- the marker on its own -------------------------------------------------------------------

class RarityPartTest : public qvtest::GameFixture {
 protected:
  RarityPartTest() {
    configs_ = engine::GameObject::Create("Configs")->AddComponent<QV::Configs>();
    // Twelve colours make two for each of six rarities, while the text palette below has one each.
    // For RARE, index 2, the frame takes entry 4 and the background entry 5.
    for (int i = 0; i < 12; ++i) configs_->RarityColors.push_back(Colour(i));
    for (int i = 0; i < 6; ++i) configs_->RarityTextColors.push_back(TextColour(i));
    canvas_ = engine::GameObject::Create("Canvas");
  }
  /// Live stars (not on their way out) and how many of them are shown, after the frame's sweep.
  std::pair<int, int> Stars(const UIRarityPart& view) {
    tw_.StepFrames(1);
    int live = 0;
    int shown = 0;
    // A marker without a stars parent gives {0, 0}, because the loop below then never runs.
    engine::GameObject* parent = view.StarsParent.Get();
    for (size_t i = 0; parent != nullptr && i < parent->ChildCount(); ++i) {
      // A star marked for destruction may still hang under its parent, so it is left out of both
      // counts.
      if (parent->Child(i)->IsDestroyRequested()) continue;
      ++live;
      shown += parent->Child(i)->ActiveSelf() ? 1 : 0;
    }
    return {live, shown};
  }

  QV::Configs* configs_ = nullptr;
  engine::GameObject* canvas_ = nullptr;
};

// With bDestroy the surplus stars are removed, so Live equals Shown. Without it all five stay
// alive and only Shown follows the rarity.
struct StarsCase {
  const char* Name;
  Rarity R;
  bool bDestroy;
  int Live;
  int Shown;
};

class RarityStarsTest : public RarityPartTest, public ::testing::WithParamInterface<StarsCase> {};

TEST_P(RarityStarsTest, FiveStarsFollowTheRarity) {
  const StarsCase& c = GetParam();
  UIRarityPart* view = UIRarityPart::Build("Marker", canvas_, true, c.bDestroy);
  view->SetRarity(Part("G", c.R));
  EXPECT_EQ(Stars(*view), std::make_pair(c.Live, c.Shown));
}

// The expected number is the rarity's index plus one, capped at the five stars there are: COMMON
// gives 1, RARE 3, EPIC 4 and LEGENDARY 5. The top rarity would come to 6 and stays at 5.
INSTANTIATE_TEST_SUITE_P(
    Stars, RarityStarsTest,
    ::testing::Values(StarsCase{"DestroyCommonKeepsOne", Rarity::COMMON, true, 1, 1},
                      StarsCase{"DestroyRareKeepsThree", Rarity::RARE, true, 3, 3},
                      StarsCase{"DestroyLegendaryKeepsAll", Rarity::LEGENDARY, true, 5, 5},
                      StarsCase{"DestroyTopRarityKeepsAll", Rarity::O_GO_GO, true, 5, 5},
                      StarsCase{"ShowCommonShowsOne", Rarity::COMMON, false, 5, 1},
                      StarsCase{"ShowEpicShowsFour", Rarity::EPIC, false, 5, 4},
                      StarsCase{"ShowTopRarityShowsAll", Rarity::O_GO_GO, false, 5, 5}),
    [](const ::testing::TestParamInfo<StarsCase>& p) { return std::string(p.param.Name); });

// RARE removes two of the five stars. Within one frame those two are still children, and after the
// sweep only three remain; in neither state may a repeated call take two more.
TEST_F(RarityPartTest, StarsAreDestroyedOnceHoweverOftenTheRarityIsSet) {
  UIRarityPart* view = UIRarityPart::Build("Marker", canvas_, true, true);
  view->SetRarity(Part("G", Rarity::RARE));
  view->SetRarity(Part("G", Rarity::RARE));
  EXPECT_EQ(Stars(*view).first, 3) << "twice within a frame";
  view->SetRarity(Part("G", Rarity::RARE));
  EXPECT_EQ(Stars(*view).first, 3) << "again a frame later";
}

TEST_F(RarityPartTest, TooFewStarsForTheSurplusAreLeftAlone) {
  UIRarityPart* view = UIRarityPart::Build("Marker", canvas_, true, true);
  engine::GameObject* stars = view->StarsParent.Get();
  // Child(0) is taken twice because an immediate destroy moves the remaining stars down, so two
  // different stars go.
  engine::DestroyImmediate(stars->Child(0));
  engine::DestroyImmediate(stars->Child(0));
  // Three stars and four to remove for COMMON.
  view->SetRarity(Part("G", Rarity::COMMON));
  // The removal is all or nothing: when the surplus is larger than what is there, no star goes at
  // all.
  EXPECT_EQ(Stars(*view).first, 3);
}

// Without destruction the change can be reversed, so one card can go from four stars to two and
// still have all five for its next part.
TEST_F(RarityPartTest, ShownStarsFollowAReusedCard) {
  UIRarityPart* view = UIRarityPart::Build("Marker", canvas_, true, false);
  view->SetRarity(Part("G", Rarity::EPIC));
  EXPECT_EQ(Stars(*view).second, 4);
  view->SetRarity(Part("G", Rarity::UNCOMMON));
  EXPECT_EQ(Stars(*view), std::make_pair(5, 2));
}

TEST_F(RarityPartTest, ColoursAndNamesComeFromTheRarityIndex) {
  UIRarityPart* view = UIRarityPart::Build("Marker", canvas_, false, true);
  view->SetRarity(Part("G_SAW", Rarity::RARE));
  // RARE has index 2: the background takes 2 * 2 + 1 = 5, the frame 2 * 2 = 4, and both texts take
  // text colour 2.
  EXPECT_EQ(view->BGImage->Color(), Colour(5));
  EXPECT_EQ(view->RarityFrame->Color(), Colour(4));
  EXPECT_EQ(view->PartNameText->GetText(), HBPlugin::Locale::GetText("SID_G_SAW"));
  EXPECT_EQ(view->RarityText->GetText(), HBPlugin::Locale::GetText("SID_ITEM_RARE"));
  EXPECT_EQ(view->PartNameText->Color(), TextColour(2));
  EXPECT_EQ(view->RarityText->Color(), TextColour(2));

  // Without the text-colour flags the texts change but keep their colours.
  view->bSetPartNameTextColorToo = false;
  view->bSetRarityTextColorToo = false;
  // This call is given the index directly. With 3 the background becomes colour 2 * 3 + 1 = 7,
  // while the texts keep colour 2 from the RARE call.
  view->SetRarityColors(Rarity::EPIC, "G_AXE", 3);
  EXPECT_EQ(view->BGImage->Color(), Colour(7));
  EXPECT_EQ(view->RarityText->GetText(), HBPlugin::Locale::GetText("SID_ITEM_EPIC"));
  EXPECT_EQ(view->PartNameText->GetText(), HBPlugin::Locale::GetText("SID_G_AXE"));
  EXPECT_EQ(view->PartNameText->Color(), TextColour(2));
  EXPECT_EQ(view->RarityText->Color(), TextColour(2));
}

TEST_F(RarityPartTest, AMarkerWithNothingWiredIsSkipped) {
  // The component is added bare, without Build, so its images, texts and stars parent are unset.
  // Both calls have to get through with nothing to write to.
  auto* view = canvas_->AddComponent<UIRarityPart>();
  view->SetRarity(Part("G", Rarity::EPIC));
  view->SetRarityColors(Rarity::LEGENDARY, "G", 4);
  EXPECT_FALSE(view->StarsParent);
}

// ---- the box popup's markers and the shop tile's summary --------------------------------------

class BoxRaritiesTest : public qvtest::LobbyFixture {
 protected:
  // Links the box to its rewards: the box carries this as GACHAuid and the table as BoxUID.
  // Without the match the box would have no table to draw from.
  static constexpr const char* kTable = "TEST_TABLE";
  static constexpr const char* kBox = "TestBox";

  /// The instance with a registry whose catalogue has a gun of every rarity ("G<rarity>") and a
  /// box "TestBox" drawing from `rewards`.
  void Start(const std::vector<Item>& rewards) {
    QV::QVGameInstance* instance = StartGame(1);
    auto boxes = LoadAsset<HBPlugin::LootBoxConfigSO>("config/economy/LootBoxes");
    configs_ = instance->Owner().AddComponent<QV::Configs>();
    // The loaded catalogue is copied before the test box is appended, so the loaded asset itself
    // stays unchanged.
    configs_->LootBoxes = std::make_shared<HBPlugin::LootBoxConfigSO>(*boxes);
    HBPlugin::FLootBox box;
    box.UID = kBox;
    box.GACHAuid = kTable;
    box.RewardAmount = 3;
    configs_->LootBoxes->LootBoxes.push_back(box);
    configs_->LootBoxes->OnEnable();
    // Needs the running game, because it hands the table to the GACHA object of the game's boxes.
    SetTable(rewards);
    auto parts = std::make_shared<Davud::MechPartsConfig>();
    // The bound is inclusive so that the top rarity gets its gun too.
    for (int r = 0; r <= static_cast<int>(Rarity::O_GO_GO); ++r) {
      parts->Guns.push_back(Part("G" + std::to_string(r), static_cast<Rarity>(r)));
    }
    parts->OnEnable();
    configs_->AllMechPartsConfig = parts;
    configs_->ShopSettings = std::make_shared<QV::ShopSettingsSO>();
    configs_->AllSales = std::make_shared<QV::SalesSO>();
  }
  // Replaces the whole table on each call, which lets one test describe the same box several times
  // with different rewards.
  void SetTable(const std::vector<Item>& rewards) {
    gacha_ = std::make_shared<HBPlugin::GachaConfigSO>();
    HBPlugin::BoxData table;
    table.BoxUID = kTable;
    for (const Item& item : rewards) table.RewardsList.push_back(HBPlugin::GachaItem(item, 1));
    gacha_->Boxes = {table};
    gacha_->OnEnable();
    Boxes().GACHA->Init(gacha_.get());
  }
  // Refers to the catalogue's guns by index: Gun(Rarity::RARE) is "G2".
  static Item Gun(Rarity r) { return Item("PartGun", "G" + std::to_string(static_cast<int>(r)), 1, 1); }
  // Repeats the values Start puts in the catalogue, for calls that take the box itself. The amount
  // of 3 is what appears as "(3):" in the popup's title.
  static HBPlugin::FLootBox Box() {
    HBPlugin::FLootBox box;
    box.UID = kBox;
    box.GACHAuid = kTable;
    box.RewardAmount = 3;
    return box;
  }

  QV::Configs* configs_ = nullptr;
  // Holds the tables in use. Init receives a raw pointer, which doesn't keep them alive.
  std::shared_ptr<HBPlugin::GachaConfigSO> gacha_;
};

/// The popup's description as a template lays it out: the markers' parent holds the template
/// marker and then two other elements.
struct PopupDescription {
  // Both pointers refer to objects under the given parent; this struct doesn't own them.
  QV::UIChestDescription* Desc = nullptr;
  engine::GameObject* Markers = nullptr;

  explicit PopupDescription(engine::GameObject* parent) {
    namespace W = QV::LobbyWidgets;
    engine::GameObject* root = W::Element("Description", parent, {0, 0}, {1, 1});
    Desc = root->AddComponent<QV::UIChestDescription>();
    Desc->RewardsAmount = W::R(W::Label("RewardsAmount", root, {0, 0}, {1, 1}));
    for (const char* name : {"Hard", "Soft"}) {
      engine::GameObject* object = W::Element(name, root, {0, 0}, {1, 1});
      auto* view = object->AddComponent<QV::UIResView>();
      view->ResAmount = W::R(W::Label("Amount", object, {0, 0}, {1, 1}));
      (std::string(name) == "Hard" ? Desc->HardView : Desc->SoftView) = W::R(view);
    }
    Markers = W::Element("Rarities", root, {0, 0}, {1, 1});
    Desc->UIRarityPart = W::R(UIRarityPart::Build("Rarity0", Markers, false, false));
    // The two end caps stand for decoration that must stay last. With the template marker they
    // make three children before any description is set.
    W::Element("EndCap0", Markers, {0, 0}, {1, 1});
    W::Element("EndCap1", Markers, {0, 0}, {1, 1});
  }
  /// The rarity texts of the shown markers in sibling order.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (size_t i = 0; i < Markers->ChildCount(); ++i) {
      engine::GameObject* child = Markers->Child(i);
      const UIRarityPart* view = child->GetComponent<UIRarityPart>();
      if (view != nullptr && child->ActiveSelf()) texts.push_back(view->RarityText->GetText());
    }
    return texts;
  }
  // Needs at least two children, since the index is unsigned; the end caps provide them. It shows
  // whether copied markers were put in before the caps and not after them.
  std::vector<std::string> LastTwo() const {
    const size_t n = Markers->ChildCount();
    return {Markers->Child(n - 2)->Name(), Markers->Child(n - 1)->Name()};
  }
};

// Builds the expected texts from the same locale keys the markers use, in the order given.
std::vector<std::string> Names(std::initializer_list<const char*> rarities) {
  std::vector<std::string> texts;
  for (const char* r : rarities) texts.push_back(HBPlugin::Locale::GetText(std::string("SID_ITEM_") + r));
  return texts;
}

TEST_F(BoxRaritiesTest, PopupShowsEachRarityOnceLowestFirstReusingAndCopyingMarkers) {
  Start({});
  PopupDescription popup(engine::GameObject::Create("Canvas"));
  // Children counts everything under the markers' parent: shown markers, hidden spare ones and the
  // two end caps.
  struct Step {
    const char* Label;
    std::vector<Item> Rewards;
    std::vector<std::string> Shown;
    size_t Children;
  };
  // The child counts build on each other. Three rarities need two copies of the template, giving 3
  // markers + 2 caps = 5. One rarity hides two markers and destroys none. Four rarities need one
  // more copy, giving 6, and the last step hides all four.
  const std::vector<Step> steps = {
      {"three rarities, one twice, with currencies",
       {Gun(Rarity::EPIC), Item("Resource", "HARD", 1, 5), Gun(Rarity::COMMON), Gun(Rarity::RARE),
        Gun(Rarity::COMMON), Item("Resource", "SOFT", 10, 20)},
       Names({"COMMON", "RARE", "EPIC"}),
       5},
      {"one rarity hides the rest", {Gun(Rarity::UNCOMMON)}, Names({"UNCOMMON"}), 5},
      {"four rarities reuse two and copy one",
       {Gun(Rarity::O_GO_GO), Gun(Rarity::LEGENDARY), Gun(Rarity::COMMON), Gun(Rarity::UNCOMMON)},
       Names({"COMMON", "UNCOMMON", "LEGENDARY", "O_GO_GO"}),
       6},
      {"no part shows no marker", {Item("Resource", "HARD", 1, 5), Item("PartGun", "NOT_A_PART", 1, 1)}, {}, 6},
  };
  // One popup goes through all the steps, so each description starts from the markers the step
  // before it left.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Label);
    SetTable(step.Rewards);
    popup.Desc->SetDescription(Box());
    EXPECT_EQ(popup.Shown(), step.Shown);
    EXPECT_EQ(popup.Markers->ChildCount(), step.Children);
    EXPECT_EQ(popup.LastTwo(), (std::vector<std::string>{"EndCap0", "EndCap1"}));
  }
  // These checks see the last step, whose rewards hold HARD but no SOFT.
  EXPECT_EQ(popup.Desc->RewardsAmount->GetText(), HBPlugin::Locale::GetText("SID_POSSIBLE_REWARDS") + "(3):");
  EXPECT_TRUE(popup.Desc->HardView->Owner().ActiveSelf());
  EXPECT_FALSE(popup.Desc->SoftView->Owner().ActiveSelf()) << "hidden first, shown only for a SOFT reward";
}

TEST_F(BoxRaritiesTest, ASiblingWithoutAMarkerIsReportedAndSkipped) {
  Start({Gun(Rarity::COMMON), Gun(Rarity::EPIC), Gun(Rarity::LEGENDARY)});
  PopupDescription popup(engine::GameObject::Create("Canvas"));
  // Puts an element without a marker right after the template, where the second rarity would look
  // for its marker to reuse.
  QV::LobbyWidgets::Element("Stranger", popup.Markers, {0, 0}, {1, 1})->SetSiblingIndex(1);
  // Capture starts after the setup, so only errors from SetDescription are counted.
  qvtest::LogCapture log;
  popup.Desc->SetDescription(Box());
  EXPECT_EQ(log.Count("Something went wrong here!", engine::LogLevel::Error), 1);
  // EPIC falls on the stranger and is not shown; LEGENDARY moves on to the next place instead of
  // being dropped too.
  EXPECT_EQ(popup.Shown(), Names({"COMMON", "LEGENDARY"}));
}

TEST_F(BoxRaritiesTest, ShopBoxTileSummarisesItsBox) {
  Start({Gun(Rarity::RARE), Item("Resource", "SOFT", 10, 20), Gun(Rarity::COMMON), Gun(Rarity::RARE)});
  QV::ShopItemData entry;
  entry.UID = "BOX_T";
  entry.ItemWithPrice.Data = Item("LootBox", kBox, 1, 0);
  entry.ItemWithPrice.Cost = Item("Resource", "HARD", 100, 0);
  configs_->ShopSettings->ShopItems = {entry};
  // Until the texts are loaded, GetText gives back the key itself. Waiting here keeps the title
  // check below from comparing bare keys.
  ASSERT_TRUE(tw_.StepUntil([] { return HBPlugin::Locale::GetText("SID_POSSIBLE_REWARDS") != "SID_POSSIBLE_REWARDS"; }, 300));
  EnterLobby();
  ASSERT_TRUE(PressWhenReady("Hub/CurrencyBar/ShopButton"));
  const std::string tile = "Hub/Screens/ShopPanel/Window/Boxes/BOX_T/Rewards/";
  // The tile is not there at once after the press, so the test waits for one of its children.
  ASSERT_TRUE(tw_.StepUntil([&] { return ui_.Find(P(tile + "RewardsAmount")) != nullptr; }, 60));
  EXPECT_EQ(Label(tile + "RewardsAmount"), Upper(HBPlugin::Locale::GetText("SID_POSSIBLE_REWARDS") + "(3):"));
  EXPECT_TRUE(Active(tile + "Soft"));
  EXPECT_FALSE(Active(tile + "Hard"));
  // RARE is in the table twice but has one cube, and the SOFT reward has none, so exactly two of
  // the six cubes may be active.
  std::set<int> cubes;
  for (int r = 0; r < 6; ++r) {
    if (Active(tile + "Cube" + std::to_string(r))) cubes.insert(r);
  }
  EXPECT_EQ(cubes, (std::set<int>{static_cast<int>(Rarity::COMMON), static_cast<int>(Rarity::RARE)}));
}

}  // namespace
