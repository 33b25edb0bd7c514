// The wardrobe screen as the lobby scene places it. Paths under "LobbyCanvas/Wardrobe":
//   Tabs/Tab<0..5> (left, top, right gun, base, cockpit, backpack) with Lock, Warning, Upgrade/Amount,
//   Lists/<Base|Cockpit|Backpack|Guns>/<YourParts|ToBeFoundContent>/<part UID> (the cards),
//   BuyTab/BuyButton, Buttons/<EquipButton|FindButton|CloseButton|ShopButton>, SelectedName, Range, EffectButton,
//   SkinsTab, Skins/<Mine|ToBuy>/<skin UID>, Skins/Apply/ApplyButton,
//   Upgrade/Owned/<UpgradeButton|AdButton|Slider/Cards>, StatsPlace (the total stats while open).
// The total stats view: "LobbyCanvas/DavudStats/Stats/<HP|DMG>" (under "Wardrobe/StatsPlace"
// while the wardrobe is open).

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/UIResView.h"
#include "engine/ui/Slider.h"
#include "game/lobby/wardrobe/UIColorDavud.h"
#include "game/lobby/wardrobe/UIDavudStats.h"
#include "game/lobby/wardrobe/UpgradeHandler.h"
#include "game/lobby/wardrobe/WardrobePanel.h"

