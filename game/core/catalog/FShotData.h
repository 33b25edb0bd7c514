#pragma once
// One projectile of a gun's volley. Shots fire in list order.

#include <string>

namespace QV {

struct FShotData {
  /// The projectile's UID in the projectile catalogue.
  std::string BulletUID;
  /// Degrees the shot is turned from the fire direction (counter-clockwise positive).
  float ScatterAngle = 0.0f;
  /// Draw the turn uniformly from [-|ScatterAngle|, |ScatterAngle|] instead.
  bool bRndAngle = false;
  /// Seconds to wait after this shot before the next; 0 fires the next at once.
  float Delay = 0.0f;

  friend bool operator==(const FShotData&, const FShotData&) = default;

  template <class V>
  void Fields(V& v) {
    v("BulletUID", BulletUID);
    v("ScatterAngle", ScatterAngle);
    v("bRndAngle", bRndAngle);
    v("Delay", Delay);
  }
};

}  // namespace QV
