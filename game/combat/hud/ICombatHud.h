#pragma once
// What the battle asks of its heads-up display: floating damage numbers, the hurt vignette, the
// human player's skill choice, the start and end of the match, the kill feed, the revive offer and
// the end screens. The in-battle screens implement it; until they are installed, and in headless
// runs and tests, a stand-in answers by a fixed policy.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "framework/items/Item.h"
#include "game/core/config/ECombatMode.h"
#include "game/core/profile/CombatResult.h"

namespace QV {

class CombatPawn;
class CombatPawnController;
class CombatState;
class EmojiController;
struct FCombatPlayer;
struct FSkill;

/// A revive offer: the price, and what to call when the player took it or turned it down. The
/// display calls `CanAccept` before it charges anything and drops the offer when it says no.
struct ReviveOffer {
  HBPlugin::Item Cost;
  std::function<bool()> CanAccept;
  std::function<void()> OnSuccess;
  std::function<void()> OnExit;
};

/// A supply-point offer: a full heal, or one more skill choice (with the skills left), for the
/// price or an advertisement. The display calls `OnOutcome` (bought, heal) exactly once, unless
/// the battle's scene is gone first.
struct SupplyOffer {
  bool bHeal = true;
  HBPlugin::Item Cost;
  int SkillsLeft = 0;
  bool bMoreSkills = false;
  std::function<void(bool, bool)> OnOutcome;
};

/// The boss arena's skill pad offer: the skills left to sell, the price, whether more skills
/// follow, and what to call when it was bought (paid already) or turned down. Exactly one of the
/// two is called once per opening.
struct SkillOffer {
  int SkillsLeft = 0;
  HBPlugin::Item Cost;
  bool bMoreSkills = false;
  std::function<void()> OnSuccess;
  std::function<void()> OnExit;
};

class ICombatHud {
 public:
  virtual ~ICombatHud() = default;
  /// A floating number of `Delta` at a world position; `DirectionIndex` -1 for a heal.
  virtual void ShowDamageNumber(const glm::vec3& Position, int Delta, int DirectionIndex) = 0;
  /// The human player's hurt vignette for that many seconds.
  virtual void ShowHurtVignette(float Seconds) = 0;
  /// The index of the chosen skill in `Offer`, or -1 to leave the choice owed.
  virtual int ChooseSkill(const CombatPawnController& Controller, const std::vector<const FSkill*>& Offer) = 0;

  /// Set-up has completed: the match clock shows 0 from now on.
  virtual void OnCombatInitComplete(const CombatState& State) = 0;
  /// A death while the battle runs, for the kill feed: the victim, the killer's pawn (null when
  /// there is none) and the killer's UID (below 0 or the victim's own: no killer).
  virtual void HandleKill(const CombatState& State, const FCombatPlayer& Victim, const CombatPawn* KillerPawn,
                          int KillerUID) = 0;
  /// Opens the revive offer. Later exactly one of OnSuccess or OnExit is called, unless the
  /// battle closes the offer first (CloseRevivePanel), after which neither is.
  virtual void ShowRevivePanel(ReviveOffer Offer) = 0;
  /// Closes an open offer without an answer; nothing when none is open.
  virtual void CloseRevivePanel() = 0;
  /// The battle has ended: the end screens open with the result. The end screen sends
  /// "combat_end" and, when the player leaves, asks the game mode to go home (OnHomeClick).
  virtual void OnCombatEnd(const CombatResult& Result, ECombatMode Mode) = 0;
  /// Opens the supply point's offer popup. A display without one turns the offer down at once.
  virtual void ShowSupplyOffer(SupplyOffer Offer);
  /// Back from the end screen to walk the supply point: the end screen hides, the battle's
  /// controls show and the joystick works again.
  virtual void ShowSupplyPointWalk() {}
  /// Opens the skill pad's offer. A display without its own popup answers as the headless
  /// stand-in does.
  virtual void ShowSkillOffer(SkillOffer Offer);
  /// The battle's emoji are ready: the human player's picker offers the controller's kinds. A
  /// display without a picker does nothing.
  virtual void ShowEmojiPicker(EmojiController& Controller) { (void)Controller; }

