#pragma once
// The base of everything drawn on a canvas: a colour, an optional material and whether the pointer
// can hit it. A graphic is hit through its whole rectangle whatever its colour: an invisible
// (alpha 0) raycast target still takes and blocks presses, as a dimmer or a click catcher does.

#include <glm/vec4.hpp>
#include <memory>
#include <utility>

#include "engine/ui/UIBehaviour.h"

namespace engine {

class Material;
class Canvas;

class Graphic : public UIBehaviour {
 public:
  /// Red, green, blue, alpha in [0, 1]; white until set.
  const glm::vec4& Color() const { return color_; }
  void SetColor(const glm::vec4& color) { color_ = color; }
  /// The colour's alpha alone (for fades).
  float Alpha() const { return color_.a; }
  void SetAlpha(float alpha) { color_.a = alpha; }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value) { raycastTarget_ = value; }
  /// A material drawn instead of the default one; null for the default.
  const std::shared_ptr<Material>& GetMaterial() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

  /// The canvas that draws this graphic (Canvas::DrawingCanvasOf), or null.
  const Canvas* GetCanvas() const;

 protected:
  Graphic() = default;
  void CopyGraphic(Graphic& copy) const;

 private:
  glm::vec4 color_{1.0f};
  bool raycastTarget_ = true;
  std::shared_ptr<Material> material_;
};

}  // namespace engine
