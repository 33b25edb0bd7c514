#pragma once
// The program's one seeded random source. Replays and tests depend on it giving the same
// numbers for the same seed on every machine, so the generator and every mapping from its
// bits to ranges are written out here rather than taken from the standard distributions.

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Random {
 public:
  /// The whole generator state. Copy it out with GetState and back with SetState to repeat
  /// a stretch of draws; an all-zero state is invalid and SetState replaces it by the
  /// state of InitState(0).
  struct State {
    std::array<std::uint32_t, 4> Words{};
    friend bool operator==(const State&, const State&) = default;
  };

  /// The state every process starts with is that of InitState(DefaultSeed), so a run
  /// that never seeds is still reproducible.
  static constexpr std::uint32_t DefaultSeed = 0x5176u;

  /// Restarts the sequence from a seed. Equal seeds give equal sequences everywhere.
  static void InitState(std::uint32_t seed);
  static State GetState();
  static void SetState(const State& state);

  /// Uniform integer in [minInclusive, maxExclusive); minInclusive when max <= min.
  /// Any pair of ints is accepted (the span is computed without overflow).
  static int Range(int minInclusive, int maxExclusive);
  /// Uniform float between the bounds, both reachable. Either order is accepted; the result
  /// never leaves the closed interval between them. Bounds are expected to be finite.
  static float Range(float minInclusive, float maxInclusive);
  /// Uniform in [0, 1], both ends reachable.
  static float Value();
  /// Uniform point inside (or on) the unit circle.
  static glm::vec2 InsideUnitCircle();
  /// Uniform point inside (or on) the unit sphere.
  static glm::vec3 InsideUnitSphere();
  /// Uniform direction: a point on the unit sphere, length 1 up to rounding.
  static glm::vec3 OnUnitSphere();

  /// The next raw 32 bits. Every other draw is built from these.
  static std::uint32_t NextUInt();
};

}  // namespace engine
