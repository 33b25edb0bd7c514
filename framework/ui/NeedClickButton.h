#pragma once
// An attention animation on a button ("press me") that pauses while the button is held: down
// switches it off, up switches it back on once the button's release spring has played, so the
// two never fight over the scale. TurnOffForever ends it for good (the player found the button).

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/CloneMap.h"
#include "engine/ui/PointerHandlers.h"
#include "framework/ui/ButtonAnimation.h"

namespace HBPlugin {

class NeedClickButton : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::ICloneable {
 public:
  /// The attention animation; on while its component is enabled.
  engine::Ref<engine::Animator> ButtonAnimator;
  /// The button's press animation, whose release time the restart waits out; this object's when
  /// unset.
  engine::Ref<HBPlugin::ButtonAnimation> ButtonAnimation;
  bool bIsOn = true;

  /// Animation on, and it follows presses again.
  void TurnOn();
  /// Animation off for good: presses no longer bring it back, a pending restart is dropped.
  void TurnOffForever();
  /// While on: the animation stops (a pending restart is dropped).
  void OnButtonDown(engine::PointerEventData& eventData);
  /// While on: the animation restarts after the button's releaseDurationSec of game time (at once
  /// without a ButtonAnimation).
  void OnButtonUp(engine::PointerEventData& eventData);

  void OnPointerDown(engine::PointerEventData& eventData) override { OnButtonDown(eventData); }
  void OnPointerUp(engine::PointerEventData& eventData) override { OnButtonUp(eventData); }

  /// A restart is waiting.
  bool IsRestartPending() const;

  engine::Component* CloneOnto(engine::GameObject& target) const override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  const HBPlugin::ButtonAnimation* PressAnimation();
  void SetAnimation(bool on);
  void StopRestart();
  engine::Routine RestartAfter(float seconds);

  engine::RoutineHandle restart_;
};

}  // namespace HBPlugin
