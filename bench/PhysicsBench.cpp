// Cost of the 2D collision layer as the battle grows, each case reported as a share of a 16.7 ms
// frame ("frame%"): one ray cast, one circle overlap (the earliest collider in a circle of radius 2) and the trigger
// pass with a quarter of the colliders moving, at 10, 100, 1,000 and 10,000 colliders; and battle-shaped frames built
// from colliders and transforms (mechs with guns, projectiles, obstacles).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BenchCounters.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsTestObjects.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Physics2D;

float ArenaHalf(int count) { return 2.0f * std::sqrt(static_cast<float>(count)); }

/// Colliders spread over a square whose area grows with their number, so density stays the
/// same; every fourth one is a trigger, as pickups and safe areas are.
std::vector<GameObject*> Scatter(int count) {
  const float half = ArenaHalf(count);
  std::vector<GameObject*> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    physics2d_test::Placement p;
    p.Position = {engine::Random::Range(-half, half), engine::Random::Range(-half, half)};
    p.Degrees = engine::Random::Range(0.0f, 360.0f);
    p.Trigger = i % 4 == 0;
    if (i % 2 == 0) {
      out.push_back(&physics2d_test::MakeBox("Box", p)->Owner());
    } else {
      out.push_back(&physics2d_test::MakeCircle("Circle", p, 0.5f)->Owner());
    }
  }
  return out;
}

void BM_RaycastOne(benchmark::State& state) {
  qvtest::TestWorld tw;
  Scatter(static_cast<int>(state.range(0)));
  tw.StepFrames(1);
  int i = 0;
  qvbench::FrameShare share(state);
  for (auto _ : state) {
    const float angle = static_cast<float>(i++ % 360) * 0.0174533f;
    benchmark::DoNotOptimize(Physics2D::Raycast({0.0f, 0.0f}, {std::cos(angle), std::sin(angle)}, 100.0f));
  }
  share.Report();
}
BENCHMARK(BM_RaycastOne)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

void BM_OverlapCircleOne(benchmark::State& state) {
  qvtest::TestWorld tw;
  const int count = static_cast<int>(state.range(0));
  Scatter(count);
  tw.StepFrames(1);
  const float half = ArenaHalf(count);
  int i = 0;
  qvbench::FrameShare share(state);
  for (auto _ : state) {
    const float t = static_cast<float>(i++ % 97) / 97.0f;
    benchmark::DoNotOptimize(Physics2D::OverlapCircle({(t * 2.0f - 1.0f) * half, (0.5f - t) * half}, 2.0f));
  }
  share.Report();
}
BENCHMARK(BM_OverlapCircleOne)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

void BM_TriggerPassQuarterMoving(benchmark::State& state) {
  qvtest::TestWorld tw;
  const int count = static_cast<int>(state.range(0));
  std::vector<GameObject*> all = Scatter(count);
  const float half = ArenaHalf(count);
  struct Mover {
    engine::Transform* t;
    glm::vec2 v;
  };
  std::vector<Mover> movers;
  for (size_t i = 0; i < all.size(); i += 4) {
    const float a = engine::Random::Range(0.0f, 6.2831f);
    movers.push_back({&all[i]->GetTransform(), glm::vec2(std::cos(a), std::sin(a)) * 0.08f});
  }
  tw.StepFrames(1);
  qvbench::FrameShare share(state);
  for (auto _ : state) {
    for (Mover& m : movers) {
      glm::vec3 p = m.t->LocalPosition() + glm::vec3(m.v, 0.0f);
      if (std::fabs(p.x) > half) m.v.x = -m.v.x;
      if (std::fabs(p.y) > half) m.v.y = -m.v.y;
      m.t->SetLocalPosition(p);
    }
    tw.World().Step(qvtest::TestWorld::kStep);
  }
  share.Report();
}
BENCHMARK(BM_TriggerPassQuarterMoving)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

// ---------------------------------------------------------------- battle-shaped frames

constexpr int kObstacleLayer = 6;
constexpr int kMovableLayer = 7;
constexpr int kHealthLayer = 8;
constexpr int kProjectileLayer = 9;

struct Mech {
  engine::Transform* body;
  engine::Transform* turret;
  std::vector<engine::Transform*> muzzles;
  glm::vec2 velocity;
};

struct Projectile {
  engine::Transform* t;
  glm::vec2 velocity;
};

/// An arena with obstacles, mechs (a solid body, a hit-point trigger, a turret with guns) and
/// projectiles (small triggers) in flight. One frame: every mech casts a movement ray and moves,
/// turrets turn, projectiles fly, some guns fire (a ray down the barrel, and the oldest projectile
/// leaves from the muzzle), then the world steps (the trigger pass).
class Battle {
 public:
  enum class Fire { AsSpecified, EveryGun, EveryGunAndRayPerProjectile };

