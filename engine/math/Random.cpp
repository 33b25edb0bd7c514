// Notes on the generator.
// xoshiro128** (Blackman and Vigna): 128 bits of state, 32-bit output, fast and well
// distributed. Seeds go through SplitMix64 so neighbouring seeds give unrelated states.
// Integer ranges use Lemire's multiply-and-reject, which is unbiased and needs no division on
// the common path; floats come from the top 24 bits so every value is exact before scaling.

#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Random::State MakeState(std::uint32_t seed) {
  std::uint64_t x = seed;
  auto splitMix = [&x]() {
    x += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  const std::uint64_t a = splitMix();
  const std::uint64_t b = splitMix();
  Random::State state;
  state.Words = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(b),
                 static_cast<std::uint32_t>(b >> 32)};
  if (state == Random::State{}) {
    state.Words[0] = 1;  // xoshiro never leaves the all-zero state
  }
  return state;
}

Random::State& Current() {
  static Random::State state = MakeState(Random::DefaultSeed);
  return state;
}

constexpr std::uint32_t RotateLeft(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::InitState(std::uint32_t seed) { Current() = MakeState(seed); }

Random::State Random::GetState() { return Current(); }

void Random::SetState(const State& state) { Current() = state == State{} ? MakeState(0) : state; }

std::uint32_t Random::NextUInt() {
  auto& s = Current().Words;
  const std::uint32_t result = RotateLeft(s[1] * 5u, 7) * 9u;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = RotateLeft(s[3], 11);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) {
    return minInclusive;
  }
  // Widened so that, say, [INT_MIN, INT_MAX) does not overflow; the span fits 32 bits.
  const auto span =
      static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - static_cast<std::int64_t>(minInclusive));
  std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * span;
  auto low = static_cast<std::uint32_t>(product);
  if (low < span) {
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(NextUInt()) * span;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(product >> 32));
}

float Random::Value() {
  // 2^24 evenly spaced steps with both 0 and 2^24 - 1 mapping exactly onto the ends.
  const std::uint32_t steps = NextUInt() >> 8;
  return static_cast<float>(steps) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float t = Value();
  // The weighted form hits both bounds exactly at t = 0 and t = 1 and cannot overflow the
  // way min + (max - min) * t does for bounds of opposite sign near the float limit.
  const float mixed = (1.0f - t) * minInclusive + t * maxInclusive;
  const float lo = std::min(minInclusive, maxInclusive);
  const float hi = std::max(minInclusive, maxInclusive);
  return std::clamp(mixed, lo, hi);
}

glm::vec2 Random::InsideUnitCircle() {
  // Rejection keeps the density uniform; on average 1.27 tries. Coordinates are drawn in
  // separate statements because argument evaluation order differs between compilers.
  for (;;) {
    const float x = Range(-1.0f, 1.0f);
    const float y = Range(-1.0f, 1.0f);
    const glm::vec2 p(x, y);
    if (p.x * p.x + p.y * p.y <= 1.0f) {
      return p;
    }
  }
}

glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    const float x = Range(-1.0f, 1.0f);
    const float y = Range(-1.0f, 1.0f);
    const float z = Range(-1.0f, 1.0f);
    const glm::vec3 p(x, y, z);
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) {
      return p;
    }
  }
}

glm::vec3 Random::OnUnitSphere() {
  // Points too close to the centre have no reliable direction after rounding.
  for (;;) {
    const glm::vec3 p = InsideUnitSphere();
    const float lengthSquared = p.x * p.x + p.y * p.y + p.z * p.z;
    if (lengthSquared > 1e-6f) {
      return p / std::sqrt(lengthSquared);
    }
  }
}

}  // namespace engine
