#pragma once
// An achievement badge popping up on the end screen, one after another.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

namespace QV {

class UIMiniBadge : public engine::Component {
 public:
  engine::Ref<engine::Image> MainImage;
  /// Seconds between consecutive badges.
  float Delay = 0.3f;

  /// Pops in as badge `Index` of the achievement `Id`.
  void Show(const std::string& Id, int Index);

 protected:
  void OnDestroy() override;
};

}  // namespace QV
