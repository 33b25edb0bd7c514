#pragma once
// A particle effect as far as the game can observe it: playing, paused or stopped, emitting or
// not, alive while it has particles or will make more, and an estimate of how many particles it
// has. No particle is simulated; everything follows from the system's own clock, which runs at
// SimulationSpeed times the frame time (scaled, or unscaled when asked) from Play on.
//
// The timeline of one run: a start delay, then emission for Duration seconds (for ever when
// looping, until stopped), each particle living StartLifetime seconds. A non-looping system stops
// by itself once its emission is over and its last particle has died. Stop ends the emission at
// once (IsPlaying turns false) while the particles already out live on; IsStopped is true only
// when nothing is left. Deactivating the object (or disabling the component) resets the system;
// with PlayOnAwake it plays again whenever it is enabled.

#include <cstdint>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  struct MainModule {
    /// Seconds of one emission cycle, at least 0.05 (read when a run starts).
    float Duration = 5.0f;
    bool Loop = true;
    /// Seconds before emission begins (read when a run starts).
    float StartDelay = 0.0f;
    float StartLifetime = 5.0f;
    float StartSpeed = 5.0f;
    float StartSize = 1.0f;
    /// Radians about the view axis.
    float StartRotation = 0.0f;
    glm::vec4 StartColor{1.0f};
    float SimulationSpeed = 1.0f;
    bool PlayOnAwake = true;
    bool UseUnscaledTime = false;
    int MaxParticles = 1000;
  };
  /// `Count` particles at `Time` seconds into every cycle (times at or past the duration never come).
  struct Burst {
    float Time = 0.0f;
    int Count = 30;
  };
  struct EmissionModule {
    bool Enabled = true;
    float RateOverTime = 10.0f;
    std::vector<Burst> Bursts;
  };
  enum class StopBehavior { StopEmitting, StopEmittingAndClear };

  MainModule Main;
  EmissionModule Emission;

  /// Starts a run (resumes a paused one; a playing one goes on). Ignored on an inactive object.
  /// `withChildren` also plays the systems below this object.
  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  /// Removes every particle now; emission goes on if it was going on.
  void Clear(bool withChildren = true);
  /// Adds `count` particles now.
  void Emit(int count);

  bool IsPlaying() const { return state_ == PlayState::Playing; }
  bool IsPaused() const { return state_ == PlayState::Paused; }
  /// Playing and within the emission (the start delay counts).
  bool IsEmitting() const;
  /// Neither playing nor paused, and no particle left.
  bool IsStopped() const;
  /// Has particles or will make more (playing or paused within its emission).
  bool IsAlive(bool withChildren = true) const;
  /// Seconds into the current emission cycle (after the delay); 0 when stopped.
  float PlaybackTime() const;
  /// Particles now: emitted within the last StartLifetime seconds, since the last clear, at most
  /// MaxParticles. Continuous emission counts whole particles only.
  int ParticleCount() const;

  /// One particle alive now, for a renderer: its age in seconds of the system's clock and a
  /// number that stays the same for the particle's whole life (to derive its direction from).
  struct LiveParticle {
    float Age = 0.0f;
    uint32_t Seed = 0;
  };
  /// The particles alive now, oldest first: as many as ParticleCount() says, the oldest kept
  /// when MaxParticles caps them. Continuous emission is spaced evenly at the rate.
  void LiveParticles(std::vector<LiveParticle>& out) const;

  /// Runs the system's clock forward as a frame of `deltaTime` seconds would.
  void Advance(float deltaTime);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  enum class PlayState { Stopped, Playing, Paused };

  void PlaySelf();
  void StopSelf(StopBehavior behavior);
  void ClearSelf();
  void Reset();
  std::vector<ParticleSystem*> Targets(bool withChildren);
  double EmissionEnd() const;
  double Lifetime() const;
  // Continuous and discrete particles alive now, before the MaxParticles cap.
  std::pair<double, double> Alive() const;
  bool AliveSelf() const;

  PlayState state_ = PlayState::Stopped;
  double clock_ = 0.0;  // seconds since the run began, delay included
  double delay_ = 0.0;
  double duration_ = 5.0;
  bool ran_ = false;  // a run began since the last reset
  double stoppedAt_ = 0.0;
  bool stopped_ = false;  // emission ended by Stop
  double clearedAt_ = 0.0;
  bool cleared_ = false;
  std::vector<std::pair<double, int>> emitted_;  // births by Emit: clock, count
};

}  // namespace engine
