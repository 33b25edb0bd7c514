#pragma once
// A fire button for one gun slot. Pointer down and up are raised for the player controller
// (which fires on down and may keep firing while held); the button itself only shows the gun's
// reload: its background fills as the gun reloads and the aim mark returns when it is ready.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace QV {

class CombatGun;

class UIFireButton : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler {
 public:
  engine::Event<const engine::PointerEventData&> EventPointerDown;
  engine::Event<const engine::PointerEventData&> EventPointerUp;
  /// The gun slot this button belongs to.
  int ButtonIndex = 0;
  /// Its fill shows the reload.
  engine::Ref<engine::Image> BGImage;
  /// Shown when the gun is ready.
  engine::Ref<engine::GameObject> AimImage;
  /// Shown while the gun reloads.
  engine::Ref<engine::Image> ReloadingImage;
  /// Seconds of reload left.
  float ReloadingTime = 0.0f;
  engine::Ref<CombatGun> CGun;

  /// Shows this gun's reload (none: the button shows nothing more).
  void Init(CombatGun* GunToSet);
  /// Between a pointer down and its up.
  bool IsHeld() const { return bHeld_; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  /// A tap is a down and an up; the click itself adds nothing.
  void OnPointerClick(engine::PointerEventData&) override {}

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void OnGunStartFire(int GunIndex);
  void Unbind();

  bool bHeld_ = false;
};

}  // namespace QV
