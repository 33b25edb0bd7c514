#pragma once
// A material: a named shader and a bag of properties by name: colours and vectors (four floats,
// one table, as the phone engine keeps them), floats and ints (one table) and textures. There is
// no shader schema: a property exists once it is set, and reading an absent one gives zero (or no
// texture). Every new material has the tint "_Color" set to opaque white.
//
// Materials are shared: renderers hold them through std::shared_ptr, so changing a shared
// material changes every renderer that wears it. A copy (the copy constructor, Instantiate, or a
// renderer's Material()) is independent of its source from then on.

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Texture;

class Material {
 public:
  static constexpr const char* kColor = "_Color";
  static constexpr const char* kMainTexture = "_MainTex";

  explicit Material(std::string shader = "Standard", std::string name = "New Material");
  /// Copies the shader, the name and every property.
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;

  static std::shared_ptr<Material> Create(std::string shader = "Standard", std::string name = "New Material");
  /// A new copy of `source` named "<name> (Clone)".
  static std::shared_ptr<Material> Instantiate(const Material& source);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }

  bool HasProperty(std::string_view name) const;

  void SetColor(std::string_view name, const glm::vec4& color) { SetVector(name, color); }
  glm::vec4 GetColor(std::string_view name) const { return GetVector(name); }
  void SetVector(std::string_view name, const glm::vec4& value);
  glm::vec4 GetVector(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  /// Ints are kept as floats, as the phone engine does; GetInt rounds to nearest (saturating).
  void SetInt(std::string_view name, int value);
  int GetInt(std::string_view name) const;
  /// A null texture clears the slot's texture but keeps the slot.
  void SetTexture(std::string_view name, std::shared_ptr<const Texture> texture);
  std::shared_ptr<const Texture> GetTexture(std::string_view name) const;

  /// "_Color".
  glm::vec4 Color() const { return GetColor(kColor); }
  void SetColor(const glm::vec4& color) { SetColor(kColor, color); }
  /// "_MainTex".
  std::shared_ptr<const Texture> MainTexture() const { return GetTexture(kMainTexture); }
  void SetMainTexture(std::shared_ptr<const Texture> texture) { SetTexture(kMainTexture, std::move(texture)); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;

  /// Replaces every property (not the shader or the name) with those of `other`.
  void CopyPropertiesFromMaterial(const Material& other);

  /// Names of every property set, sorted (for tests and tools).
  std::vector<std::string> PropertyNames() const;

 private:
  std::string shader_;
  std::string name_;
  std::map<std::string, glm::vec4, std::less<>> vectors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures_;
  std::vector<std::string> keywords_;
};

}  // namespace engine
