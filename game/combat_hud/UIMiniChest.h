#pragma once
// A small chest on the end screen's reward track, one per performance level that gives a loot
// box. The chest of the level reached glows.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace QV {

class UIMiniChest : public engine::Component {
 public:
  engine::Ref<engine::Image> BoxImage;
  engine::Ref<engine::GameObject> Glow;

  /// Shows the glow and swells the box a little.
  void SetGlow();
  bool IsGlowing() const;

 protected:
  void OnDestroy() override;
};

}  // namespace QV
