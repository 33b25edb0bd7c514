// Cost of one crowd step with a battle's worth of agents walking across a walled arena.

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavScenes.h"
#include "engine/nav/NavWorld.h"
#include "support/TestWorld.h"

namespace {

// Times only the crowd's own step: the world, mesh and agents are set up before the loop, and a
// failed mesh build skips the run.
void BM_CrowdStep(benchmark::State& state) {
  qvtest::TestWorld tw;
  if (!engine::NavMesh::Build(navtest::WalledArena(), navtest::Settings())) {
    state.SkipWithError("the arena's mesh did not build");
    return;
  }
  const int agents = static_cast<int>(state.range(0));
  std::vector<engine::NavMeshAgent*> all;
  for (int i = 0; i < agents; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Agent");
    // Even agents start on the left and odd ones on the right, spread in y from -5 to just under
    // 5; agent 5 of 10 starts at (8, 0).
    const float x = i % 2 == 0 ? -8.0f : 8.0f;
    go->GetTransform().SetPosition({x, -5.0f + 10.0f * static_cast<float>(i) / static_cast<float>(agents), 0.0f});
    all.push_back(go->AddComponent<engine::NavMeshAgent>());
  }
  tw.StepFrames(1);
  // Each agent heads for the opposite side, so the two groups must cross.
  for (int i = 0; i < agents; ++i) all[static_cast<size_t>(i)]->SetDestination({i % 2 == 0 ? 8.0f : -8.0f, 0.0f, 0.0f});
  for (auto _ : state) engine::NavWorld::Of(tw.World()).Step(qvtest::TestWorld::kStep);
  state.SetItemsProcessed(state.iterations() * agents);
}
BENCHMARK(BM_CrowdStep)->Arg(10)->Arg(50);

}  // namespace
