/*
 * Lends the engine's one shared generator to a private stream for the length of a draw. Draw saves
 * the shared state, loads the stream's, draws, stores the advanced stream and puts the shared
 * state back.
 */
#include "game/combat/screen/VisualRandom.h"

#include "engine/math/Random.h"

namespace QV {

namespace {

constexpr std::uint32_t kVisualSeed = 0x51a7e5u;

engine::Random::State& Stream() {
  static engine::Random::State state = [] {
    // Seeding also goes through the shared generator, so its state is saved and restored around
    // it.
    const engine::Random::State outer = engine::Random::GetState();
    engine::Random::InitState(kVisualSeed);
    const engine::Random::State own = engine::Random::GetState();
    engine::Random::SetState(outer);
    return own;
  }();
  return state;
}

/// Runs `draw` on the visual stream and leaves the shared stream exactly where it was.
template <class F>
auto Draw(F&& draw) {
  const engine::Random::State outer = engine::Random::GetState();
  engine::Random::SetState(Stream());
  auto value = draw();
  Stream() = engine::Random::GetState();
  engine::Random::SetState(outer);
  return value;
}

}  // namespace

void VisualRandom::InitState(std::uint32_t Seed) {
  Draw([Seed] {
    engine::Random::InitState(Seed ^ kVisualSeed);
    // Draw stores the result of its callable, which therefore cannot return void.
    return 0;
  });
}

glm::vec2 VisualRandom::InsideUnitCircle() {
  return Draw([] { return engine::Random::InsideUnitCircle(); });
}

glm::vec3 VisualRandom::InsideUnitSphere() {
  return Draw([] { return engine::Random::InsideUnitSphere(); });
}

}  // namespace QV
