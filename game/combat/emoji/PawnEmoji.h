#pragma once
// One emoji effect of the battle: a particle effect that floats above a pawn for the length of its
// particle system. Each kind exists once in the scene, so a kind is shown by one pawn at a time.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/combat/emoji/PawnEmojiTypes.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace QV {

class PawnEmoji : public engine::Component {
 public:
  using EEmojiType = QV::EEmojiType;

  EEmojiType EType = EEmojiType::EmojiAngry;
  /// Seconds an emoji without a particle system (or with a duration that is not a positive
  /// number) stays, so its kind is not busy for the rest of the battle.
  static constexpr float kDefaultShowSeconds = 2.0f;

  /// Its main duration is how long the emoji stays.
  engine::Ref<engine::ParticleSystem> MainPS;
  /// Above the followed pawn.
  glm::vec3 Offset{0.0f, 0.0f, -3.0f};
  /// The pawn followed while shown (a weak handle: a pawn removed while followed frees the
  /// emoji); empty while free.
  engine::Ref<engine::GameObject> CurrentParent;

  bool IsAvailable() const { return !CurrentParent; }
  /// Follows `Parent` (ignored when null) and hides itself after the particle system's duration.
  void Show(engine::GameObject* Parent);
  void Hide();
  /// How long a Show lasts: the particle system's main duration, or kDefaultShowSeconds.
  float DisplayTime() const;

 protected:
  void LateUpdate() override;

 private:
  bool bShown_ = false;
};

}  // namespace QV
