#pragma once
// A bot that plays the human player's pawn the way a person would, through the input: each frame,
// just before the frame's input is taken, it sets the joystick. It steers toward the nearest enemy
// but keeps its distance (circling at that range), stays inside the safe area, goes for pickups
// when hurt, and taps its active skills when they are ready and an enemy is close. Fire is the
// controller's own (automatic). It draws nothing from the shared random source: a run with one
// seed plays the same every time.
//
// It needs the player's controls in the scene (the HUD, or HeadlessPlayerControls), since the
// controller moves the pawn only by its joystick.

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/input/InputFeeder.h"

namespace engine {
class World;
}

namespace QV {

class CombatPawn;
class PlayerController;

struct PlayerBotSettings {
  /// The range it fights at, give or take `DistanceBand`.
  float KeepDistance = 5.0f;
  float DistanceBand = 1.0f;
  /// Enemies farther than this are not sought.
  float SightDistance = 60.0f;
  /// Below this part of its maximum hit points it goes for the nearest pickup.
  float HurtFraction = 0.5f;
  /// How far inside the safe area's edge it wants to stay.
  float SafeMargin = 2.0f;
  /// An enemy this close makes it tap its ready skills.
  float SkillRange = 6.0f;
};

class PlayerBotPolicy : public engine::IInputPolicy {
 public:
  enum class EMode { NoPawn, Idle, Chase, Circle, Retreat, Pickup, SafeArea };

  PlayerBotPolicy(engine::World& World, PlayerBotSettings Settings);

  void FeedFrame(double TimeSeconds) override;

  /// The controller it plays (the first player controller with a pawn, found again until one is).
  PlayerController* Controller() const { return controller_.Get(); }
  EMode Mode() const { return mode_; }
  glm::vec2 LastDirection() const { return direction_; }
  int SkillTaps() const { return skillTaps_; }
  const PlayerBotSettings& Settings() const { return settings_; }

  static const char* ModeName(EMode Mode);

 private:
  PlayerController* FindController();
  glm::vec2 Decide(const CombatPawn& Pawn, const CombatPawn* Enemy);
  void TapReadySkills(PlayerController& Controller, const CombatPawn& Pawn, const CombatPawn* Enemy);

  engine::World& world_;
  PlayerBotSettings settings_;
  engine::Ref<PlayerController> controller_;
  EMode mode_ = EMode::NoPawn;
  glm::vec2 direction_{0.0f};
  int skillTaps_ = 0;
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
