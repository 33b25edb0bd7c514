#pragma once
// Implemented by components of a pooled object that must set up or tear down each time the
// object is handed out or taken back (a projectile resets its flight, for instance).

namespace HBPlugin {

class IPoolObject {
 public:
  virtual ~IPoolObject() = default;
  /// After the object has been handed out, placed and activated.
  virtual void PoolBeginPlay() = 0;
  /// Before it goes back to its pool (returned, or reclaimed by a REUSE pool).
  virtual void PoolEndPlay() = 0;

 protected:
  IPoolObject() = default;
  IPoolObject(const IPoolObject&) = default;
  IPoolObject& operator=(const IPoolObject&) = default;
};

}  // namespace HBPlugin
