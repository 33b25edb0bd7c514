#pragma once
// The lobby's hub: the elements that slide in and out with it, the screens it opens, the panels
// it spawns from templates under UIPanels, its notices (at most three, the oldest reused and
// drawn on top), and the flying rewards that end on the currency bar and the card target.
//
// Spawned panels are kept in SpawnedInstances until they are released: Despawn takes a panel out
// of the list as it releases it, so nothing later reaches a panel that no longer exists.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"
#include "framework/lootbox/FLootBox.h"
#include "game/core/config/FSaleData.h"
#include "game/core/config/ECombatMode.h"
#include "game/lobby/InfoPanel.h"

namespace engine {
class GameObject;
class Text;
}

namespace HBPlugin {
class Panel;
class UIShowHideElement;
}  // namespace HBPlugin

namespace Davud {
class Mech;
}

namespace QV {

class LobbyCamera;
class SalesPanel;
class UISalesButton;
class UILobbyRess;
class UILootBoxes;
class UIResView;
class UIChooseModeButton;
class UIDavudStats;
class UIUserPanel;

class UILobby : public engine::Component {
 public:
  using PanelCallback = std::function<void(HBPlugin::Panel*)>;

  static constexpr int kMaxInfoPanels = 3;
  /// Template addresses of the spawned panels.
  static constexpr const char* InfoPanelRef = "Lobby/InfoPanel";
  static constexpr const char* OpenedBoxPanelRef = "Lobby/OpenedBoxPanel";
  static constexpr const char* NewRewardPanelRef = "Lobby/NewRewardPanel";
  static constexpr const char* LootboxPanelRef = "Lobby/LootboxPanel";
  static constexpr const char* NewChapterPanelRef = "Lobby/NewChapterPanel";
  static constexpr const char* AdErrorPanelRef = "Lobby/AdErrorPanel";

  std::vector<engine::Ref<HBPlugin::UIShowHideElement>> ShowHideElems;
  engine::Ref<UILobbyRess> LobbyRess;
  engine::Ref<engine::GameObject> TapHint;
  engine::Ref<engine::GameObject> UIPanels;
  engine::Ref<engine::GameObject> BottomButtons;
  engine::Ref<UIUserPanel> UserPanel;
  engine::Ref<UIChooseModeButton> ChooseModeButton;
  engine::Ref<engine::Text> CanUpgradeLabel;
  /// The mech's total stats: shown in the wardrobe while it is open; may be missing.
  engine::Ref<UIDavudStats> DavudStats;
  engine::Ref<UILootBoxes> UIBoxes;
  engine::Ref<LobbyCamera> LCam;
  /// Screens of their own; any may be missing (the action then only logs).
  engine::Ref<HBPlugin::Panel> WardrobePanel;
  engine::Ref<HBPlugin::Panel> SettingsPanel;
  engine::Ref<HBPlugin::Panel> RatingRoadmap;
  engine::Ref<HBPlugin::Panel> GameModePanel;
  engine::Ref<HBPlugin::Panel> ArcadePanel;
  engine::Ref<HBPlugin::Panel> TasksPanel;
  engine::Ref<HBPlugin::Panel> ShopPanel;
  /// The sale button and the sale offer panel; either may be missing.
  engine::Ref<UISalesButton> SalesButton;
  engine::Ref<SalesPanel> SalesOfferPanel;
  /// Fly targets.
  engine::Ref<engine::GameObject> HardT;
  engine::Ref<engine::GameObject> SoftT;
  engine::Ref<engine::GameObject> RatingT;
  engine::Ref<engine::GameObject> FactoryT;

  std::deque<engine::Ref<InfoPanel>> InfoPanels;
  std::vector<engine::Ref<HBPlugin::Panel>> SpawnedInstances;
  bool bWardrobeOpen = false;

  void Show(bool bShowRess);
  void Hide(bool bHideRess);
  /// Refused while the wardrobe is open or a match search runs.
  void OpenHeroInventory();
  void CloseHeroInventory();
  void OnSettingsClick();
  void ShowRoadmap();
  void ShowGameModePanel();
  void ShowArcadePanel();
  void ShowTasksPanel();
  /// The shop, with the bar's notification switched off.
  void OnUpperRessClick();
  void ShowSalesPopupIfNeeded();
  /// The sale offer panel with a sale (ActiveCount above 1 shows its page arrows).
  void OpenSalesPanel(const HBPlugin::FSaleData& Sale, double SecondsLeft, int ActiveCount);
  /// The total stats view shows the mech's summed stats.
  void SetStats(Davud::Mech* ActiveMech);
  /// A positive amount is shown; the label's parent is active only then.
  void SetCanUpgradeAmount(int CanUpgradeAmount);
  void SetNotification(int CanUpgradeAmount);
  void SetChooseModeButton(ECombatMode Mode, const glm::vec4& Color);
  /// The mode was looked at: its badge goes, another earned mode may light it.
  void OnNewGameModeCheckedOut(ECombatMode Mode);
  void ShowCombatReward();
  void ShowOpenedBoxReward(const HBPlugin::FLootBox& Box, const std::vector<HBPlugin::Item>& Reward);
  void ShowNewRewardPanel(const std::vector<HBPlugin::Item>& Reward);
  void ShowNewChapterPanel();
  void ShowInfoPanel(HBPlugin::InfoPanelType Type, int Seconds, const std::string& LocaledText);
  void ShowEffectPanel(const std::string& Effect);
  void ShowSilverLeaguePanel() { ShowInfoPanel(HBPlugin::InfoPanelType::COMING_SOON, -1, ""); }
  void ShowBuyLootboxPanel(const HBPlugin::FLootBox& Box, const HBPlugin::Item& Cost,
                           std::function<void(int)> BuyLootboxAction);
  void ShowAdErrorPanel(std::function<void(bool)> Callback, const std::string& Placement);
  /// Instantiates the template under UIPanels; on success its panel is kept and handed over.
  void Spawn(const std::string& Ref, PanelCallback Callback);
  /// Releases the panel's object and forgets it.
  void Despawn(HBPlugin::Panel* P);
  void DespawnAll();
  void SetResVFX(const std::vector<engine::Ref<UIResView>>& ResList);
  void SetResVFXForItem(const glm::vec3& StartPos, const HBPlugin::Item& ItemToFly, engine::GameObject* Destination);
  void SetCardsVFX(const std::vector<engine::Ref<engine::GameObject>>& CardsList);

 protected:
  void Awake() override;

 private:
  void InitToast(InfoPanel& toast, HBPlugin::InfoPanelType Type, int Seconds, const std::string& Text,
                 const std::string& Effect);
  void QueueToast(HBPlugin::InfoPanelType Type, int Seconds, const std::string& Text, const std::string& Effect);
  int toastsSpawning_ = 0;
};

}  // namespace QV
