#pragma once
// A small chest on the end screen's reward track, one per performance level that gives a loot
// box. The chest of the level reached glows; once the player has answered the won box's offer it
// flies to the loot-box slot and lands there (a box kept in a slot, or opened), or, with a fall
// target (a box that found no free slot and was let go), falls away.

#include <functional>

#include <glm/vec3.hpp>

#include "engine/tween/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class GameObject;
class Image;
}  // namespace engine

namespace QV {

class UIMiniChest : public engine::Component {
 public:
  static constexpr float kGlowScale = 1.2f;
  static constexpr float kGlowSeconds = 0.6f;
  static constexpr float kFlightSeconds = 0.5f;
  static constexpr float kFlightScale = 2.84f;

  enum class EFlight { None, Flying, Landed, Fallen };

  engine::Ref<engine::Image> BoxImage;
  engine::Ref<engine::Image> TraceImage;
  engine::Ref<engine::GameObject> Glow;
  /// The swell of the box along the flight; a straight line when empty.
  engine::AnimationCurve ScaleCurve;
  /// Added to the middle point of the flight.
  glm::vec3 Offset{0.0f, 120.0f, 0.0f};
  /// The fall away, off until needed.
  engine::Ref<engine::Animator> FallingDownAnimator;
  /// Where to fall; none: the chest lands.
  engine::Ref<engine::GameObject> FullSlotsParent;
  /// The loot-box slot the chest flies to.
  engine::Ref<engine::Image> ChestDest;
  engine::Ref<engine::GameObject> VFX_Chest;

  /// Shows the glow and swells the box a little; keeps where to fly and where to fall (`FallTo`
  /// null: the chest will land). `OnGlowed` runs when the swell ends.
  void SetGlow(engine::Image* Dest = nullptr, engine::GameObject* Vfx = nullptr, engine::GameObject* FallTo = nullptr,
               std::function<void()> OnGlowed = {});
  bool IsGlowing() const;
  /// No fall target any more: the chest will land.
  void ClearFallTarget() { FullSlotsParent = {}; }
  /// Hides the glow and flies to the slot; lands or falls at the end.
  void Fly();
  EFlight Flight() const { return flight_; }

 protected:
  void OnDestroy() override;

 private:
  void EndFlight();

  EFlight flight_ = EFlight::None;
};

}  // namespace QV
