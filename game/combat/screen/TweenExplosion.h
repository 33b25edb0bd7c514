#pragma once
// Throws pieces (a destroyed mech's parts) along arcs: each flies from where it is to a random
// point within its radius, over a top at its height, tumbling as it goes, and is hidden and put
// back at its mount when it lands. Clearing (or disabling the component) stops every flight and
// does the same at once.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"

namespace QV {

class TweenExplosion : public engine::Component {
 public:
  struct ExplInfo {
    /// The piece.
    engine::Ref<engine::GameObject> Subject;
    /// How far from its start it may land.
    float Radius = 0.0f;
    /// The absolute depth of the arc's top (heights run toward -z).
    float Height = 0.0f;
    /// Seconds of flight.
    float Time = 0.0f;
    /// Degrees turned about the piece's own axes, over 0.65 of the flight.
    glm::vec3 DeltaRotation{0.0f};
  };

  float Radius = 0.0f;
  float Height = 0.0f;
  float Time = 0.0f;
  glm::vec3 Rotation{0.0f};
  engine::PathMode PMode = engine::PathMode::Full3D;
  engine::Ease Ease = engine::Ease::Linear;
  std::vector<ExplInfo> ExplInfos;

  /// Clears the previous scatter, keeps `Infos` and throws each piece.
  void Explosion(std::vector<ExplInfo> Infos);
  /// Stops every flight; each piece still there is hidden and put back at local zero.
  void ClearExplInfos();

 protected:
  void OnDisable() override;

 private:
  void Throw(const ExplInfo& Info);
};

}  // namespace QV
