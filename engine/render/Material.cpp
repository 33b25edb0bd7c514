/*
 * Stores a material's properties in three tables, for vectors, numbers and textures, plus a list
 * of enabled keywords. The property setters go through Put, which overwrites or adds. Each getter
 * looks in its own table alone, so one name can hold a vector, a float and a texture at once
 * without one replacing another.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <utility>

#include "engine/math/MathUtil.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

template <class Map>
void Put(Map& map, std::string_view name, typename Map::mapped_type value) {
  // The maps compare with std::less<>, so a string_view can be looked up directly and a string is
  // built just for a new name.
  if (auto it = map.find(name); it != map.end()) {
    it->second = std::move(value);
  } else {
    map.emplace(std::string(name), std::move(value));
  }
}

}  // namespace

Material::Material(std::string shader, std::string name) : shader_(std::move(shader)), name_(std::move(name)) {
  vectors_.emplace(kColor, glm::vec4(1.0f));
}

std::shared_ptr<Material> Material::Create(std::string shader, std::string name) {
  return std::make_shared<Material>(std::move(shader), std::move(name));
}

std::shared_ptr<Material> Material::Instantiate(const Material& source) {
  // The texture pointers are copied, not the textures, so the clone shares those with its source.
  auto copy = std::make_shared<Material>(source);
  copy->SetName(source.Name() + " (Clone)");
  return copy;
}

bool Material::HasProperty(std::string_view name) const {
  // A texture slot set to null still counts as present.
  return vectors_.find(name) != vectors_.end() || floats_.find(name) != floats_.end() ||
         textures_.find(name) != textures_.end();
}

void Material::SetVector(std::string_view name, const glm::vec4& value) { Put(vectors_, name, value); }

glm::vec4 Material::GetVector(std::string_view name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? glm::vec4(0.0f) : it->second;
}

void Material::SetFloat(std::string_view name, float value) { Put(floats_, name, value); }

float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

// Floats hold whole numbers exactly up to 16777216; 16777217 would read back as 16777216.
void Material::SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }

int Material::GetInt(std::string_view name) const { return MathUtil::RoundToInt(GetFloat(name)); }

void Material::SetTexture(std::string_view name, std::shared_ptr<const Texture> texture) {
  Put(textures_, name, std::move(texture));
}

std::shared_ptr<const Texture> Material::GetTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::EnableKeyword(std::string_view keyword) {
  // Checked first so that a keyword is listed once however often it is enabled.
  if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) { std::erase(keywords_, keyword); }

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
  if (&other == this) return;
  vectors_ = other.vectors_;
  floats_ = other.floats_;
  textures_ = other.textures_;
  // Keywords are replaced along with the properties.
  keywords_ = other.keywords_;
}

std::vector<std::string> Material::PropertyNames() const {
  std::vector<std::string> names;
  for (const auto& [name, value] : vectors_) names.push_back(name);
  for (const auto& [name, value] : floats_) names.push_back(name);
  for (const auto& [name, value] : textures_) names.push_back(name);
  // std::unique removes just neighbouring repeats, so a name found in several tables needs the
  // sort to come first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace engine