  Battle(int mechs, int guns, int projectiles, int obstacles) {
    half_ = 6.0f * std::sqrt(static_cast<float>(mechs));
    Physics2D::IgnoreLayerCollision(kProjectileLayer, kProjectileLayer, true);
    Physics2D::IgnoreLayerCollision(kProjectileLayer, kMovableLayer, true);
    for (int i = 0; i < obstacles; ++i) {
      physics2d_test::Placement p{.Position = Anywhere(), .Degrees = engine::Random::Range(0.0f, 90.0f)};
      p.Layer = kObstacleLayer;
      auto* box = physics2d_test::MakeBox("Obstacle", p);
      box->SetSize({engine::Random::Range(1.0f, 4.0f), engine::Random::Range(1.0f, 4.0f)});
    }
    for (int i = 0; i < mechs; ++i) {
      Mech m{};
      physics2d_test::Placement p{.Position = Anywhere()};
      p.Layer = kMovableLayer;
      GameObject* body = physics2d_test::Place("Mech", p);
      body->AddComponent<engine::CircleCollider2D>(0.8f);
      GameObject* health = physics2d_test::Place("Health", {.Layer = kHealthLayer}, body);
      health->AddComponent<engine::CircleCollider2D>(0.9f)->SetIsTrigger(true);
      GameObject* turret = physics2d_test::Place("Turret", {}, body);
      for (int g = 0; g < guns; ++g) {
        GameObject* gun = physics2d_test::Place("Gun", {.Position = {0.3f * static_cast<float>(g - 1), 0.6f}}, turret);
        GameObject* muzzle = physics2d_test::Place("Muzzle", {.Position = {0.0f, 0.5f}}, gun);
        m.muzzles.push_back(&muzzle->GetTransform());
      }
      m.body = &body->GetTransform();
      m.turret = &turret->GetTransform();
      const float a = engine::Random::Range(0.0f, 6.2831f);
      m.velocity = glm::vec2(std::cos(a), std::sin(a)) * 3.0f;
      mechs_.push_back(m);
    }
    for (int i = 0; i < projectiles; ++i) {
      physics2d_test::Placement p{.Position = Anywhere(), .Trigger = true};
      p.Layer = kProjectileLayer;
      auto* c = physics2d_test::MakeCircle("Projectile", p, 0.15f);
      const float a = engine::Random::Range(0.0f, 6.2831f);
      projectiles_.push_back({&c->GetTransform(), glm::vec2(std::cos(a), std::sin(a)) * 15.0f});
    }
    for (const Mech& m : mechs_) guns_ += static_cast<int>(m.muzzles.size());
  }

  void Frame(qvtest::TestWorld& tw, Fire fire) {
    constexpr float dt = qvtest::TestWorld::kStep;
    const engine::LayerMask blockers = engine::LayerMask::Of(kObstacleLayer);
    const engine::LayerMask targets = blockers | engine::LayerMask::Of(kHealthLayer);
    for (Mech& m : mechs_) {
      const glm::vec2 at(m.body->Position());
      const float speed = glm::length(m.velocity);
      if (Physics2D::Raycast(at, m.velocity, speed * dt + 0.8f, blockers) || std::fabs(at.x) > half_ ||
          std::fabs(at.y) > half_) {
        m.velocity = -m.velocity;
      }
      m.body->SetPosition(glm::vec3(at + m.velocity * dt, 0.0f));
      m.turret->Rotate({0, 0, 1}, 90.0f * dt);
    }
    for (Projectile& p : projectiles_) {
      const glm::vec2 at(p.t->LocalPosition());
      if (fire == Fire::EveryGunAndRayPerProjectile) {
        benchmark::DoNotOptimize(Physics2D::Raycast(at, p.velocity, glm::length(p.velocity) * dt, targets));
      }
      p.t->SetLocalPosition(glm::vec3(at + p.velocity * dt, 0.0f));
    }
    // About two seconds of flight per projectile: the guns between them keep the count steady.
    const int shots = fire == Fire::AsSpecified ? std::max(1, static_cast<int>(projectiles_.size()) / 120) : guns_;
    for (int s = 0; s < shots; ++s) {
      const Mech& m = mechs_[static_cast<size_t>(nextGun_ / 3) % mechs_.size()];
      engine::Transform* muzzle = m.muzzles[static_cast<size_t>(nextGun_ % 3) % m.muzzles.size()];
      ++nextGun_;
      const glm::vec2 from(muzzle->Position());
      const glm::vec2 dir(muzzle->Up());
      benchmark::DoNotOptimize(Physics2D::Raycast(from, dir, 20.0f, targets));
      if (projectiles_.empty()) continue;
      Projectile& p = projectiles_[nextProjectile_++ % projectiles_.size()];
      p.t->SetPosition(glm::vec3(from, 0.0f));
      p.velocity = dir * 15.0f;
    }
    tw.World().Step(dt);
  }

 private:
  glm::vec2 Anywhere() const { return {engine::Random::Range(-half_, half_), engine::Random::Range(-half_, half_)}; }

  float half_ = 10.0f;
  std::vector<Mech> mechs_;
  std::vector<Projectile> projectiles_;
  int guns_ = 0;
  size_t nextGun_ = 0;
  size_t nextProjectile_ = 0;
};

void BM_BattleFrame(benchmark::State& state) {
  qvtest::TestWorld tw;
  Battle battle(static_cast<int>(state.range(0)), 3, static_cast<int>(state.range(1)), 30);
  const auto fire = static_cast<Battle::Fire>(state.range(2));
  for (int i = 0; i < 5; ++i) battle.Frame(tw, Battle::Fire::AsSpecified);
  qvbench::FrameShare share(state);
  for (auto _ : state) battle.Frame(tw, fire);
  share.Report();
}
// Arguments: mechs, projectiles, fire (0 guns as specified, 1 every gun this frame, 2 every gun
// and one ray per projectile).
BENCHMARK(BM_BattleFrame)
    ->ArgNames({"mechs", "projectiles", "fire"})
    ->Args({10, 50, 0})
    ->Args({10, 50, 1})
    ->Args({100, 1000, 0})
    ->Args({100, 1000, 1})
    ->Args({100, 1000, 2});

}  // namespace
