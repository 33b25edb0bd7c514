#pragma once
// The battle's display as the battle sees it: floating damage numbers on the labels the pawns'
// health takes from the pool, the hurt vignette handed on to whatever draws it, and the human
// player's skill choice through the on-screen chooser. Installed while its object is active; the
// headless stand-in answers otherwise.
//
// A skill choice is left owed when it is asked (-1) and delivered later through the controller's
// OnSkillSelected, once a card is tapped; an active skill gets its bar button first, so the card
// can fly into it.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/combat/hud/ICombatHud.h"

namespace HBPlugin {
class GOPool;
}

namespace QV {

class CombatPawn;
class CombatPawnController;
class CombatUI;
class UISkillSelect;

class CombatHud : public engine::Component, public ICombatHud {
 public:
  /// Raised with the seconds of every hurt vignette, for the screen effects.
  engine::Event<float> EventOnHurtVignette;
  engine::Ref<CombatUI> Root;
  engine::Ref<UISkillSelect> SkillSelect;

  void ShowDamageNumber(const glm::vec3& Position, int Delta, int DirectionIndex) override;
  void ShowHurtVignette(float Seconds) override;
  int ChooseSkill(const CombatPawnController& Controller, const std::vector<const FSkill*>& Offer) override;
  /// The match clock and the kill feed run on the HUD root.
  void OnCombatInitComplete(const CombatState& State) override;
  void HandleKill(const CombatState& State, const FCombatPlayer& Victim, const CombatPawn* KillerPawn,
                  int KillerUID) override;
  /// The revive popup takes the offer: the battle's `CanAccept` is asked before a payment or an
  /// advertisement's reward, the advertisement button follows the game mode's answer, and a
  /// close from the battle ends the offer without an answer.
  void ShowRevivePanel(ReviveOffer Offer) override;
  void CloseRevivePanel() override;
  /// The supply offer popup takes the offer (a heal, or one more skill choice); without the
  /// popup the offer is turned down at once.
  void ShowSupplyOffer(SupplyOffer Offer) override;
  /// The skill pad's offer goes to the same popup in its skill form; bought calls OnSuccess
  /// (already paid), turned down OnExit. Without the popup the headless stand-in answers.
  void ShowSkillOffer(SkillOffer Offer) override;
  /// Closes any open offer and opens the end screen with the battle's time and performance
  /// track; its home button leaves through the game mode's OnHomeClick.
  void OnCombatEnd(const CombatResult& Result, ECombatMode Mode) override;
  /// The emoji picker (made under the HUD the first time, see UIEmojiPicker) takes the kinds.
  void ShowEmojiPicker(EmojiController& Controller) override;
  /// Back from the end screen to walk the supply point: the end screen closes, the fight's layer
  /// and its controls show again and the joystick works again.
  void ShowSupplyPointWalk() override;

  /// Points the controls at the player's pawn: each fire button shows the gun of its slot, the
  /// level bar the pawn's level track, and a tap on an active-skill button uses that skill
  /// through the pawn's controller (which refuses a skill still cooling down, so a second use
  /// wired elsewhere does nothing).
  void BindPlayer(CombatPawn* Pawn);
  /// The controller whose choice is owed, or null.
  CombatPawnController* ChoosingController() const { return chooser_.Get(); }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  /// Gives every label of the pool its animation; the pool, or null without one.
  HBPlugin::GOPool* PrepareLabels(const glm::vec3* TakenAt);
  void OnSkillSelected(const FSkill& Chosen);
  void OnActiveSkillClick(const std::string& SkillUID);
  void Uninstall();

  engine::Ref<CombatPawnController> chooser_;
  /// The player's pawn the controls were pointed at.
  engine::Ref<CombatPawn> player_;
  /// The catalogue records of the skills offered, by UID: the controller keeps pointers to them.
  std::map<std::string, const FSkill*, std::less<>> offered_;
  engine::Ref<UISkillSelect> subscribed_;
};

}  // namespace QV
