#pragma once
// The root of the battle screen. The game mode finds it in the scene and drives it: set-up
// complete (the match clock starts), every death (the kill feed, the corner counters, streaks),
// the revive offer and the end of the match. Other HUD parts reach its sub-views through its
// fields.

#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/items/Item.h"
#include "framework/progress/AProgress.h"
#include "game/core/config/ECombatMode.h"

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

namespace QV {

class AdErrorPanel;
class CombatPawn;
class SettingsPanel;
class SupplyPointInfoPanel;
class UISmallShopPanel;
class CombatState;
class KillStreak;
class RevivePanel;
class UICombatEnd;
class UIActiveSkills;
class UICombatEvents;
class UIFireButton;
class UILvlProgress;
class UISkillSelect;
struct CombatResult;
struct FCombatPlayer;

class CombatUI : public engine::Component {
 public:
  /// The in-battle controls layer; hidden while the revive offer is open.
  engine::Ref<engine::CanvasGroup> OverlayGroup;
  engine::Ref<UICombatEvents> UICombatEventsRef;
  /// Everything shown only during the fight.
  engine::Ref<engine::GameObject> InCombatUI;
  engine::Ref<engine::Canvas> SSCanvas;
  engine::Ref<engine::Text> TimerText;
  /// Shown by the safe area while the player's pawn is outside it.
  engine::Ref<engine::GameObject> DangerZoneAlert;
  /// Seconds the match clock shows; the clock runs while it is not negative.
  int TimerTime = 0;
  engine::Ref<KillStreak> KillStreakRef;
  engine::Ref<engine::Text> KillsStatLabel;
  engine::Ref<engine::Text> LeftStatLabel;

  // The controls, for the player controller to wire.
  std::vector<engine::Ref<UIFireButton>> FireButtons;
  engine::Ref<UIActiveSkills> ActiveSkills;
  engine::Ref<UILvlProgress> LvlProgress;
  engine::Ref<UISkillSelect> SkillSelect;
  engine::Ref<RevivePanel> RevivePanelRef;
  engine::Ref<UICombatEnd> UICombatEndRef;
  /// The menu button and the settings popup it opens (its exit leaves the match).
  engine::Ref<engine::Button> MenuButton;
  engine::Ref<SettingsPanel> SettingsPopup;
  /// What ShowAdErrorPanel makes under the root.
  engine::Template AdErrorPanelTemplate;
  /// The supply offer popup (heal or one more skill, for hard currency or an advertisement).
  engine::Ref<SupplyPointInfoPanel> SupplyInfoPanelRef;
  /// Template address of the small in-battle shop.
  std::string UISmallShopPanelRef;

  /// Set-up is complete: the clock restarts from 00:00 and the corner shows the state.
  void OnCombatInitComplete(const CombatState& CState);
  /// A pawn died (statistics and the killer's experience already counted): a kill line, the
  /// corner, then the killer's streak. `Killer` null when no pawn killed.
  void HandleKill(const CombatState& CState, const FCombatPlayer& DeadHero, CombatPawn* Killer, int KillerID);
  /// A streak line for the pawn's player.
  void AddStreakEventEntry(CombatPawn* Hero, const std::string& Text, const glm::vec4& Colour);
  /// The player's kills (unchanged without the player's record) and the players left.
  void RefreshStats(const CombatState& CState);
  /// The player's pawn died and may revive: the controls hide and the offer opens; they come
  /// back as the offer starts to close. Exactly one of the two callbacks runs.
  void ShowRevivePanel(const HBPlugin::Item& Cost, std::function<void()> ReviveCallback,
                       std::function<void()> ExitCallback);
  /// Hides the controls layer: no taps, alpha 0.
  void HideCombatUI();
  /// Shows the controls layer again: taps, alpha 1.
  void ShowCombatUI();
  /// The match is over: the fight's views go and the clock stops.
  void OnCombatEnd();
  /// The match is over (the reward already in the inventory): the end screen opens for the
  /// result, then the fight's views go and the clock stops.
  void OnCombatEnd(const CombatResult& Result, ECombatMode Mode, float ElapsedSeconds,
                   std::vector<HBPlugin::AProgress::Level> PerfLevels);

  /// The menu button: the settings popup opens (nothing once the match is over).
  void OnMenuClick();
  /// Makes the advertisement-error panel under the root and initialises it with the callback
  /// and placement; the panel, or null when the template gives none.
  AdErrorPanel* ShowAdErrorPanel(std::function<void(bool)> Callback, const std::string& Placement);

  /// Makes the small shop under the root and initialises it with the callback once it arrives.
  /// One shop at a time: false, and the callback never called, while one is open or on its way
  /// (or without a template). Otherwise the callback runs once: when the shop is closed, or with
  /// false when its instance fails to arrive.
  bool ShowSmallShopPanel(std::function<void(bool)> CloseCallback);
  /// Closes the small shop on show, if any (its callback runs as for its close button).
  void CloseSmallShopPanel();
  /// The small shop on show, or null.
  UISmallShopPanel* SmallShop() const { return smallShop_.Get(); }

  engine::Canvas* ScreenSpaceCanvas() const { return SSCanvas.Get(); }
  bool IsClockRunning() const { return static_cast<bool>(clock_); }

 protected:
  void Start() override;

 private:
  engine::Routine ClockRoutine();

  engine::RoutineHandle clock_;
  engine::Ref<UISmallShopPanel> smallShop_;
  bool bShopOnItsWay_ = false;
};

}  // namespace QV