namespace QV {

namespace {

namespace W = LobbyWidgets;
using EType = Davud::FMechPart::EType;

using LobbyWidgets::R;

// One row per tab, read once by the build loop in BuildWardrobe. The row's position is the tab
// index, so the row order fixes both the order on screen and the part index passed to OnTabClick.
struct TabSpec {
  EType Kind;
  // For gun rows this equals the part index (row 2 has 1, and 2 - 1 = 1). The other rows hold -2,
  // which is below the -1 that UITab::IsGunTab tests for, so they don't count as gun tabs.
  int GSlot;
  const char* UID;
};

// Reordering these rows changes more than the looks: click handlers derive the part index from the
// position, and a gun row's GSlot has to stay equal to its position minus one.
constexpr std::array<TabSpec, 6> kTabs{{{EType::GUN, -1, "GUN_L"},
                                        {EType::GUN, 0, "GUN_T"},
                                        {EType::GUN, 1, "GUN_R"},
                                        {EType::BASE, -2, "BASE"},
                                        {EType::COCKPIT, -2, "COCKPIT"},
                                        {EType::BACKPACK, -2, "BACKPACK"}}};

// Adds a purely visual image. Raycasts are off so that a marker laid over a button doesn't take
// the button's taps. The object is returned rather than the image, so callers can toggle it or
// fetch the image from it.
engine::GameObject* Marker(const std::string& name, engine::GameObject* parent, glm::vec2 min, glm::vec2 max) {
  engine::GameObject* object = W::Element(name, parent, min, max);
  object->AddComponent<engine::Image>()->SetRaycastTarget(false);
  return object;
}

/// The mech's total stats under the lobby's mech; inside the wardrobe they move to `place`.
UIDavudStats* BuildDavudStats(engine::GameObject& CanvasRoot, UILobby& Hub) {
  // Two levels on purpose: this outer object keeps its place under the canvas, while the inner
  // "Stats" object holds the labels and is the one handed over as StatsTransform to be moved.
  engine::GameObject* view = W::Element("DavudStats", &CanvasRoot, {0.4f, 0.22f}, {0.6f, 0.3f});
  auto* stats = view->AddComponent<UIDavudStats>();
  engine::GameObject* moving = W::Element("Stats", view, {0, 0}, {1, 1});
  W::Label("HPIcon", moving, {0, 0.5f}, {0.3f, 1}, "SID_HP");
  stats->HPText = R(W::Label("HP", moving, {0.3f, 0.5f}, {1, 1}));
  W::Label("DMGIcon", moving, {0, 0}, {0.3f, 0.5f}, "SID_DMG");
  stats->DMGText = R(W::Label("DMG", moving, {0.3f, 0}, {1, 0.5f}));
  stats->StatsTransform = R(moving);
  // The hub's TapHint is read here, once, so the hub must have it set before BuildWardrobe is
  // called.
  stats->TapToModify = Hub.TapHint;
  Hub.DavudStats = R(stats);
  return stats;
}

}  // namespace

// Creates the objects from the root down and stores references to them in the panel and its
// helpers; no cards are made here. Order matters in places: the stats view comes first because the
// panel links to it later, and the lists come before the tabs because each tab picks its list out
// of WardrobeParts. The left half of the screen gets the browsing parts (tabs, buy strip, lists,
// skins), the right half the details of the selection and the buttons.
WardrobePanel* BuildWardrobe(engine::GameObject& CanvasRoot, UILobby& Hub) {
  UIDavudStats* totalStats = BuildDavudStats(CanvasRoot, Hub);
  engine::GameObject* root = W::Element("Wardrobe", &CanvasRoot, {0, 0}, {1, 1});
  engine::RectTransform& rect = engine::RectTransform::Of(*root);
  // The screen starts shifted 1440 units to the left, its closed position, so building it doesn't
  // cover the lobby.
  rect.SetAnchoredPosition({WardrobePanel::kHiddenX, 0.0f});
  auto* group = root->AddComponent<engine::CanvasGroup>();
  auto* panel = root->AddComponent<WardrobePanel>();
  panel->CGroup = R(group);
  panel->RT = R(&rect);

  engine::GameObject* gradient = Marker("Gradient", root, {0, 0.12f}, {0.5f, 0.8f});
  engine::GameObject* listsObject = W::Element("Lists", root, {0, 0.12f}, {0.5f, 0.79f});
  // The order here becomes the order of WardrobeParts. The tab loop relies on it, with guns last
  // at index 3.
  const std::array<std::pair<const char*, EType>, 4> lists{
      {{"Base", EType::BASE}, {"Cockpit", EType::COCKPIT}, {"Backpack", EType::BACKPACK}, {"Guns", EType::GUN}}};
  for (const auto& [name, kind] : lists) {
    engine::GameObject* listObject = W::Element(name, listsObject, {0, 0}, {1, 1});
    auto* list = listObject->AddComponent<WardrobePart>();
    list->EType = kind;
    list->YourParts = R(W::Element("YourParts", listObject, {0, 0.52f}, {1, 1}));
    list->AllContent = R(listObject);
    panel->WardrobeParts.emplace_back(list);
  }

  engine::GameObject* tabsObject = W::Element("Tabs", root, {0, 0.86f}, {0.5f, 0.96f});
  auto* tabs = tabsObject->AddComponent<UIWardrobeTabs>();
  tabs->BackgroundGradient = R(gradient->GetComponent<engine::Image>());
  // Click handlers capture this reference instead of the raw pointer and test what Get() returns,
  // so a click does nothing once there is no panel to call.
  engine::Ref<WardrobePanel> panelRef(panel);
  for (size_t i = 0; i < kTabs.size(); ++i) {
    const float w = 1.0f / static_cast<float>(kTabs.size());
    // Each tab takes a sixth of the row, less 0.005 on either side, which leaves a gap of 0.01
    // between neighbours. Tab 2, for example, runs from about 0.338 to 0.495.
    engine::Button* button = W::Button("Tab" + std::to_string(i), tabsObject, {w * static_cast<float>(i) + 0.005f, 0},
                                       {w * static_cast<float>(i + 1) - 0.005f, 1});
    engine::GameObject& tabObject = button->Owner();
    auto* tab = tabObject.AddComponent<UITab>();
    tab->EType = kTabs[i].Kind;
    tab->GSlot = kTabs[i].GSlot;
    tab->UID = kTabs[i].UID;
    // All three gun tabs share list 3. The other kinds use their enum value as the index, so the
    // values of BASE, COCKPIT and BACKPACK must match the list order 0, 1, 2; changing either side
    // alone would bind a tab to the wrong list.
    tab->WPart = panel->WardrobeParts[kTabs[i].Kind == EType::GUN ? 3 : static_cast<size_t>(kTabs[i].Kind)];
    // BackImages receives two entries, the button's own image and then the selected strip, the
    // same number as the entries in UITab's active and inactive colour sets.
    tab->BackImages.emplace_back(tabObject.GetComponent<engine::Image>());
    engine::GameObject* selected = Marker("Selected", &tabObject, {0, 0}, {1, 0.1f});
    // Every tab starts in its unselected look: this strip is hidden while "NotSelected" stays
    // visible.
    selected->SetActive(false);
    tab->SelectedBack = R(selected);
    tab->BackImages.emplace_back(selected->GetComponent<engine::Image>());
    tab->NotSelectedBack = R(Marker("NotSelected", &tabObject, {0, 0.9f}, {1, 1}));
    engine::GameObject* lock = Marker("Lock", &tabObject, {0.3f, 0.3f}, {0.7f, 0.7f});
    // Unlike the warning and the upgrade badge, the lock is left visible, so a tab looks locked
    // until its owned state is applied.
    tab->LockedImage = R(lock);
    engine::GameObject* warning = W::Element("Warning", &tabObject, {0.75f, 0.75f}, {1, 1});
    W::Label("Text", warning, {0, 0}, {1, 1})->SetText("!");
    warning->SetActive(false);
    tab->WarningGO = R(warning);
    engine::GameObject* upgrade = W::Element("Upgrade", &tabObject, {0, 0.75f}, {0.25f, 1});
    tab->UpgradeAmountLabel = R(W::Label("Amount", upgrade, {0, 0}, {1, 1}));
    upgrade->SetActive(false);
    tab->UpgradeIndication = R(upgrade);
    tabs->Tabs.emplace_back(tab);
    // Copied by value into the handler, so each button keeps its own number: tab 0 sends -1 and
    // tab 5 sends 4.
    const int partIndex = static_cast<int>(i) - 1;
    button->OnClick.Add(panel, "tab", [panelRef, partIndex] {
      if (WardrobePanel* p = panelRef.Get()) p->OnTabClick(partIndex);
    });
  }
  engine::Text* tabName = W::Label("TabName", tabsObject, {0, 0}, {0.2f, 0.3f});
  tabs->TabNameLabel = R(tabName);
  panel->Tabs = R(tabs);

  // The strip fits between the top of the lists (0.79) and the bottom of the tabs (0.86), so
  // showing it doesn't cover any cards.
  engine::GameObject* buyTab = W::Element("BuyTab", root, {0, 0.8f}, {0.5f, 0.855f});
  buyTab->AddComponent<engine::Image>();
  engine::GameObject* priceObject = W::Element("Price", buyTab, {0.05f, 0}, {0.45f, 1});
  auto* priceIcon = priceObject->AddComponent<engine::Image>();
  priceIcon->SetRaycastTarget(false);
  auto* price = priceObject->AddComponent<UIResView>();
  price->ResImage = R(priceIcon);
  price->ResAmount = R(W::Label("Amount", priceObject, {0.4f, 0}, {1, 1}));
  panel->BuyTabResView = R(price);
  engine::Button* buyTabButton = W::Button("BuyButton", buyTab, {0.55f, 0.05f}, {0.95f, 0.95f}, "SID_BUY");
  buyTab->SetActive(false);
  panel->BuyTabPart = R(buyTab);

  panel->SelectedNameLabel = R(W::Label("SelectedName", root, {0.55f, 0.7f}, {0.95f, 0.8f}));
  panel->RangeLabel = R(W::Label("Range", root, {0.55f, 0.62f}, {0.85f, 0.7f}));
  engine::Button* effect = W::Button("EffectButton", root, {0.87f, 0.62f}, {0.95f, 0.7f});
  effect->Owner().SetActive(false);
  panel->EffectButton = R(effect);
  // An empty placeholder that only supplies the position the stats take while the wardrobe is
  // open.
  totalStats->WardrobeStatsT = R(W::Element("StatsPlace", root, {0.55f, 0.5f}, {0.95f, 0.6f}));
  panel->DavudStats = R(totalStats);
  engine::GameObject* buttons = W::Element("Buttons", root, {0.5f, 0}, {1, 0.12f});
  panel->Buttons = R(buttons);
  engine::Button* equip = W::Button("EquipButton", buttons, {0.05f, 0.1f}, {0.35f, 0.9f}, "SID_EQUIP");
  panel->EquipButton = R(equip);
  // Occupies exactly the same rectangle as the equip button, so only one of the two should be
  // active at a time; this one starts hidden.
  engine::Button* find = W::Button("FindButton", buttons, {0.05f, 0.1f}, {0.35f, 0.9f}, "SID_SHOP");
  find->Owner().SetActive(false);
  panel->FindButton = R(find);
  engine::Button* shop = W::Button("ShopButton", buttons, {0.37f, 0.1f}, {0.63f, 0.9f}, "SID_SHOP");
  engine::Button* close = W::Button("CloseButton", buttons, {0.65f, 0.1f}, {0.95f, 0.9f}, "SID_CLOSE");

  // The selected part's upgrade area.
  panel->UpgradeArea = R(UIUpgradeHandler::Build(root, {0.55f, 0.14f}, {0.95f, 0.45f}));

  // The skins sub-panel and its tab.
  engine::Button* skinsTab = W::Button("SkinsTab", root, {0.52f, 0.86f}, {0.62f, 0.96f}, "SID_SKINS");
  engine::GameObject* closedState = Marker("Closed", &skinsTab->Owner(), {0, 0}, {1, 0.1f});
  engine::GameObject* openState = Marker("Open", &skinsTab->Owner(), {0, 0.9f}, {1, 1});
  // Covers the same area as the lists and nearly all of the buy strip, which is why those have to
  // be hidden while the skins are open. The tab button that opens it is a child of the root
  // instead, so it stays reachable while this object is inactive.
  engine::GameObject* skinsObject = W::Element("Skins", root, {0, 0.12f}, {0.5f, 0.85f});
  auto* skins = skinsObject->AddComponent<UIColorDavud>();
  skins->Wardrobe = R(panel);
  skins->ActiveCloseStateGO = {R(closedState), R(openState)};
  skins->MyContent = R(W::Element("Mine", skinsObject, {0, 0.55f}, {1, 0.9f}));
  skins->ToBeBoughtTransform = R(W::Element("ToBuy", skinsObject, {0, 0.15f}, {1, 0.5f}));
  skins->SelectedNameLabel = R(W::Label("Name", skinsObject, {0, 0.9f}, {1, 1}));
  skins->SelectedMark = R(Marker("AppliedMark", skinsObject, {0.8f, 0.8f}, {1, 1}));
  engine::GameObject* apply = W::Element("Apply", skinsObject, {0, 0}, {1, 0.13f});
  engine::Button* applyButton = W::Button("ApplyButton", apply, {0.3f, 0.05f}, {0.7f, 0.95f}, "SID_APPLY");
  skins->ApplyButton = R(applyButton);
  // Finds the caption by the child name "Label" and uses the result directly, so W::Button must
  // keep creating a text child with that name.
  skins->ApplyButtonText = R(applyButton->Owner().FindChild("Label")->GetComponent<engine::Text>());
  engine::GameObject* skinPrice = W::Element("Price", &applyButton->Owner(), {0.1f, 0}, {0.9f, 1});
  auto* skinPriceIcon = skinPrice->AddComponent<engine::Image>();
  // The price lies on top of the apply button, so its icon must let taps through to the button.
  skinPriceIcon->SetRaycastTarget(false);
  auto* skinPriceView = skinPrice->AddComponent<UIResView>();
  skinPriceView->ResImage = R(skinPriceIcon);
  skinPriceView->ResAmount = R(W::Label("Amount", skinPrice, {0.4f, 0}, {1, 1}));
  skinPrice->SetActive(false);
  skins->PriceView = R(skinPriceView);
  skins->ColorDavudApply = R(apply);
  apply->SetActive(false);
  skinsObject->SetActive(false);
  panel->ColorDavud = R(skins);
  engine::Ref<UIColorDavud> skinsRef(skins);
  skinsTab->OnClick.Add(panel, "skins", [skinsRef] {
    if (UIColorDavud* s = skinsRef.Get()) s->OnTabClick();
  });
  applyButton->OnClick.Add(panel, "apply", [skinsRef] {
    if (UIColorDavud* s = skinsRef.Get()) s->OnApplyClick();
  });

  engine::Ref<UILobby> hubRef(&Hub);
  equip->OnClick.Add(panel, "equip", [panelRef] {
    if (WardrobePanel* p = panelRef.Get()) p->OnEquipClick();
  });
  buyTabButton->OnClick.Add(panel, "buytab", [panelRef] {
    if (WardrobePanel* p = panelRef.Get()) p->OnTabBuyClick();
  });
  effect->OnClick.Add(panel, "effect", [panelRef] {
    if (WardrobePanel* p = panelRef.Get()) p->OnEffectClick();
  });
  find->OnClick.Add(panel, "find", [panelRef] {
    if (WardrobePanel* p = panelRef.Get()) p->OnBuyClick();
  });
  // The shop and find buttons run the same handler; find merely takes the equip button's place,
  // while shop has a spot of its own.
  shop->OnClick.Add(panel, "shop", [panelRef] {
    if (WardrobePanel* p = panelRef.Get()) p->OnBuyClick();
  });
  // Closing goes through the hub rather than the panel, so the hub stays in charge of leaving the
  // screen.
  close->OnClick.Add(panel, "close", [hubRef] {
    if (UILobby* h = hubRef.Get()) h->CloseHeroInventory();
  });
  // Registered last, when all references and handlers are in place. The hub holds the screen by
  // its Panel base type, while the caller gets the concrete type.
  Hub.WardrobePanel = engine::Ref<HBPlugin::Panel>(panel);
  return panel;
}

}  // namespace QV
