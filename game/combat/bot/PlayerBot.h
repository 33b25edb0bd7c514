#pragma once
// A bot that plays the human player's pawn the way a person would, through the input: each frame,
// just before the frame's input is taken, it sets the joystick and taps skill buttons. It fights
// the nearest visible enemy from near its guns' reach, strafing round it; stays inside the safe
// area and clear of other pawns' mines; goes for heals when hurt and for experience when nothing
// is in reach; taps its active skills when each one helps; and takes, from a skill offer, damage
// and health before the rest. Fire is the controller's own (automatic). It reads only what a
// player sees (the pawns and pickups on the field, its own health, guns and cooldowns) and draws
// nothing from the shared random source: a run with one seed plays the same every time.
//
// It needs the player's controls in the scene (the HUD, or HeadlessPlayerControls), since the
// controller moves the pawn only by its joystick.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/input/InputFeeder.h"

namespace engine {
class World;
}

namespace QV {

class CombatPawn;
class PlayerController;
struct FSkill;

struct PlayerBotSettings {
  /// The range it fights at: this part of its shortest gun's range (so every gun reaches), past
  /// the enemy's own radius, and never nearer than `MinKeepDistance`; give or take `DistanceBand`.
  float RangeFraction = 0.85f;
  float MinKeepDistance = 3.0f;
  float DistanceBand = 1.0f;
  /// An enemy whose body is this many times its own (a boss) is fought `CloseDistance` off its body.
  float BigEnemyRatio = 1.2f;
  float CloseDistance = 1.5f;
  /// Enemies farther than this are not sought.
  float SightDistance = 60.0f;
  /// Below this part of its maximum hit points it goes for the nearest heal.
  float HurtFraction = 0.5f;
  /// When nothing is near enough to fight, it takes a heal on its way only below this part.
  float TopUpFraction = 0.9f;
  /// A pickup beyond half the enemy's distance whose way leans toward the enemy more than this
  /// (cosine of the angle between the two) is left alone: the way there is under its guns.
  float PickupPastEnemyCos = 0.3f;
  /// How far inside the safe area's edge it wants to stay.
  float SafeMargin = 3.0f;
  /// Another pawn's mine nearer than this pushes it away.
  float MineDistance = 3.0f;
  /// With no enemy on screen, or none within its range plus half this, it collects experience
  /// (and heals, below `TopUpFraction`) this near.
  float ForageDistance = 20.0f;
  /// Moving less than `StuckDistance` in `StuckSeconds` while steering means something blocks
  /// the way: it turns its strafe round and sidesteps for `SidestepSeconds`.
  float StuckSeconds = 1.0f;
  float StuckDistance = 0.3f;
  float SidestepSeconds = 0.6f;
  /// Mines (and dashes, besides their other uses) wait for an enemy this near; skills for an enemy
  /// in reach count this as the least reach.
  float SkillRange = 6.0f;
};

class PlayerBotPolicy : public engine::IInputPolicy {
 public:
  enum class EMode { NoPawn, Idle, Chase, Circle, Retreat, Pickup, SafeArea, Forage };

  PlayerBotPolicy(engine::World& World, PlayerBotSettings Settings);

  void FeedFrame(double TimeSeconds) override;

  /// The controller it plays (the first player controller with a pawn, found again until one is).
  PlayerController* Controller() const { return controller_.Get(); }
  EMode Mode() const { return mode_; }
  glm::vec2 LastDirection() const { return direction_; }
  int SkillTaps() const { return skillTaps_; }
  const PlayerBotSettings& Settings() const { return settings_; }
  /// The distance it fights the current enemy at (0 before it has one).
  float KeepDistance() const { return keepDistance_; }

  static const char* ModeName(EMode Mode);
  /// How much the bot wants a skill offered: damage first, then health and armour, then the
  /// rest; 0 for a skill it knows nothing good of.
  static int SkillWorth(const FSkill& Skill);
  /// The catalogue's UIDs in the order the bot takes them (best first; ties keep catalogue order).
  static std::vector<std::string> SkillPreference(const std::vector<FSkill>& Catalogue);

 private:
  PlayerController* FindController();
  const CombatPawn* NearestEnemy(const CombatPawn& Pawn) const;
  glm::vec2 Decide(const CombatPawn& Pawn, const CombatPawn* Enemy, double Time);
  glm::vec2 AvoidMines(const CombatPawn& Pawn, glm::vec2 Direction) const;
  glm::vec2 KeepInsideSafeArea(const CombatPawn& Pawn, glm::vec2 Direction) const;
  void TrackProgress(const CombatPawn& Pawn, double Time);
  void TapSkills(PlayerController& Controller, const CombatPawn& Pawn, const CombatPawn* Enemy);
  void ChooseSkillsByWorth();

  engine::World& world_;
  PlayerBotSettings settings_;
  engine::Ref<PlayerController> controller_;
  EMode mode_ = EMode::NoPawn;
  glm::vec2 direction_{0.0f};
  int skillTaps_ = 0;
  float keepDistance_ = 0.0f;
  float enemyDistance_ = 0.0f;
  // Strafing: +1 anticlockwise round the enemy, -1 clockwise.
  float strafe_ = 1.0f;
  // Where it was when the last progress check began, and when that was.
  glm::vec2 checkAt_{0.0f};
  double checkTime_ = -1.0;
  double sidestepUntil_ = -1.0;
  bool bChoiceSet_ = false;
  // The enemy fought is on screen, where its guns can aim at it.
  bool bOnScreen_ = false;
  // The enemy fought is far bigger than itself.
  bool bBigEnemy_ = false;
};

class PlayerBot {
 public:
  PlayerBot() = delete;
  /// Lets the bot play the human's pawn in `World` from the next frame on: whichever player
  /// controller has a pawn (it may come later, once the battle is set up). The frame loop must ask
  /// the world's input feeder each frame (the runners do). Returns the policy, kept by the feeder
  /// until the world ends or it is removed by `FeederId`.
  struct Attached {
    std::shared_ptr<PlayerBotPolicy> Policy;
    int FeederId = 0;
  };
  static Attached AttachToHuman(engine::World& World, PlayerBotSettings Settings = {});
};

}  // namespace QV
