/*
 * Plays particle effects without storing particles: a run is a clock, a delay, a duration and the
 * clock readings of its stop and last clear. Play starts a run from clock 0, Update advances the
 * clock through Advance, and Stop and Clear note where it stood. Counts, ages and liveness are
 * worked out from those values and the current settings when asked for. Batches from Emit are the
 * exception, kept in a list until they outlive the lifetime. LiveParticles must use the same birth
 * window and burst rules as Alive, or the list and the count would disagree.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

// The count is read off the timeline: a particle born at clock b is alive at clock t when
// t - lifetime < b <= t and b is after the last clear. Continuous emission gives rate * (the part
// of the emission interval inside that window); a burst at offset o of each cycle is born at
// delay + o + k * duration for k = 0, 1, ... while emission lasts, and the number of k inside the
// window has a closed form, so no run ever walks its cycles one by one.

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Keeps the duration of a run above zero, since the burst arithmetic divides by it.
constexpr double kMinDuration = 0.05;

// Negative values become 0; infinities and NaN become the fallback.
double NonNegative(float value, double fallback) {
  return std::isfinite(value) ? std::max(0.0, static_cast<double>(value)) : fallback;
}

}  // namespace

// The stop and clear clocks may keep old values, because they are read just when their flags are
// set.
void ParticleSystem::Reset() {
  state_ = PlayState::Stopped;
  clock_ = 0.0;
  ran_ = false;
  stopped_ = false;
  cleared_ = false;
  emitted_.clear();
}

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
  if (!withChildren) return {this};
  return Owner().GetComponentsInChildren<ParticleSystem>();
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* ps : Targets(withChildren)) {
    // Inactive or disabled systems are passed over here, though Pause, Stop and Clear do not make
    // this test.
    if (ps->IsActiveAndEnabled()) ps->PlaySelf();
  }
}

void ParticleSystem::PlaySelf() {
  if (state_ == PlayState::Playing) return;
  // Resuming keeps the clock, so the run goes on where it was paused.
  if (state_ == PlayState::Paused) {
    state_ = PlayState::Playing;
    return;
  }
  // A new run drops what is left of the earlier one, batches from Emit included. Delay and
  // duration are then fixed until the next run, so changing them in Main does not shift cycles
  // already under way.
  Reset();
  delay_ = NonNegative(Main.StartDelay, 0.0);
  duration_ = std::max(kMinDuration, NonNegative(Main.Duration, 5.0));
  ran_ = true;
  state_ = PlayState::Playing;
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* ps : Targets(withChildren)) {
    if (ps->state_ == PlayState::Playing) ps->state_ = PlayState::Paused;
  }
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
  for (ParticleSystem* ps : Targets(withChildren)) ps->StopSelf(behavior);
}

void ParticleSystem::StopSelf(StopBehavior behavior) {
  // Only the first stop of a run is noted. The clock goes on while particles remain, so noting a
  // later one would lengthen the emission after the fact.
  if (state_ != PlayState::Stopped && !stopped_) {
    stopped_ = true;
    stoppedAt_ = clock_;
  }
  state_ = PlayState::Stopped;
  if (behavior == StopBehavior::StopEmittingAndClear) ClearSelf();
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* ps : Targets(withChildren)) ps->ClearSelf();
}

// Emission is not stopped: a playing system goes on giving births after this clock.
void ParticleSystem::ClearSelf() {
  cleared_ = true;
  clearedAt_ = clock_;
  emitted_.clear();
}

// Needs no run: the batch is stamped with the current clock and ages even while the system is
// stopped.
void ParticleSystem::Emit(int count) {
  if (count > 0) emitted_.emplace_back(clock_, count);
}

// With delay 1 and duration 5 emission ends at 6, or at 3 if stopped then; a loop has no end until
// it is stopped.
double ParticleSystem::EmissionEnd() const {
  if (!ran_) return 0.0;  // no run, no emission: only Emit's particles
  double end = Main.Loop ? kInfinity : delay_ + duration_;
  if (stopped_) end = std::min(end, stoppedAt_);
  return end;
}

double ParticleSystem::Lifetime() const { return NonNegative(Main.StartLifetime, 5.0); }

bool ParticleSystem::IsEmitting() const { return state_ == PlayState::Playing && clock_ < EmissionEnd(); }

// Returns the continuous share, which may be fractional, and the whole particles from bursts and
// Emit, both before the MaxParticles cap.
std::pair<double, double> ParticleSystem::Alive() const {
  const double lifetime = Lifetime();
  if (lifetime <= 0.0) return {0.0, 0.0};
  const double now = clock_;
  const double after = cleared_ ? std::max(now - lifetime, clearedAt_) : now - lifetime;  // births must be later
  const double emitStart = delay_;
  const double emitEnd = EmissionEnd();

  double continuous = 0.0;
  double discrete = 0.0;
  if (Emission.Enabled && std::isfinite(Emission.RateOverTime) && Emission.RateOverTime > 0.0f) {
    // The overlap of the birth window with the emission interval. At rate 10, lifetime 2, emission
    // from 0 to 5 and clock 6, births after 4 count, so the span is 1 and gives 10 particles.
    const double span = std::min(now, emitEnd) - std::max(after, emitStart);
    if (span > 0.0) continuous = static_cast<double>(Emission.RateOverTime) * span;
  }
  if (Emission.Enabled) {
    for (const Burst& burst : Emission.Bursts) {
      if (burst.Count <= 0 || !std::isfinite(burst.Time)) continue;
      const double offset = std::clamp(static_cast<double>(burst.Time), 0.0, duration_);
      // A burst timed at or past the end of the cycle does not fire; a negative time was moved to
      // the start.
      if (offset >= duration_) continue;
      const double first = emitStart + offset;
      double cycles = 0.0;
      if (!Main.Loop) {
        cycles = (first > after && first <= now && first < emitEnd) ? 1.0 : 0.0;
      } else {
        // The first cycle born strictly after the window opens. With duration 2, first birth 0.5,
        // lifetime 3 and clock 7, the window opens at 4: lowest is 2 (born 4.5), highest is 3
        // (born 6.5), so two cycles count.
        const double lowest = std::max(0.0, std::floor((after - first) / duration_) + 1.0);
        double highest = std::floor((now - first) / duration_);
        // The ceiling less one leaves out a burst due exactly when emission ends. Ending at 6.5 in
        // the example above lowers highest to 2.
        if (std::isfinite(emitEnd)) highest = std::min(highest, std::ceil((emitEnd - first) / duration_) - 1.0);
        cycles = std::max(0.0, highest - lowest + 1.0);
      }
      discrete += cycles * static_cast<double>(burst.Count);
    }
  }
  // Batches count even when the emission module is disabled.
  for (const auto& [born, count] : emitted_) {
    if (born > after && born <= now) discrete += static_cast<double>(count);
  }
  return {continuous, discrete};
}

int ParticleSystem::ParticleCount() const {
  if (Main.MaxParticles <= 0) return 0;
  const auto [continuous, discrete] = Alive();
  // Whole particles only; the tolerance absorbs float time steps that land a hair short.
  const double total = std::floor(continuous + 1e-6) + discrete;
  const double cap = static_cast<double>(Main.MaxParticles);
  // The cap is applied in double, so the cast cannot overflow an int.
  return static_cast<int>(std::min(total, cap));
}

namespace {

/// A key from a whole number of any size (clocks and counts can run far past 64 bits).
uint64_t KeyOf(double value) {
  // Copies the bit pattern rather than converting, as a conversion would be undefined for values
  // too large for the integer.
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Scatters neighbouring keys. Each step can be undone, so distinct keys can collide only in the
// final cut to 32 bits.
uint32_t Mix(uint64_t value) {
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdULL;
  value ^= value >> 33;
  value *= 0xc4ceb9fe1a85ec53ULL;
  value ^= value >> 33;
  return static_cast<uint32_t>(value);
}

}  // namespace

// Rebuilds the living particles, oldest first, each with its age and a number mixed from its
// birth. That number does not depend on the particle's place in the list, so it stays the same
// from call to call while the settings do.
void ParticleSystem::LiveParticles(std::vector<LiveParticle>& out) const {
  out.clear();
  const double lifetime = Lifetime();
  if (Main.MaxParticles <= 0 || lifetime <= 0.0) return;
  const auto cap = static_cast<size_t>(Main.MaxParticles);
  const double now = clock_;
  const double after = cleared_ ? std::max(now - lifetime, clearedAt_) : now - lifetime;
  const double emitStart = delay_;
  const double emitEnd = EmissionEnd();
  auto add = [&](double born, uint64_t key) {
    out.push_back(LiveParticle{static_cast<float>(std::max(0.0, now - born)), Mix(key)});
  };
  // The same count as Alive(): whole particles of the continuous share, the youngest born at the
  // last whole step of the rate before the window's end. Only the oldest `cap` are kept.
  const auto [continuous, discrete] = Alive();
  const double whole = std::floor(continuous + 1e-6);
  if (whole >= 1.0) {
    const double rate = static_cast<double>(Emission.RateOverTime);
    const double end = std::min(now, emitEnd);
    // At rate 10 from clock 0, clock 1.05 gives 10 steps and a youngest birth at 1.0. If three are
    // alive, they were born at 0.8, 0.9 and 1.0 and have the keys 8, 9 and 10.
    const double steps = std::floor((end - emitStart) * rate + 1e-6);  // births since emission began
    const double youngest = emitStart + steps / rate;
    const auto n = static_cast<size_t>(std::min(whole, static_cast<double>(cap)));
    for (size_t j = 0; j < n; ++j) {
      const double k = whole - 1.0 - static_cast<double>(j);  // steps before the youngest; oldest first
      add(youngest - k / rate, KeyOf(steps - k));
    }
  }
  if (discrete > 0.0 && Emission.Enabled) {
    for (size_t b = 0; b < Emission.Bursts.size(); ++b) {
      const Burst& burst = Emission.Bursts[b];
      if (burst.Count <= 0 || !std::isfinite(burst.Time)) continue;
      const double offset = std::clamp(static_cast<double>(burst.Time), 0.0, duration_);
      if (offset >= duration_) continue;
      const double first = emitStart + offset;
      double lowest = 0.0;
      // Highest below lowest means no cycle, so the loop below does not run.
      double highest = -1.0;
      if (!Main.Loop) {
        if (first > after && first <= now && first < emitEnd) highest = 0.0;
      } else {
        lowest = std::max(0.0, std::floor((after - first) / duration_) + 1.0);
        highest = std::floor((now - first) / duration_);
        if (std::isfinite(emitEnd)) highest = std::min(highest, std::ceil((emitEnd - first) / duration_) - 1.0);
      }
      const size_t count = std::min(static_cast<size_t>(burst.Count), cap);
      size_t made = 0;
      // Cycles run oldest first, so a burst can stop at the cap: what it leaves out could not be
      // among the oldest kept.
      for (double c = lowest; c <= highest && made < cap; c += 1.0) {
        for (size_t i = 0; i < count && made < cap; ++i, ++made) {
          // The low half of the key comes from the cycle and the burst, the high half from the
          // particle's index, which keeps particles of one burst apart.
          add(first + c * duration_, Mix(KeyOf(c) ^ (static_cast<uint64_t>(b + 1) << 56)) ^ (static_cast<uint64_t>(i) << 32));
        }
      }
    }
  }
  for (size_t e = 0; e < emitted_.size(); ++e) {
    const auto& [born, count] = emitted_[e];
    if (!(born > after && born <= now)) continue;
    const size_t n = std::min(static_cast<size_t>(count), cap);
    // The birth time names the batch while it lives.
    for (size_t i = 0; i < n; ++i) add(born, Mix(KeyOf(born) ^ 0xE000000000000000ULL) ^ (static_cast<uint64_t>(i) << 32));
  }
  // The stable order keeps particles of equal age in place, so the cut below drops the youngest
  // and picks the same ones each time.
  std::stable_sort(out.begin(), out.end(), [](const LiveParticle& a, const LiveParticle& b) { return a.Age > b.Age; });
  if (out.size() > cap) out.resize(cap);
}

// A paused system counts as alive, as does one still waiting out its delay. The continuous share
// is not rounded, so a fraction of a particle keeps the system alive while ParticleCount gives 0.
bool ParticleSystem::AliveSelf() const {
  if (state_ == PlayState::Paused) return true;
  if (state_ == PlayState::Playing && clock_ < EmissionEnd()) return true;
  if (Main.MaxParticles <= 0) return false;
  const auto [continuous, discrete] = Alive();
  return continuous > 0.0 || discrete > 0.0;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (!withChildren) return AliveSelf();
  for (const ParticleSystem* ps : Owner().GetComponentsInChildren<ParticleSystem>()) {
    if (ps->AliveSelf()) return true;
  }
  return false;
}

// A stopped system whose last particles are still living is not yet stopped in this sense.
bool ParticleSystem::IsStopped() const { return state_ == PlayState::Stopped && !AliveSelf(); }

float ParticleSystem::PlaybackTime() const {
  if (state_ == PlayState::Stopped) return 0.0f;
  // Time stands at 0 during the delay and holds once emission ends. A loop with delay 1 and
  // duration 2 is at 1 when the clock reads 6.
  const double intoEmission = std::max(0.0, std::min(clock_, EmissionEnd()) - delay_);
  if (Main.Loop) return static_cast<float>(std::fmod(intoEmission, duration_));
  return static_cast<float>(std::min(intoEmission, duration_));
}

void ParticleSystem::Advance(float deltaTime) {
  if (state_ == PlayState::Paused) return;
  // A stopped system keeps its clock moving until its last particles have aged out.
  if (state_ == PlayState::Stopped && !AliveSelf()) return;
  const double speed = NonNegative(Main.SimulationSpeed, 1.0);
  const double step = NonNegative(deltaTime, 0.0) * speed;
  clock_ += step;

  const double lifetime = Lifetime();
  // The same limit as in Alive: a batch exactly one lifetime old is gone.
  std::erase_if(emitted_, [&](const auto& e) { return e.first <= clock_ - lifetime; });
  // Tested after the clock has moved and old batches are dropped, so a run ends by itself in the
  // step that finishes its last particle.
  if (state_ == PlayState::Playing && clock_ >= EmissionEnd() && !AliveSelf()) state_ = PlayState::Stopped;
}

void ParticleSystem::OnEnable() {
  // Starts this system alone, not its children.
  if (Main.PlayOnAwake) PlaySelf();
}

// Disabling ends the run and drops its particles at once, so enabling again cannot resume it.
void ParticleSystem::OnDisable() { Reset(); }

void ParticleSystem::Update() { Advance(Main.UseUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

}  // namespace engine
