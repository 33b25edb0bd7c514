#pragma once
// The live tweens of one world and the frame system that advances them. One registry per world,
// made on first use (or by Tweens::Install) and gone with the world. Internal to engine/tween.

#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine {

class World;

namespace detail {

class TweenRegistry {
 public:
  explicit TweenRegistry(World& world);
  ~TweenRegistry();
  TweenRegistry(const TweenRegistry&) = delete;
  TweenRegistry& operator=(const TweenRegistry&) = delete;

  /// The registry of `world`, made and hooked into its Tweens phase when it has none.
  static TweenRegistry& For(World& world);
  /// The registry of the current world; null when there is no world or it never tweened.
  static TweenRegistry* Current();
  static bool Exists(const World& world);

  World& GetWorld() const { return world_; }
  /// Takes a new top-level tween; its clock starts now.
  void Add(std::shared_ptr<TweenCore> core);
  /// Advances every playing tween by its frame time (the Tweens phase).
  void Step();

  /// Jumps a top-level tween to its end, then kills it. False when it cannot be completed.
  bool Complete(TweenCore& core);
  /// Kills a top-level tween, completing it first when asked and possible.
  void Kill(TweenCore& core, bool complete);

  /// Live top-level tweens (not killed, target present), in creation order.
  std::vector<std::shared_ptr<TweenCore>> Live() const;
  /// Drops dead and nested tweens from the list (deferred while a step walks it).
  void Compact();

 private:
  /// Runs one move of a tween's clock; an exception escaping its accessors or callbacks is logged
  /// ("Tween failed: ...") and kills the tween quietly instead of unwinding the frame.
  void Guarded(TweenCore& core, double position);

  World& world_;
  std::vector<std::shared_ptr<TweenCore>> tweens_;
  bool stepping_ = false;
};

}  // namespace detail
}  // namespace engine
