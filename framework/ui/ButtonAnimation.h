#pragma once
// The press-and-release scale of a button: down shrinks it to pressScalePerc of its start scale,
// up springs it past the start (releaseScalePerc) and back, both on unscaled time so menus over a
// paused game still answer. Dragging the finger off a pressed button puts it back at once and
// the later release does nothing.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CloneMap.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace HBPlugin {

class ButtonAnimation : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerExitHandler,
                        public engine::IPointerUpHandler,
                        public engine::ICloneable {
 public:
  float pressScalePerc = 0.95f;
  float pressDurationSec = 0.2f;
  float releaseScalePerc = 1.03f;
  /// The whole release: 60% out past the start scale, 40% back.
  float releaseDurationSec = 0.3f;
  /// Take `startScale` as the rest scale instead of the scale the object has when created.
  bool bSetStartScale = false;
  glm::vec3 startScale{1.0f};
  /// The object whose scale is animated; this object when unset.
  engine::Ref<engine::GameObject> transformToScale;
  /// Spring on release; without it the release animates nothing.
  bool isScaleUp = true;

  /// Seconds of the way back after the finger left a pressed button.
  static constexpr float kExitDurationSec = 0.1f;

  /// The rest scale every animation is relative to.
  void SetStartScale(const glm::vec3& scale) { _startScale = scale; }
  const glm::vec3& StartScale() const { return _startScale; }
  /// Stops the running animation where it stands.
  void KillTween();
  bool IsDown() const { return _isDown; }
  bool IsTweeningInProgress() const { return _isTweeningInProgress; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  /// Only after a down that no exit has cancelled.
  void OnPointerUp(engine::PointerEventData& eventData) override;
  /// The press animation.
  virtual void PointerDown();
  /// The release animation.
  virtual void PointerUp();

  engine::Component* CloneOnto(engine::GameObject& target) const override;
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

  /// The transform animated (transformToScale's, or this object's once that is gone).
  engine::Transform& Scaled() const;

  glm::vec3 _startScale{1.0f};
  engine::Tween _currentTween;
  bool _isDown = false;
  bool _isTweeningInProgress = false;
};

}  // namespace HBPlugin
