#pragma once
// The component every pooled object carries: its pool's tag and its slot, when it was last
// handed out, and an optional lifetime after which it returns itself.

#include <string>

#include "engine/core/Component.h"

namespace HBPlugin {

class PoolObject : public engine::Component {
 public:
  std::string PoolTag;
  /// Slot index in its pool; -1 until a pool takes the object in.
  int PoolID = -1;
  /// Time since the scene loaded at the last activation.
  float ActivationTime = 0.0f;
  /// Seconds after activation at which the object goes back to its pool; 0 or less means never.
  /// It is not reset on return: whoever hands an object out with a lifetime in mind sets it.
  float Lifetime = -1.0f;
  /// Seconds since activation, counted only while Lifetime is set.
  float Timer = 0.0f;

  void Init(std::string tag, int id);
  /// "<tag> <id> Time: <activation time>".
  std::string ToString() const;

 protected:
  void OnEnable() override;
  void Update() override;
};

}  // namespace HBPlugin