  /// The installed display, or the headless stand-in when none is installed.
  static ICombatHud& Current();
  /// Installs a display (null puts the stand-in back). The caller keeps it alive while installed.
  static void Install(ICombatHud* Hud);
};

/// Answers without a screen: takes the first skill offered, counts what it was asked to show, and
/// answers the revive offer and the end screen a frame later or more, by policy, on a small
/// helper object of the current scene (so answers die with the battle's scene).
class HeadlessCombatHud : public ICombatHud {
 public:
  enum class ERevivePolicy { Decline, Pay, Ad };
  /// How a supply-point offer is answered: turned down, or paid through the profile's inventory
  /// (turned down when it cannot pay).
  enum class ESupplyPolicy { Decline, Pay };

  /// How the revive offer is answered: turned down; paid through the profile's inventory (turned
  /// down when it cannot pay); or a rewarded advertisement with the placement "revive" (turned
  /// down when none shows or it is not watched to the end).
  ERevivePolicy RevivePolicy = ERevivePolicy::Decline;
  /// How the skill pad's offer is answered: turned down, or paid through the profile's inventory
  /// (turned down when it cannot pay).
  enum class ESkillOfferPolicy { Decline, Pay };
  ESkillOfferPolicy SkillOfferPolicy = ESkillOfferPolicy::Pay;
  int SkillOffers = 0;
  int SkillOffersBought = 0;
  /// Seconds (unscaled) the end screen stays before the player leaves for home.
  float EndScreenSeconds = 3.0f;
  ESupplyPolicy SupplyPolicy = ESupplyPolicy::Decline;
  /// Whether the headless player walks the supply point's pads when back from the end screen.
  bool bWalkSupplyPoint = false;
  int SupplyOffers = 0;
  int SupplyBought = 0;

  int DamageNumbers = 0;
  int HurtVignettes = 0;
  int SkillChoices = 0;
  /// The last damage number shown.
  int LastDelta = 0;
  int Kills = 0;
  int RevivesOffered = 0;
  int RevivesAccepted = 0;
  int EndScreens = 0;
  /// How often the battle's emoji were handed to the picker.
  int EmojiPickers = 0;

  /// The process-wide stand-in (what Current gives while nothing is installed).
  static HeadlessCombatHud& StandIn();
  /// "decline", "pay" or "ad"; false for anything else.
  static bool ParseRevivePolicy(const std::string& Text, ERevivePolicy& Out);
  /// "decline" or "buy" ("pay" too); false for anything else.
  static bool ParseSupplyPolicy(const std::string& Text, ESupplyPolicy& Out);

  void ShowDamageNumber(const glm::vec3& Position, int Delta, int DirectionIndex) override;
  void ShowHurtVignette(float Seconds) override;
  int ChooseSkill(const CombatPawnController& Controller, const std::vector<const FSkill*>& Offer) override;
  void OnCombatInitComplete(const CombatState& State) override;
  void HandleKill(const CombatState& State, const FCombatPlayer& Victim, const CombatPawn* KillerPawn,
                  int KillerUID) override;
  void ShowRevivePanel(ReviveOffer Offer) override;
  void CloseRevivePanel() override;
  void OnCombatEnd(const CombatResult& Result, ECombatMode Mode) override;
  /// Answers a frame later by SupplyPolicy.
  void ShowSupplyOffer(SupplyOffer Offer) override;
  /// With bWalkSupplyPoint: the supply point's walk (heal, skills, exit) starts.
  void ShowSupplyPointWalk() override;
  void ShowSkillOffer(SkillOffer Offer) override;
  /// Counts it: there is no picker to tap without a screen.
  void ShowEmojiPicker(EmojiController& Controller) override;

  /// Whether a revive offer is open (asked, not yet answered or closed).
  bool IsReviveOpen() const { return offerId_ != 0; }

 private:
  void AnswerRevive(unsigned Id);
  void Finish(unsigned Id, bool bSuccess);

  ReviveOffer offer_;
  /// Answers still owed hold this weakly, so a display gone before them answers nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  unsigned offerId_ = 0;
  unsigned nextId_ = 1;
};

}  // namespace QV
