#pragma once
// Builds the battle screen in code: the root with the match clock, counters, kill feed and streak
// banner; the controls (fire buttons, auto-fire, active-skill bar, level bar); the skill chooser;
// and the layer of pawn overlays. Each control carries the adapter the player controller looks
// for (CombatHudControls.h), so build the HUD before the player's controller is made. Every
// control has an area a scripted tap can hit, by path:
//
//   CombatHUD/InCombat/Overlay/FireButton0, FireButton1, AutoFire
//   CombatHUD/InCombat/Overlay/Joystick                       (the on-screen stick: press and drag)
//   CombatHUD/InCombat/Overlay/LevelBar, CombatHUD/InCombat/Menu
//   CombatHUD/CombatEnd/Home, Double                          (the end screen)
//   CombatHUD/InCombat/Overlay/Skills/Skill0 .. Skill2        (shown once given a skill)
//   CombatHUD/SkillSelect/Cards/Card0/Face .. Card2/Face      (the cards of an offer)
//   CombatHUD/RevivePanel/Inner/Pay, Ads, Close, Timer             (the revive offer)
//   CombatHUD/SupplyPanel/Inner/Content/Buy, Ad, Close              (the supply / skill-pad offer)
//   CombatHUD/SmallShop/Inner/Tiles/<shop entry UID>/MainButton, .../Close   (the small shop)
//   CombatHUD/PawnOverlays/Overlay_<player UID>
//   CombatHUD/InCombat/Feed/FeedEntry(Clone)[i], Clock, Kills, Left, Streak

#include "engine/assets/Template.h"

namespace QV {

class CombatHud;

class CombatHudBuilder {
 public:
  static constexpr const char* kRootName = "CombatHUD";
  static constexpr int kFireButtons = 2;
  static constexpr int kSkillButtons = 3;
  static constexpr int kCards = 3;
  static constexpr int kReloadSliders = 3;

  /// The whole screen in the current world; the display installs itself as it wakes.
  static CombatHud* Build();
  /// One kill-feed line.
  static engine::Template FeedEntryTemplate();
  /// One pawn overlay.
  static engine::Template PawnOverlayTemplate();
};

}  // namespace QV
