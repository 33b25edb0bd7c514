#pragma once
// The base of everything that draws an object: whether it draws (the component's enabled flag)
// and the materials it wears.
//
// Shared and own materials, as in the phone engine: SharedMaterial is whatever was assigned, worn
// by every renderer it was given to. Material() gives this renderer its own copy, made on the
// first call (named "<name> (Instance)") and put in place of the shared one, so a change through
// it touches only this renderer; later calls return the same copy until another material is
// assigned. SharedMaterial then returns that copy too.

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Material;

class Renderer : public Component {
 public:
  /// The first material slot; null when there is none.
  std::shared_ptr<engine::Material> SharedMaterial() const;
  /// Puts `material` in the first slot (making one when there are none).
  void SetSharedMaterial(std::shared_ptr<engine::Material> material);
  const std::vector<std::shared_ptr<engine::Material>>& SharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>> materials);

  /// This renderer's own copy of the first material (made on first use); null without one.
  std::shared_ptr<engine::Material> Material();
  /// Assigns like SetSharedMaterial: the material is worn as it is, not copied.
  void SetMaterial(std::shared_ptr<engine::Material> material) { SetSharedMaterial(std::move(material)); }
  /// Own copies of every slot.
  std::vector<std::shared_ptr<engine::Material>> Materials();

  /// Draw order among sprites and overlays; larger draws later.
  int SortingOrder = 0;

 protected:
  Renderer() = default;

 private:
  std::shared_ptr<engine::Material> OwnCopy(size_t slot);

  std::vector<std::shared_ptr<engine::Material>> materials_;
  std::vector<bool> owned_;  // per slot: the material is this renderer's copy
};

}  // namespace engine
