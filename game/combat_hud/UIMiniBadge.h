#pragma once
// An achievement badge popping up on the end screen, one after another.

#include <functional>
#include <string>

#include <glm/vec3.hpp>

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

  /// Pops in as badge `Index` of the achievement `Id`; `OnInPlace` is told the image's world
  /// position once it has landed (the reward bar sends the badge's bonus from there).
  void Show(const std::string& Id, int Index, std::function<void(const glm::vec3&)> OnInPlace = {});
  bool IsInPlace() const { return bInPlace_; }

 protected:
  void OnDestroy() override;

 private:
  bool bInPlace_ = false;
};

}  // namespace QV
