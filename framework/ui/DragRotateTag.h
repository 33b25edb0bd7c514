#pragma once
// Turns a 3D model (the lobby's mech preview) by dragging a finger across it, lets it coast to a
// stop after the finger lifts, tells apart a tap (OnPointerUpEvent) from a drag, and reports a
// burst of fast dragging (EventOnFastRotation).
//
// It sits on a UI element that catches presses over the model. Pointer positions are screen
// points turned by Cam into world points at depth 10 (z then set to 0), so the thresholds are in
// world units. Each frame the finger's movement since the last frame, times RotationSpeed / 3,
// turns the model about its own RotationAxis; a press that has not yet moved more than
// ROTATE_THRESHOLD from where it went down (squared distance) turns nothing and may still be a tap.

#include <functional>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Ray.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class GameObject;
}

namespace HBPlugin {

class DragRotateTag : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  /// Raised when the squared drag distances of presses following each other within 2 s add up to
  /// FastRotationThreshold (a player spinning the model hard).
  engine::Event<> EventOnFastRotation;
  /// Converts pointer positions; the main camera when the component is created.
  engine::Ref<engine::Camera> Cam;
  /// The object turned.
  engine::Ref<engine::GameObject> HeroVisual;
  /// Degrees per unit of horizontal drag, per axis of the model.
  glm::vec3 RotationAxis{0.0f, 1.0f, 0.0f};
  /// Any press on this element counts as on the model; otherwise a 3D ray from the main camera
  /// must hit HeroVisual.
  bool bUseCanvasRaycater = false;
  glm::vec3 PrevMousePos{0.0f};
  glm::vec3 DeltaPos{0.0f};
  glm::vec3 ClickPos{0.0f};
  /// The current press went down on the model.
  bool bRaycastHit = false;
  /// The current press has moved past the threshold: it turns the model and is no tap.
  bool bMoved = false;
  bool bPointerDown = false;
  /// Squared world distance a press may move and still be a tap.
  float ROTATE_THRESHOLD = 1.0f;
  float RotationSpeed = 10.0f;
  /// Called on a tap: a press released without having moved the model.
  std::function<void()> OnPointerUpEvent;
  float CummulativeDeltaPosX = 0.0f;
  /// Time since the scene loaded when a press last started turning the model.
  float LastRotationTime = 0.0f;
  float FastRotationThreshold = 3500.0f;

  /// What a 3D ray first hits, for the pointer-down test without bUseCanvasRaycater. The engine
  /// has no 3D colliders, so the scene that shows the model supplies the test; without one the
  /// ray hits nothing.
  std::function<engine::GameObject*(const engine::Ray&)> PhysicsRaycast;

  /// Depth of the world points pointer positions are turned into.
  static constexpr float kPointerDepth = 10.0f;
  /// Horizontal spin kept per frame once the finger is up.
  static constexpr float kCoastFactor = 0.9f;
  /// Seconds after the last turning press within which drags add up towards a fast rotation.
  static constexpr float kFastRotationWindow = 2.0f;

  /// Sets the object turned; also takes the main camera when no camera is set.
  void SetHeroVisual(engine::GameObject* visual);
  /// `distance` is beyond ROTATE_THRESHOLD.
  bool CheckDragTreshold(float distance) const { return distance > ROTATE_THRESHOLD; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void CheckHold();
  void ApplyRotation();
  /// The pointer's screen point as a world point; false without a camera.
  bool ToWorld(glm::vec2 screen, glm::vec3& world) const;
  /// Where the finger is now: the event system's pointer, else the input's.
  glm::vec2 PointerScreenPosition() const;
  bool HitsModel(glm::vec2 screen) const;
};

}  // namespace HBPlugin
