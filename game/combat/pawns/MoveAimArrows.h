#pragma once
// The movement arrow under the human player's pawn and the colours of a pawn's ground shadow.

#include <array>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace QV {

class CombatMovement2D;

class MoveAimArrows : public engine::Component {
 public:
  engine::Ref<engine::GameObject> MoveArrow;
  engine::Ref<CombatMovement2D> Move2D;
  /// Human centre, human border, opponent centre, opponent border.
  std::array<glm::vec4, 4> ShadowColors{glm::vec4(0.2f, 0.8f, 1.0f, 0.5f), glm::vec4(0.2f, 0.8f, 1.0f, 1.0f),
                                        glm::vec4(1.0f, 0.3f, 0.2f, 0.5f), glm::vec4(1.0f, 0.3f, 0.2f, 1.0f)};
  engine::Ref<engine::MeshRenderer> MRenderer;

  /// Shown only for the human; the shadow takes the human's or the opponents' colours.
  void BeginPlay(bool bAIControlled);

 protected:
  void Update() override;
};

}  // namespace QV
