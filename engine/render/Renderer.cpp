/*
 * Keeps two parallel lists, a material and an ownership flag per slot, which must change together.
 * Assigning a material clears its flag; OwnCopy sets it when a copy takes the shared material's
 * place, so a slot is copied at most once per assignment.
 */
#include "engine/render/Renderer.h"

#include <utility>

#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Renderer::SharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }

void Renderer::SetSharedMaterial(std::shared_ptr<engine::Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    owned_.push_back(false);
    return;
  }
  materials_.front() = std::move(material);
  owned_.front() = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>> materials) {
  materials_ = std::move(materials);
  // Resizes as well as clears: OwnCopy indexes both lists with the same slot.
  owned_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::OwnCopy(size_t slot) {
  const std::shared_ptr<engine::Material>& current = materials_[slot];
  if (current == nullptr || owned_[slot]) return current;
  auto copy = std::make_shared<engine::Material>(*current);
  copy->SetName(current->Name() + " (Instance)");
  // `current` refers to this very slot, so the old name has to be read before the copy replaces
  // it.
  materials_[slot] = copy;
  owned_[slot] = true;
  return copy;
}

std::shared_ptr<Material> Renderer::Material() { return materials_.empty() ? nullptr : OwnCopy(0); }

std::vector<std::shared_ptr<Material>> Renderer::Materials() {
  for (size_t i = 0; i < materials_.size(); ++i) OwnCopy(i);
  return materials_;
}

}  // namespace engine
