#pragma once
// Random draws for looks only (where a thrown part lands, how it tumbles). They come from their
// own stream, so a window run that shows more effects than a headless one still fights the same
// battle for a given seed.

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace QV {

class VisualRandom {
 public:
  VisualRandom() = delete;
  /// Restarts the stream (a battle may reseed it with its own seed).
  static void InitState(std::uint32_t Seed);
  /// A uniform point of the unit disc.
  static glm::vec2 InsideUnitCircle();
  /// A uniform point of the unit ball.
  static glm::vec3 InsideUnitSphere();
};

}  // namespace QV
