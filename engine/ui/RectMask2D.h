#pragma once
// Clips everything below it to its rectangle: graphics outside it are neither hit by the pointer
// nor visible (a scroll view's viewport).

#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectMask2D final : public UIBehaviour {
 public:
  Component* CloneOnto(GameObject& target) const override;
};

}  // namespace engine
