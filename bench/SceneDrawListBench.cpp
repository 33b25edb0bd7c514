// Cost of building one battle frame's scene draw lists for the window: ten mechs of eight
// outlined parts, 200 projectiles in flight with their trails, a muzzle flash per mech, the floor
// and obstacles, seen from above. Measured beside the lobby UI list (UiDrawListBench.cpp) in the
// same run, as the share of a 16.7 ms frame ("frame_share").

#if defined(QV_HAVE_DESKTOP)

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/desktop/EffectDrawList.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "support/TestWorld.h"

namespace {

// With the ground and twelve walls these counts give 80 + 13 + 200 = 293 mesh renderers in the
// scene.
constexpr int kMechs = 10;
constexpr int kPartsPerMech = 8;
constexpr int kProjectiles = 200;

// Unit cube centred on the origin, with its eight corners shared between faces.
std::shared_ptr<engine::Mesh> Cube() {
  auto mesh = std::make_shared<engine::Mesh>();
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the index pick the sign of x, y and z, so corner 5 is (0.5, -0.5, 0.5).
    // The triangle indices below depend on this numbering.
    mesh->Vertices.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
  }
  mesh->Triangles = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                     2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  return mesh;
}

// Position and scale are local to the parent. Mesh and material are shared, not copied, so a later
// change to either shows on every part that uses it.
engine::MeshRenderer* Part(const char* name, engine::GameObject* parent, const std::shared_ptr<engine::Mesh>& mesh,
                           const std::shared_ptr<engine::Material>& material, glm::vec3 at, glm::vec3 scale) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->GetTransform().SetLocalPosition(at);
  go->GetTransform().SetLocalScale(scale);
  go->AddComponent<engine::MeshFilter>()->SharedMesh = mesh;
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(material);
  return renderer;
}

// Holds plain pointers to scene objects and does not own them; the bench keeps its TestWorld alive
// for as long as it uses them.
struct Battle {
  std::vector<engine::GameObject*> Projectiles;
  engine::Camera* Eye = nullptr;
};

// Needs a live TestWorld. Height runs towards negative z, where the camera sits, so "above the
// floor" means a smaller z.
Battle BuildBattle() {
  Battle battle;
  const auto cube = Cube();
  auto floor = engine::Material::Create("Lit", "Floor");
  floor->SetColor({0.3f, 0.35f, 0.3f, 1.0f});
  auto blue = engine::Material::Create("Lit", "Blue");
  blue->SetColor({0.2f, 0.3f, 0.9f, 1.0f});
  auto red = engine::Material::Create("Lit", "Red");
  red->SetColor({0.9f, 0.2f, 0.2f, 1.0f});
  auto shot = engine::Material::Create("Unlit", "Shot");
  shot->SetColor({1.0f, 0.9f, 0.4f, 1.0f});

  engine::GameObject* arena = engine::GameObject::Create("Arena");
  // Centred at z 0.5 with a depth of 1, the ground has its upper face at z = 0. The walls, centred
  // at -1 and 2 deep, stand exactly on it.
  Part("Ground", arena, cube, floor, {0, 0, 0.5f}, {60, 40, 1});
  for (int i = 0; i < 12; ++i) {
    Part("Wall", arena, cube, floor, {-25.0f + 4.5f * static_cast<float>(i), (i % 2) ? 8.0f : -8.0f, -1.0f}, {2, 2, 2});
  }
  for (int m = 0; m < kMechs; ++m) {
    engine::GameObject* mech = engine::GameObject::Create("Mech");
    // Mechs stand on a ring of radius 12, 36 degrees apart for ten of them.
    const float a = 6.2831853f * static_cast<float>(m) / kMechs;
    mech->GetTransform().SetPosition({12.0f * std::cos(a), 12.0f * std::sin(a), -1.0f});
    auto* outline = mech->AddComponent<engine::Outline>();
    outline->SetOutlineWidth(2.0f);
    const auto& side = (m % 2) ? red : blue;
    for (int p = 0; p < kPartsPerMech; ++p) {
      // Integer division stacks the parts in rows of three: part 7 is column 1, row 2, at (0, 0,
      // -0.6).
      Part("Part", mech, cube, side, {0.3f * static_cast<float>(p % 3) - 0.3f, 0.0f, -0.3f * static_cast<float>(p / 3)},
           {0.6f, 0.6f, 0.4f});
    }
    engine::GameObject* flash = engine::GameObject::Create("MuzzleFlash", mech);
    // Kept inactive until its settings and renderer are in place, so the system never runs half
    // configured. At 120 particles a second living 0.2 s, about 24 are alive at once.
    flash->SetActive(false);
    auto* ps = flash->AddComponent<engine::ParticleSystem>();
    ps->Main.StartLifetime = 0.2f;
    ps->Main.StartSpeed = 6.0f;
    ps->Main.StartSize = 0.3f;
    ps->Emission.RateOverTime = 120.0f;
    flash->AddComponent<engine::ParticleSystemRenderer>()->SetSharedMaterial(shot);
    flash->SetActive(true);
  }
  for (int i = 0; i < kProjectiles; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Projectile");
    go->AddComponent<engine::MeshFilter>()->SharedMesh = cube;
    go->GetTransform().SetLocalScale({0.2f, 0.2f, 0.2f});
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(shot);
    auto* trail = go->AddComponent<engine::TrailRenderer>();
    trail->TrailTime = 0.3f;
    trail->StartWidth = 0.15f;
    trail->EndWidth = 0.0f;
    trail->SetSharedMaterial(shot);
    battle.Projectiles.push_back(go);
  }
  engine::GameObject* eye = engine::GameObject::Create("Main Camera");
  eye->SetTag(engine::Camera::kMainCameraTag);
  eye->GetTransform().SetPosition({0.0f, 0.0f, -40.0f});
  battle.Eye = eye->AddComponent<engine::Camera>();
  return battle;
}

