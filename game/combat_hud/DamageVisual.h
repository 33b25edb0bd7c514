#pragma once
// A floating damage or heal number on a pooled world-space label. A hit pops its signed amount
// out in the next of eight directions around the pawn; a heal rises with a plus sign and shrinks
// away. The label only animates: the pawn's health takes it from the pool, the display gives it
// the number (the label taken last that has none yet), and the pool takes it back by its
// lifetime.

#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace QV {

class DamageVisual : public engine::Component {
 public:
  /// The pool tag of the labels.
  static constexpr const char* kPoolTag = "DamageHPVisual";
  /// The world size of one label unit (the label is laid out in canvas pixels).
  static constexpr float kWorldScale = 0.01f;

  engine::AnimationCurve ScaleCurve;
  engine::AnimationCurve DmgScaleCurve;
  engine::Ref<engine::Text> Label;
  glm::vec4 GreenColor{0.35f, 1.0f, 0.35f, 1.0f};
  glm::vec4 RedColor{1.0f, 0.25f, 0.2f, 1.0f};
  glm::vec4 YellowColor{1.0f, 0.9f, 0.2f, 1.0f};
  float Radius = 140.0f;
  /// The moving part (the label's text sits on it).
  engine::Ref<engine::GameObject> TweenTransform;
  float Duration = 0.8f;
  float IncDuration = 1.5f;
  int DIR_AMOUNT = 8;
  float IncStartOffset = 60.0f;
  float IncDeltaOffset = -200.0f;
  float DmgStartOffset = 60.0f;
  float TowardTheCamOffset = 10.0f;

  DamageVisual();

  /// `Delta` the signed change of hit points; `Index` the health's running count of hits, or
  /// -1 for a heal.
  void Show(float Delta, int Index);
  /// Where a hit of that running index flies to, in label units (up, then clockwise).
  glm::vec3 HitDirection(int Index) const;
  /// Seconds the animation of a hit or heal takes; the pool takes the label back after that.
  float AnimationTime(bool bHeal) const;
  /// Out of the pool and not yet given a number.
  bool IsWaitingForNumber() const;
  /// Grows with every activation of any label: the latest taken has the largest.
  uint64_t ActivationSerial() const { return serial_; }
  /// Taken into the display while already out of the pool: waiting only when `bWaiting`.
  void Adopt(bool bWaiting) { bWaiting_ = bWaiting; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void KillTweens();

  uint64_t serial_ = 0;
  bool bWaiting_ = false;
};

}  // namespace QV
