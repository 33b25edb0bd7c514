/*
 * Checks the particle system's clock, emission and particle counts by stepping frames in a test
 * world and comparing the results with numbers worked out by hand. Tests build effects through
 * Make, move time on with Run or RunTo, then ask the component for its state. The expected counts
 * follow from birth times and the lifetime: a particle counts from its birth until its age reaches
 * the lifetime. The last test reads the live particle list itself and holds it against the count
 * frame by frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>
#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "support/TestWorld.h"

using engine::GameObject;
using engine::ParticleSystem;

namespace {

class ParticleSystemTest : public testing::Test {
 protected:
  // Configured before its object wakes, as a template would; plays on awake unless told not to.
  ParticleSystem* Make(const std::function<void(ParticleSystem&)>& configure, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create("Effect", parent);
    // The object is inactive while the component is added and configured, so the system wakes with
    // its final settings. On an active object it could wake before configure had set PlayOnAwake,
    // the delay or the bursts.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    configure(*ps);
    go->SetActive(true);
    return ps;
  }
  // Steps whole frames of 0.05 s (exact in float sums to well within the margins used).
  void Run(double seconds) { world_.AdvanceSeconds(seconds, 0.05f); }
  // Takes an absolute time and steps the difference from the world's unscaled clock, so a target
  // must not lie before the current time. From 1.9 s, RunTo(2.1) steps 0.2 s.
  void RunTo(double time) { Run(time - world_.World().Clock().UnscaledTime); }

  // gtest builds a new fixture for each test, so each one begins with its own world and RunTo can
  // count from the start of the test.
  qvtest::TestWorld world_;
};

// Both end times are in seconds from the start of the test and include the delay: EmissionEnds is
// Delay + Duration, and LastParticleDies adds Lifetime to that.
struct Timeline {
  const char* Name;
  float Delay, Duration, Lifetime;
  double EmissionEnds, LastParticleDies;
};
// gtest finds this overload by argument type and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Timeline& c, std::ostream* os) { *os << c.Name; }

class ParticleTimeline : public ParticleSystemTest, public testing::WithParamInterface<Timeline> {};

TEST_P(ParticleTimeline, EmitsForItsDurationAndLivesUntilItsLastParticleDies) {
  const Timeline c = GetParam();
  ParticleSystem* ps = Make([&](ParticleSystem& p) {
    p.Main.Loop = false;
    p.Main.StartDelay = c.Delay;
    p.Main.Duration = c.Duration;
    p.Main.StartLifetime = c.Lifetime;
    p.Emission.RateOverTime = 20.0f;
  });
  EXPECT_TRUE(ps->IsPlaying()) << "plays on awake";
  // Two frames of 0.05 s on either side of a change, so the checks don't depend on which frame the
  // change itself lands in.
  const double margin = 0.1;
  RunTo(c.EmissionEnds - margin);
  EXPECT_TRUE(ps->IsEmitting());
  EXPECT_TRUE(ps->IsPlaying());
  RunTo(c.EmissionEnds + margin);
  EXPECT_FALSE(ps->IsEmitting());
  // Skipped when particles have no lifetime. In the NoLifetime case both ends are 1.5 s and the
  // clock is already at 1.6 s, so a RunTo to 1.4 s would ask for a negative step.
  if (c.LastParticleDies > c.EmissionEnds + margin) {
    EXPECT_TRUE(ps->IsPlaying()) << "still playing while particles live";
    RunTo(c.LastParticleDies - margin);
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_GT(ps->ParticleCount(), 0);
  }
  RunTo(c.LastParticleDies + margin);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_FALSE(ps->IsPlaying()) << "stops by itself";
  EXPECT_TRUE(ps->IsStopped());
  EXPECT_EQ(ps->ParticleCount(), 0);
}

// Delayed, for example, emits from 1.5 s to 1.5 + 2 = 3.5 s, and a particle born at the very end
// lives 1 s more, to 4.5 s. LongLived has a lifetime longer than its emission, so it plays on for
// 4 s without emitting.
INSTANTIATE_TEST_SUITE_P(Runs, ParticleTimeline,
                         testing::Values(Timeline{"Plain", 0.0f, 2.0f, 1.0f, 2.0, 3.0},
                                         Timeline{"Delayed", 1.5f, 2.0f, 1.0f, 3.5, 4.5},
                                         Timeline{"LongLived", 0.0f, 1.0f, 4.0f, 1.0, 5.0},
                                         Timeline{"NoLifetime", 0.5f, 1.0f, 0.0f, 1.5, 1.5}),
                         [](const testing::TestParamInfo<Timeline>& p) { return std::string(p.param.Name); });

// The fast system gains 2 x 0.5 = 1 s of its own time per real second, so its 2 s last 2 real
// seconds. The unscaled one ignores the time scale and ends after 1 s. The samples at 0.9, 1.1 and
// 2.1 s lie on either side of those two ends.
TEST_F(ParticleSystemTest, SimulationSpeedAndUnscaledTimeDriveTheClock) {
  ParticleSystem* fast = Make([](ParticleSystem& p) {
    p.Main.Loop = false;
    p.Main.Duration = 2.0f;
    p.Main.StartLifetime = 0.0f;
    p.Main.SimulationSpeed = 2.0f;
  });
  ParticleSystem* unscaled = Make([](ParticleSystem& p) {
    p.Main.Loop = false;
    p.Main.Duration = 1.0f;
    p.Main.StartLifetime = 0.0f;
    p.Main.UseUnscaledTime = true;
  });
  engine::Time::SetTimeScale(0.5f);
  Run(0.9);
  EXPECT_TRUE(fast->IsPlaying());
  EXPECT_TRUE(unscaled->IsPlaying());
  Run(0.2);
  EXPECT_TRUE(fast->IsPlaying()) << "2 s at double speed and half time scale take 2 s";
  EXPECT_FALSE(unscaled->IsPlaying());
  Run(1.0);
  EXPECT_FALSE(fast->IsPlaying());
}

TEST_F(ParticleSystemTest, LoopsUntilStoppedThenItsParticlesDieOut) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.Main.Duration = 1.0f;
    p.Main.StartLifetime = 1.0f;
    p.Emission.RateOverTime = 10.0f;
  });
  // Stops between two births, which come every 0.1 s. Alive at 10.25 s are those born from 9.3 to
  // 10.2 s, ten in number.
  Run(10.25);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_NEAR(ps->PlaybackTime(), 0.25f, 1e-3f) << "the playback time wraps every cycle";
  EXPECT_EQ(ps->ParticleCount(), 10);

  // A plain Stop ends the emission but leaves living particles to age, so the system is no longer
  // playing, still alive and not yet stopped. IsStopped turns true once the last particle has
  // died.
  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_FALSE(ps->IsStopped());
  // At 10.75 s the births from 9.8 to 10.2 s remain, which is five. The last of them dies at 11.2
  // s, before the next check at 11.35 s.
  Run(0.5);
  EXPECT_EQ(ps->ParticleCount(), 5);
  Run(0.6);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_TRUE(ps->IsStopped());

  ps->Play();
  EXPECT_TRUE(ps->IsEmitting());
  // Unlike the plain Stop above, clearing leaves nothing to die out, so the system is not alive
  // straight after the call.
  ps->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, CountsContinuousEmissionAndBurstsOverLongRunsWithoutWalkingThem) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.Main.Duration = 1.0f;
    p.Main.StartLifetime = 2.5f;
    p.Emission.RateOverTime = 4.0f;
    // A cycle covers times from 0 up to but not including Duration, so a burst at 1.0 in a 1 s
    // cycle is left out. If it were counted, its 1000 particles would swamp the expected totals.
    p.Emission.Bursts = {{0.0f, 30}, {0.5f, 5}, {1.0f, 1000}};  // the last one never comes
  });
  // Continuous births come at multiples of 0.25 s, the first after one interval and not at time 0,
  // hence 1 and not 2 beside the burst of 30.
  Run(0.25);
  EXPECT_EQ(ps->ParticleCount(), 1 + 30);
  // The 9 are 2.25 s x 4 per second. Bursts of 30 came at 0, 1 and 2 s, and bursts of 5 at 0.5 and
  // 1.5 s.
  Run(2.0);  // 2.25 s: all of the first 2.25 s alive
  EXPECT_EQ(ps->ParticleCount(), 9 + 3 * 30 + 2 * 5);
  // Continuous births from 0.25 to 2.5 s make 10. The bursts of 30 left are those at 1 and 2 s,
  // and the bursts of 5 are at 0.5, 1.5 and 2.5 s.
  Run(0.35);  // 2.6 s: births after 0.1 s alive, the first burst has died
  EXPECT_EQ(ps->ParticleCount(), 10 + 2 * 30 + 3 * 5);
  // 10000 cycles later the window holds the same pattern as at 2.6 s.
  ps->Advance(10000.0f);
  EXPECT_EQ(ps->ParticleCount(), 10 + 2 * 30 + 3 * 5);

  // The new cap shows in the count at once, with no frame stepped in between.
  ps->Main.MaxParticles = 7;
  EXPECT_EQ(ps->ParticleCount(), 7);
}

TEST_F(ParticleSystemTest, ClearEmptiesAtOnceAndEmitAddsParticles) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.Main.StartLifetime = 1.0f;
    p.Emission.RateOverTime = 10.0f;
  });
  Run(1.0);
  ps->Clear();
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_TRUE(ps->IsEmitting()) << "clearing does not stop the emission";
  // Only births after the Clear at 1.0 s count, those from 1.1 to 1.5 s.
  Run(0.5);
  EXPECT_EQ(ps->ParticleCount(), 5);

  ParticleSystem* manual = Make([](ParticleSystem& p) {
    p.Main.PlayOnAwake = false;
    p.Main.StartLifetime = 1.0f;
  });
  EXPECT_FALSE(manual->IsAlive());
  // Emit works on a system that was never played. Its particles make it alive but not playing, and
  // they still age and die after their 1 s.
  manual->Emit(12);
  EXPECT_TRUE(manual->IsAlive());
  EXPECT_FALSE(manual->IsPlaying());
  EXPECT_EQ(manual->ParticleCount(), 12);
  Run(1.1);
  EXPECT_FALSE(manual->IsAlive());
}

TEST_F(ParticleSystemTest, PauseFreezesTheClockAndPlayResumesIt) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.Main.Loop = false;
    p.Main.Duration = 1.0f;
    p.Main.StartLifetime = 0.0f;
  });
  Run(0.5);
  ps->Pause();
  EXPECT_TRUE(ps->IsPaused());
  EXPECT_TRUE(ps->IsAlive());
  // Far longer than the 1 s duration, so a clock that kept running would have finished. After
  // Play, 0.9 s shows a resume, where a restart would give 0.4 s.
  Run(5.0);
  EXPECT_NEAR(ps->PlaybackTime(), 0.5f, 1e-3f);
  ps->Play();
  Run(0.4);
  EXPECT_TRUE(ps->IsPlaying()) << "resumed, not restarted or finished";
  EXPECT_NEAR(ps->PlaybackTime(), 0.9f, 1e-3f);
}

TEST_F(ParticleSystemTest, DeactivationResetsAndPlayOnAwakeStartsOver) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.Main.Loop = false;
    p.Main.Duration = 1.0f;
    p.Main.StartLifetime = 0.0f;
  });
  Run(0.6);
  ps->Owner().SetActive(false);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_FALSE(ps->IsAlive(false));
  ps->Play();
  EXPECT_FALSE(ps->IsPlaying()) << "an inactive system does not play";
  ps->Owner().SetActive(true);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_FLOAT_EQ(ps->PlaybackTime(), 0.0f);
  // Counted from before the deactivation this would be 1.2 s and past the 1 s duration, so still
  // playing proves that the clock began again at zero.
  Run(0.6);
  EXPECT_TRUE(ps->IsPlaying()) << "a whole second again from the reactivation";
}

// Play, Stop and IsAlive include child systems by default, and passing false limits Play and
// IsAlive to the system itself. At 2 s the parent's own 1 s is over while the child's 3 s is not,
// so the two forms of IsAlive disagree.
TEST_F(ParticleSystemTest, ChildrenFollowTheirParentWhenAsked) {
  ParticleSystem* parent = Make([](ParticleSystem& p) {
    p.Main.PlayOnAwake = false;
    p.Main.Loop = false;
    p.Main.Duration = 1.0f;
    p.Main.StartLifetime = 0.0f;
  });
  ParticleSystem* child = Make(
      [](ParticleSystem& p) {
        p.Main.PlayOnAwake = false;
        p.Main.Loop = false;
        p.Main.Duration = 3.0f;
        p.Main.StartLifetime = 0.0f;
      },
      &parent->Owner());
  parent->Play(false);
  EXPECT_FALSE(child->IsPlaying());
  parent->Stop();
  parent->Play();
  EXPECT_TRUE(child->IsPlaying());
  Run(2.0);
  EXPECT_FALSE(parent->IsAlive(false));
  EXPECT_TRUE(parent->IsAlive()) << "its child is still going";
  parent->Stop();
  EXPECT_FALSE(child->IsPlaying());
  EXPECT_FALSE(parent->IsAlive());
}

// What a renderer draws is what the count says: the live list has ParticleCount entries at every
// point of a run, ages within the lifetime, oldest first, and a particle keeps its seed while it
// lives.
TEST_F(ParticleSystemTest, LiveParticlesMatchTheCountAndKeepTheirSeeds) {
  struct Case {
    const char* Label;
    std::function<void(ParticleSystem&)> Configure;
    std::function<void(ParticleSystem&)> During;  // done once, half-way
    bool SeedsKept = true;                         // false where the cap keeps a moving window
  };
  const Case cases[] = {
      {"continuous emission", [](ParticleSystem& p) { p.Emission.RateOverTime = 12.0f; p.Main.StartLifetime = 1.5f; }, nullptr},
      {"looping bursts", [](ParticleSystem& p) {
         p.Emission.RateOverTime = 0.0f;
         p.Main.Duration = 0.5f;
         p.Main.StartLifetime = 1.2f;
         p.Emission.Bursts = {{0.1f, 7}};
       }, nullptr},
      {"capped by max particles", [](ParticleSystem& p) {
         p.Emission.RateOverTime = 100.0f;
         p.Main.StartLifetime = 2.0f;
         p.Main.MaxParticles = 25;
       }, nullptr, false},
      {"absurd rate stays within the cap", [](ParticleSystem& p) {
         // The births asked for are far beyond what an integer can hold, so the count has to be
         // limited by the cap before it is used as a size.
         p.Emission.RateOverTime = 1e30f;
         p.Main.StartLifetime = 1e6f;
       }, nullptr, false},
      {"emit and clear", [](ParticleSystem& p) { p.Emission.RateOverTime = 5.0f; p.Main.StartLifetime = 1.0f; },
       [](ParticleSystem& p) {
         p.Clear();
         p.Emit(4);
       }},
      {"stopped, dying out", [](ParticleSystem& p) { p.Emission.RateOverTime = 10.0f; p.Main.StartLifetime = 3.0f; },
       [](ParticleSystem& p) { p.Stop(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    ParticleSystem* ps = Make(c.Configure);
    std::vector<ParticleSystem::LiveParticle> live;
    std::vector<ParticleSystem::LiveParticle> before;
    for (int frame = 0; frame < 80; ++frame) {
      // Runs before the step of frame 40, about 2 s into the run, so that frame's list already
      // shows its effect.
      if (frame == 40 && c.During) c.During(*ps);
      Run(0.05);
      ps->LiveParticles(live);
      // The same vector is passed each frame, so this also requires LiveParticles to replace the
      // old contents and not append to them. It is an ASSERT because the checks below mean little
      // once the sizes differ.
      ASSERT_EQ(static_cast<int>(live.size()), ps->ParticleCount()) << "frame " << frame;
      for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_GE(live[i].Age, 0.0f);
        EXPECT_LE(live[i].Age, ps->Main.StartLifetime + 1e-4f);
        if (i > 0) {
          EXPECT_GE(live[i - 1].Age, live[i].Age) << "oldest first";
        }
      }
      // A particle of the last frame still alive now (one frame older) has the same seed.
      if (frame != 40) {
        for (const auto& old : before) {
          const float want = old.Age + 0.05f;
          // Particles within about one frame of their death may or may not be in the new list, so
          // they are not looked for.
          if (want > ps->Main.StartLifetime - 0.06f) continue;
          // Matches on seed and age together, since particles of one burst share the same age and
          // only the seed tells them apart.
          const bool kept = std::any_of(live.begin(), live.end(), [&](const ParticleSystem::LiveParticle& p) {
            return p.Seed == old.Seed && std::abs(p.Age - want) < 1e-3f;
          });
          if (c.SeedsKept) {
            EXPECT_TRUE(kept) << "seed " << old.Seed << " frame " << frame;
          }
        }
      }
      before = live;
    }
    // The cases share one world, so each system is destroyed before the next is made and doesn't
    // go on running beside it.
    engine::DestroyImmediate(&ps->Owner());
  }
}

}  // namespace
