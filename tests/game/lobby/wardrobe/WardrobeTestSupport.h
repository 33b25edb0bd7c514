#pragma once
// The lobby with a small part catalogue and its price tables in the configuration registry, and
// helpers to reach the wardrobe's elements by path.
//
// Catalogue: bases B_ONE; cockpits C_ONE; guns G_ONE (common), G_TWO (rare), G_THREE (common),
// G_LEG (legendary), G_OGO (never listed); backpacks P_TWO (rare), P_ONE (common), P_FREE (no
// price entry). Tabs BASE, COCKPIT and GUN_L are owned from the start; BACKPACK costs 300 soft,
// GUN_T 50 hard, GUN_R is free. Skins SKIN_A (the default, owned), SKIN_B and SKIN_C, 400 soft each.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/items/ItemsSO.h"
#include "game/core/config/Configs.h"
#include "game/core/mech/MechPartsConfig.h"
#include "game/lobby/LobbyTestSupport.h"
#include "game/lobby/wardrobe/WardrobePanel.h"

namespace qvtest {

class WardrobeFixture : public LobbyFixture {
 protected:
  using EType = Davud::FMechPart::EType;
  using ERarity = Davud::FMechPart::ERarity;

  static Davud::FMechPart MakePart(const std::string& uid, EType type, ERarity rarity) {
    Davud::FMechPart part;
    part.UID = uid;
    part.Type = type;
    part.Rarity = rarity;
    return part;
  }

  static std::shared_ptr<HBPlugin::ItemsSO> Prices(const std::string& type, const std::vector<std::string>& uids,
                                                   int soft = 100) {
    auto items = std::make_shared<HBPlugin::ItemsSO>();
    for (const std::string& uid : uids) {
      HBPlugin::ItemWithPrice entry;
      entry.Data = HBPlugin::Item(type, uid, 1, 1);
      entry.Cost = HBPlugin::Item("Resource", "SOFT", soft, 0);
      items->WithCost.push_back(entry);
    }
    items->OnEnable();
    return items;
  }

  /// The registry with the catalogue, made in the current world (before the lobby loads).
  void MakeCatalogue() {
    engine::GameObject* object = engine::GameObject::Create("Configs");
    engine::DontDestroyOnLoad(object);  // it lives on through the lobby's load, as the game's does
    configs_ = object->AddComponent<QV::Configs>();
    auto parts = std::make_shared<Davud::MechPartsConfig>();
    parts->Bases = {MakePart("B_ONE", EType::BASE, ERarity::COMMON)};
    parts->Cockpits = {MakePart("C_ONE", EType::COCKPIT, ERarity::COMMON)};
    parts->Guns = {MakePart("G_TWO", EType::GUN, ERarity::RARE), MakePart("G_ONE", EType::GUN, ERarity::COMMON),
                   MakePart("G_LEG", EType::GUN, ERarity::LEGENDARY), MakePart("G_OGO", EType::GUN, ERarity::O_GO_GO),
                   MakePart("G_THREE", EType::GUN, ERarity::COMMON)};
    parts->Backpacks = {MakePart("P_TWO", EType::BACKPACK, ERarity::RARE), MakePart("P_ONE", EType::BACKPACK, ERarity::COMMON),
                        MakePart("P_FREE", EType::BACKPACK, ERarity::COMMON)};
    parts->OnEnable();
    for (const auto& list : {parts->Bases, parts->Cockpits, parts->Guns, parts->Backpacks}) {
      for (const Davud::FMechPart& part : list) mech_.Parts[part.UID] = part;
    }
    configs_->AllMechPartsConfig = parts;
    configs_->BaseItems = Prices("PartBase", {"B_ONE"});
    configs_->CockpitsItems = Prices("PartCockpit", {"C_ONE"});
    configs_->GunsItems = Prices("PartGun", {"G_ONE", "G_TWO", "G_THREE", "G_LEG", "G_OGO"});
    configs_->BackpacksItems = Prices("PartBackpack", {"P_ONE", "P_TWO"});
    auto tabs = std::make_shared<HBPlugin::ItemsSO>();
    auto tab = [&](const char* uid, std::optional<HBPlugin::Item> cost) {
      HBPlugin::ItemWithPrice entry;
      entry.Data = HBPlugin::Item("WardrobeTab", uid, 1, 0);
      entry.Cost = cost;
      tabs->WithCost.push_back(entry);
    };
    tab("BASE", std::nullopt);
    tab("COCKPIT", std::nullopt);
    tab("GUN_L", std::nullopt);
    tab("GUN_R", std::nullopt);
    tab("BACKPACK", HBPlugin::Item("Resource", "SOFT", 300, 0));
    tab("GUN_T", HBPlugin::Item("Resource", "HARD", 50, 0));
    tabs->OnEnable();
    configs_->WardrobeTabs = tabs;
    configs_->MechSkins = Prices("MechSkin", {"SKIN_A", "SKIN_B", "SKIN_C"}, 400);
  }

  /// Game started, the owned tabs and any extra items added, the catalogue made, the lobby entered.
  void StartWithItems(const std::vector<HBPlugin::Item>& extra) {
    StartGame();
    std::vector<HBPlugin::Item> items = {HBPlugin::Item("WardrobeTab", "BASE", 1, 0),
                                         HBPlugin::Item("WardrobeTab", "COCKPIT", 1, 0),
                                         HBPlugin::Item("WardrobeTab", "GUN_L", 1, 0)};
    items.insert(items.end(), extra.begin(), extra.end());
    Inv().Add(items, true);
    MakeCatalogue();
    EnterLobby();
  }

  static std::string WP(const std::string& path) { return "Wardrobe/" + path; }
  QV::WardrobePanel& Wardrobe() { return *ui_.Find(P("Wardrobe"))->GetComponent<QV::WardrobePanel>(); }

  /// Taps the preview and waits for the slide-in to finish.
  ::testing::AssertionResult OpenWardrobe() {
    // A tap on the preview: a press and release without a drag.
    ui_.Click(ui_.CenterOf(P("PreviewTouch")));
    if (!tw_.StepUntil([this] { return Wardrobe().IsPanelShown && !Wardrobe().IsShowingAnim; }, 120)) {
      return ::testing::AssertionFailure() << "the wardrobe never finished showing";
    }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult CloseWardrobe() {
    if (::testing::AssertionResult r = PressWhenReady(WP("Buttons/CloseButton")); !r) return r;
    if (!tw_.StepUntil([this] { return !Wardrobe().IsPanelShown; }, 120)) {
      return ::testing::AssertionFailure() << "the wardrobe never finished closing";
    }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult Tap(const std::string& wardrobePath) { return PressWhenReady(WP(wardrobePath), 60); }
  bool ActiveW(const std::string& wardrobePath) { return Active(WP(wardrobePath)); }
  QV::UITab& TabAt(int index) { return *Wardrobe().Tabs->Tabs[static_cast<size_t>(index)]; }

  /// The names of the cards under a container of a list, in order.
  std::vector<std::string> CardsUnder(const std::string& list, const std::string& container) {
    std::vector<std::string> names;
    engine::GameObject* parent = ui_.Find(P(WP("Lists/" + list + "/" + container)));
    if (parent == nullptr) return names;
    for (size_t i = 0; i < parent->ChildCount(); ++i) names.push_back(parent->Child(i)->Name());
    return names;
  }

  Davud::FMech& UserMech() { return *Usr().Data.MyMech; }

  QV::Configs* configs_ = nullptr;
};

}  // namespace qvtest