/// Moves every projectile along its own line for a frame.
void Fly(const Battle& battle, int frame) {
  for (size_t i = 0; i < battle.Projectiles.size(); ++i) {
    // A step of 0.0314 radians spreads 200 projectiles over one full turn.
    const float a = 0.0314f * static_cast<float>(i);
    // The radius grows from 2 to 11.75 over 40 frames, then jumps back to 2. The twenty warm-up
    // frames end at 6.75, so no trail contains that jump.
    const float t = 0.25f * static_cast<float>(frame % 40);
    battle.Projectiles[i]->GetTransform().SetPosition({std::cos(a) * (2.0f + t), std::sin(a) * (2.0f + t), -1.0f});
  }
}

// The scene stands still once the loop starts: nothing moves and the world is not stepped, so
// every iteration builds lists for the same moment.
void BM_SceneDrawListOfABattle(benchmark::State& state) {
  qvtest::TestWorld tw;
  const Battle battle = BuildBattle();
  engine::desktop::TrailHistory trails;
  // Twenty frames of flight first, so every trail has its points and every flash its particles.
  for (int frame = 0; frame < 20; ++frame) {
    Fly(battle, frame);
    tw.Step();
    // Recorded after the step, so the new positions are stored with the time that step reached.
    trails.Record(tw.World(), engine::Time::TimeSinceStart());
  }
  size_t meshes = 0;
  size_t effects = 0;
  size_t vertices = 0;
  const double now = engine::Time::TimeSinceStart();
  for (auto _ : state) {
    // Recording is part of the measured cost and comes before the effect list, which reads this
    // history.
    trails.Record(tw.World(), now);
    auto meshList = engine::desktop::BuildMeshDrawList(tw.World(), *battle.Eye, 720);
    auto effectList = engine::desktop::BuildEffectDrawList(tw.World(), *battle.Eye, &trails);
    meshes = meshList.size();
    effects = effectList.size();
    benchmark::DoNotOptimize(meshList.data());
    benchmark::DoNotOptimize(effectList.data());
  }
  // Vertices are counted on an extra list built after the loop, which keeps the counting out of
  // the measured time.
  for (const auto& list : engine::desktop::BuildEffectDrawList(tw.World(), *battle.Eye, &trails)) {
    vertices += list.Vertices.size();
  }
  state.counters["meshes"] = static_cast<double>(meshes);
  state.counters["effects"] = static_cast<double>(effects);
  state.counters["effect_vertices"] = static_cast<double>(vertices);
  // The rate is frame time covered per second of measured time; inverting it gives the share as a
  // fraction, not a percentage. An iteration of 1.67 ms reports about 0.1.
  state.counters["frame_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * (1.0 / 60.0),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneDrawListOfABattle)->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
