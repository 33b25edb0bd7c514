/*
 * Finds the canvas that draws a graphic and copies its settings to a clone, which shares the
 * material.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"

namespace engine {

const Canvas* Graphic::GetCanvas() const { return Canvas::DrawingCanvasOf(Owner()); }

void Graphic::CopyGraphic(Graphic& copy) const {
  copy.color_ = color_;
  copy.raycastTarget_ = raycastTarget_;
  copy.material_ = material_;
}

}  // namespace engine
